// The Qt host as the window layer: messages across threads, the loop and the nested pump;
// controls addressed by id, their texts kept byte for byte; the window of dialog 101 built from
// its template; the help viewer and the History window.

#include "Support.h"
#include "session/SessionRecord.h"
#include "ui/qt/HistoryWindow.h"
#include "ui/qt/HostStyle.h"

using namespace Qt::StringLiterals;
using qt_test::RecordingObject;
using ui::DialogWindow;
using ui::QtHelpViewer;

namespace {

constexpr window::Message kTestMessage = window::kMsgUser + 7;

// What a person sees of a monospaced font: narrow and wide characters take the same room.
bool Monospaced(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(u'i');
    const auto same = [&metrics, width](QChar c) { return metrics.horizontalAdvance(c) == width; };
    return width > 0 && same(u'W') && same(u'0') && same(u' ');
}

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(int& paints) : paints_(paints) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints_ += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

private:
    int& paints_;
};

} // namespace

class tst_QtHost : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void messagesAndTheLoop();
    void textRoundTripAndSelection();
    void typedTextAsBytes();
    void listsChecksAndAnswerer();
    void helpViewerAndHistory();
    void windowControlsAndStyle();
    void menuKeysAndCloseBox();
    void progressBurstPaintsOnce();

private:
    QPlainTextEdit* editor() const { return qobject_cast<QPlainTextEdit*>(window_->control(1015)); }
    // The control's text as the dialog reads it, into a buffer of size bytes.
    QByteArray text(int id = 1015, std::uint32_t size = 4096) const
    {
        std::vector<char> buffer(size);
        return QByteArray(buffer.data(), host_->GetControlText(dialog_, id, buffer.data(), size));
    }

    // True if exactly one command went out of the window since the last call, and it was id.
    bool sentOnly(int id)
    {
        const bool once = commands_->count() == 1 && commands_->at(0).at(0).toInt() == id;
        commands_->clear();
        return once;
    }

    const window::DialogTemplate& layout_ = ui::TestClientDialogTemplate();
    std::unique_ptr<ui::QtHost> host_;
    std::unique_ptr<RecordingObject> object_;
    DialogWindow* window_ = nullptr;
    std::unique_ptr<QSignalSpy> commands_;
    window::WindowHandle dialog_ = window::kNoWindow;
};

void tst_QtHost::init()
{
    host_ = std::make_unique<ui::QtHost>(HARBOR_SOURCE_DIR "/resources/help/");
    object_ = std::make_unique<RecordingObject>();
    dialog_ = host_->CreateDialogWindow(layout_, object_.get());
    QVERIFY(dialog_ != window::kNoWindow);
    window_ = host_->dialogWindow(dialog_);
    host_->ShowWindow(dialog_);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    commands_ = std::make_unique<QSignalSpy>(window_, &DialogWindow::commandIssued);
    QCOMPARE(object_->handle(), dialog_);
    QCOMPARE(object_->count(window::kMsgInitDialog), 1);
}

// Every test ends by destroying the dialog window, which its object hears of once.
void tst_QtHost::cleanup()
{
    host_->DestroyWindow(dialog_);
    QCOMPARE(object_->handle(), window::kNoWindow);
    QCOMPARE(object_->count(window::kMsgDestroy), 1);
    QVERIFY(!host_->WindowExists(dialog_));
    host_.reset();
}

// Posts from three threads arrive each in its order; a destroyed window's queued messages come
// back to its object, never to a handler; a quit request leaves the nested pump undispatched and
// ends the outer loop at once with the first request's code.
void tst_QtHost::messagesAndTheLoop()
{
    RecordingObject first, second;
    const window::WindowHandle a = host_->CreatePlainWindow("a", &first);
    const window::WindowHandle b = host_->CreatePlainWindow("b", &second);
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([this, b, t] {
            for (int i = 0; i < kPerThread; ++i) {
                host_->PostMessage(b, kTestMessage, window::WParam(t), window::LParam(i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    QTRY_COMPARE(second.count(kTestMessage), 3 * kPerThread);
    int next[3] = {0, 0, 0};
    for (const RecordingObject::Received& r : second.received) {
        if (r.message == kTestMessage) {
            QCOMPARE(r.lParam, window::LParam(next[r.wParam]++));
        }
    }
    QCOMPARE(host_->QueuedMessages(), std::size_t(0));

    QVERIFY(host_->PostMessage(a, kTestMessage, 1, 11) &&
            host_->PostMessage(b, kTestMessage, 2, 22) &&
            host_->PostMessage(a, kTestMessage, 3, 33));
    host_->DestroyWindow(a);
    QCOMPARE(first.undelivered.size(), std::size_t(2));
    QCOMPARE(first.undelivered[0].lParam, window::LParam(11));
    QCOMPARE(first.undelivered[1].lParam, window::LParam(33));
    QTRY_COMPARE(second.count(kTestMessage), 3 * kPerThread + 1);
    QTest::qWait(0);
    QCOMPARE(first.count(kTestMessage), 0);
    host_->DestroyWindow(b);

    std::thread([this] { host_->PostMessage(dialog_, kTestMessage, 0, 5); }).join();
    while (object_->count(kTestMessage) == 0) {
        QVERIFY(host_->PumpMessage());
    }
    std::thread([this] { host_->PostQuit(7); }).join();
    QVERIFY(!host_->PumpMessage());
    host_->PostQuit(3);
    QCOMPARE(host_->RunMessageLoop(), 7);
}

// Texts set go to the widgets and come back byte for byte and measured alike, CR LF shown as
// line breaks, not as stray characters; a short buffer gets the text cut and terminated, and
// nothing past it written.
void tst_QtHost::textRoundTripAndSelection()
{
    const struct {
        int id;
        QByteArray bytes;
        int lines;
    } rows[] = {{1015, "task main\n{\n}\n", 4},
                {1015, "task main\r\n{\r\n}\r\n", 4},
                {1015, "// Gr\xc3\xbc\xc3\x9f\nx", 2},
                {1015, "// Gr\xfc\xdf\r\nx", 2},
                {1015, "", 1},
                {1015, "a\r\nb\nc\rd\r\r\n", 6},
                {1015, "\xef\xbb\xbfx\r\ny", 2},
                {1015, "\xef\xbb\xbf// Gr\xfc\xdf\r\n", 2},
                {1015, "task main\r{\r}\r", 4},
                {1015, "\n\r\n\r\r\n\n", 6},
                // A long line shows as rows of 1024 characters; a surrogate pair is not cut.
                {1015, QByteArray(3000, 'a') + "\r\nb\r\n", 5},
                {1015, QByteArray(1023, 'a') + "\xf0\x9f\x98\x80" + QByteArray(10, 'b'), 2},
                {1003, "Brick: Onyx2\r\nPort: USB", 2},
                {213, "/tmp/prog.onyx2", 1}};
    for (const auto& row : rows) {
        host_->SetControlText(dialog_, row.id, row.bytes.constData());
        QCOMPARE(text(row.id), row.bytes);
        QCOMPARE(host_->GetControlTextLength(dialog_, row.id), std::uint32_t(row.bytes.size()));
        if (auto* edit = qobject_cast<QPlainTextEdit*>(window_->control(row.id))) {
            QCOMPARE(edit->blockCount(), row.lines);
            QVERIFY(!edit->toPlainText().contains(QLatin1Char('\r')));
        }
        host_->SetControlText(dialog_, row.id, "0123456789");
        char buffer[] = "xxxxxxxx";
        QCOMPARE(host_->GetControlText(dialog_, row.id, buffer, 5), std::uint32_t(4));
        QCOMPARE(QByteArray(buffer), QByteArray("0123"));
        QCOMPARE(buffer[5], 'x');
        QCOMPARE(host_->GetControlText(dialog_, row.id, buffer, 0), std::uint32_t(0));
        QCOMPARE(host_->GetControlText(dialog_, 4711, buffer, sizeof buffer), std::uint32_t(0));
        QCOMPARE(buffer[0], '\0');
    }

    // Offsets count bytes of the text as the dialog reads it, as a translation error's do; past
    // the end and minus one are the end.
    const struct {
        QByteArray bytes;
        int offset;
        int before; // characters before the caret
    } selections[] = {{"ab\r\ncd", 5, 4},
                      {"\xc3\xa4\xc3\xb6x", 4, 2},
                      {"\xe4\xf6x", 2, 2},
                      {"abc", 99, 3},
                      {"abc", -1, 3},
                      {QByteArray(2500, 'a'), 1500, 1024 + 1 + 476}}; // past a row of a long line
    for (const auto& row : selections) {
        host_->SetControlText(dialog_, 1015, row.bytes.constData());
        host_->SetEditSelection(dialog_, 1015, row.offset, row.offset);
        QCOMPARE(editor()->textCursor().position(), row.before);
        QVERIFY(!editor()->textCursor().hasSelection());
        std::int32_t start = -5, end = -5;
        host_->GetEditSelection(dialog_, 1015, &start, &end);
        const qsizetype expected =
            row.offset < 0 || row.offset > row.bytes.size() ? row.bytes.size() : row.offset;
        QVERIFY(start == expected && end == expected);
    }
}

// What the editor holds after typing, as the dialog reads it: document breaks as the text's
// own line ends, long lines and short ones alike; a character the text's encoding cannot
// hold as '?'. A length query followed by an edit never hands out the text it measured.
// The rows of a long line are not line breaks of the text: Enter and pasted lines are, a
// deleted row break takes nothing from the text, and Undo brings a row break back as a row.
void tst_QtHost::typedTextAsBytes()
{
    const auto typed = [this](const char* before, const QString& typing) {
        host_->SetControlText(dialog_, 1015, before);
        editor()->moveCursor(QTextCursor::End);
        editor()->insertPlainText(typing);
        const std::uint32_t length = host_->GetControlTextLength(dialog_, 1015);
        const QByteArray bytes = text(1015, 1 << 16);
        return length == std::uint32_t(bytes.size()) ? bytes : QByteArray("length differs");
    };
    const QString line = u"a long line of script text, well past a few characters"_s;
    QCOMPARE(typed("task main\r\n", line + QChar(QChar::LineSeparator) + u"x\ny"_s +
                                        QChar(QChar::ParagraphSeparator) + u"\u00e9\U0001F600"_s),
             "task main\r\n" + line.toUtf8() + "\r\nx\r\ny\r\n\xc3\xa9\xf0\x9f\x98\x80");
    // Not UTF-8: one byte a character.
    QCOMPARE(typed("Gr\xfc\xdf\n", u"\u00e9\u20ac"_s), QByteArray("Gr\xfc\xdf\n\xe9?"));

    host_->SetControlText(dialog_, 1015, "measured");
    QCOMPARE(host_->GetControlTextLength(dialog_, 1015), std::uint32_t(8));
    editor()->moveCursor(QTextCursor::End);
    editor()->insertPlainText(u" then typed"_s);
    QCOMPARE(text(), QByteArray("measured then typed"));
    QCOMPARE(host_->GetControlTextLength(dialog_, 1015), std::uint32_t(19));
    host_->SetControlText(dialog_, 1015, "set anew");
    QCOMPARE(text(), QByteArray("set anew"));

    const QByteArray longLine(2500, 'a');
    host_->SetControlText(dialog_, 1015, longLine + "\r\nz");
    const auto placeAt = [this](int block, int offset) {
        QTextCursor cursor(editor()->document());
        cursor.setPosition(editor()->document()->findBlockByNumber(block).position() + offset);
        editor()->setTextCursor(cursor);
    };
    editor()->setFocus();
    placeAt(1, 0);
    QTest::keyClick(editor(), Qt::Key_Return);
    QCOMPARE(text(), longLine.left(1024) + "\r\n" + longLine.mid(1024) + "\r\nz");
    editor()->undo();
    QCOMPARE(text(), longLine + "\r\nz");
    placeAt(1, 0);
    QTest::keyClick(editor(), Qt::Key_Backspace);
    QCOMPARE(editor()->blockCount(), 3);
    QCOMPARE(text(), longLine + "\r\nz");
    editor()->undo();
    QCOMPARE(editor()->blockCount(), 4);
    QCOMPARE(text(), longLine + "\r\nz");
    QApplication::clipboard()->setText(u"x\ny"_s);
    placeAt(2, 1);
    editor()->paste();
    QCOMPARE(text(), longLine.left(2049) + "x\r\ny" + longLine.mid(2049) + "\r\nz");

    // A text of megabytes goes into the editor in pieces, and comes back whole.
    QByteArray big;
    for (int i = 0; big.size() < 3 << 20; ++i) {
        big += QByteArray(i % 3000, char('a' + i % 26)) + (i % 2 ? "\r\n" : "\n");
    }
    host_->SetControlText(dialog_, 1015, big.constData());
    QCOMPARE(text(1015, big.size() + 1), big);
}

void tst_QtHost::listsChecksAndAnswerer()
{
    QCOMPARE(host_->ListAdd(dialog_, 208, "Rover"), 0);
    QCOMPARE(host_->ListAdd(dialog_, 208, "Onyx2"), 1);
    QCOMPARE(host_->ListCount(dialog_, 208), 2);
    // Unlike a Qt combo box, a drop-down list selects nothing by itself.
    QCOMPARE(host_->ListSelection(dialog_, 208), -1);
    host_->ListSelect(dialog_, 208, 1);
    QCOMPARE(text(208), QByteArray("Onyx2"));
    host_->ListSelect(dialog_, 208, 5);
    QCOMPARE(host_->ListSelection(dialog_, 208), -1);
    QCOMPARE(host_->ListAdd(dialog_, 4711, "x"), -1);

    host_->SetCheck(dialog_, 219, true);
    host_->SetCheck(dialog_, 220, true);
    QVERIFY(!host_->IsChecked(dialog_, 219) && host_->IsChecked(dialog_, 220));
    // The dialog may clear a group altogether, which a user cannot.
    host_->SetCheck(dialog_, 220, false);
    QVERIFY(!host_->IsChecked(dialog_, 218) && !host_->IsChecked(dialog_, 219) &&
            !host_->IsChecked(dialog_, 220));
    host_->SetCheck(dialog_, 210, true);
    QVERIFY(host_->IsChecked(dialog_, 210));

    qt_test::ScriptedAnswerer answerer;
    host_->SetAnswerer(&answerer);
    char path[16] = "keep";
    window::FileDialogRequest request{.path = path, .size = sizeof path};
    answerer.files << u"/tmp/0123456789"_s; // 15 bytes and the terminator
    QVERIFY(host_->ChooseOpenFile(request));
    QCOMPARE(QByteArray(path), QByteArray("/tmp/0123456789"));
    qstrcpy(path, "keep");
    // Cut, it would name another file; cancelled, there is none.
    answerer.files << u"/tmp/0123456789a"_s;
    QVERIFY(!host_->ChooseOpenFile(request) && !host_->ChooseSaveFile(request));
    QCOMPARE(QByteArray(path), QByteArray("keep"));
    QCOMPARE(answerer.fileDialogs.back().kind, ui::Answerer::FileDialogKind::Save);
    QCOMPARE(answerer.fileDialogs.back().initialName, u"keep"_s);

    // Without an injected answerer the real modal box asks; a timer presses No.
    host_->SetAnswerer(nullptr);
    host_->ShowWindow(dialog_);
    QString text;
    QWidget* owner = nullptr;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            owner = box->parentWidget();
            box->button(QMessageBox::No)->click();
        }
    });
    timer.start(10);
    QVERIFY(!host_->AskYesNo(dialog_, "Status: no tower.\r\nUse Trouble Shooter?", "Diagnostics"));
    QCOMPARE(text, u"Status: no tower.\nUse Trouble Shooter?"_s);
    QCOMPARE(owner, static_cast<QWidget*>(host_->dialogWindow(dialog_)));
}

// The help viewer opens the help file, shows the topic of the jump macro alone, sends command
// links to the Trouble Shooter's hidden window and counts its closing as the close command.
void tst_QtHost::helpViewerAndHistory()
{
    RecordingObject link;
    const window::WindowHandle owner = host_->CreatePlainWindow("trbl_wnd", &link);
    QtHelpViewer& viewer = host_->helpViewer();
    QVERIFY(viewer.OpenFile(owner, "missing.hlp") == 0 && viewer.OpenFile(owner, "") == 0);
    QVERIFY(!viewer.IsOpen());
    QCOMPARE(viewer.OpenFile(owner, HARBOR_SOURCE_DIR "/resources/help/shooter.hlp"), 1);
    QCOMPARE(viewer.OpenFile(owner, "shooter.hlp"), 1); // beside the program
    QVERIFY(viewer.IsOpen());
    // Nothing is shown before a topic is asked for, nor for a macro that names none.
    QSignalSpy shown(&viewer, &QtHelpViewer::topicShown);
    QCOMPARE(viewer.RunMacro(owner, "shooter.hlp", R"(JI("shooter.hlp","No_such"))"), 0);
    QCOMPARE(viewer.RunMacro(owner, "shooter.hlp", R"(CloseWindow("main"))"), 0);
    QCOMPARE(shown.count(), 0);
    QVERIFY(viewer.window() == nullptr || !viewer.window()->isVisible());

    QCOMPARE(viewer.RunMacro(owner, "shooter.hlp", R"(JI("shooter.hlp","Onyx_not_alive"))"), 1);
    QCOMPARE(viewer.currentTopic(), u"Onyx_not_alive"_s);
    QCOMPARE(shown.count(), 1);
    QVERIFY(viewer.window()->isVisible());
    // The topic alone is shown, not the whole file.
    const QString text = viewer.browser()->toPlainText();
    QVERIFY2(text.contains(u"brick"_s, Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(!text.contains(u"COM port is used by a serial mouse"_s));
    QVERIFY(viewer.browser()->toHtml().contains("href=\"cmd:"_L1));

    // A topic link stays in the viewer; an unknown one changes nothing.
    viewer.FollowLink(QUrl(u"#Onyx_ok"_s));
    QCOMPARE(viewer.currentTopic(), u"Onyx_ok"_s);
    viewer.FollowLink(QUrl(u"#No_such_topic"_s));
    QCOMPARE(viewer.currentTopic(), u"Onyx_ok"_s);
    // A command link goes to the owner as its command, with the argument after "?".
    for (const char* href : {"cmd:2002", "cmd:2004?3", "cmd:2006?-1"}) {
        viewer.FollowLink(QUrl(QString::fromLatin1(href)));
    }
    // Closing the viewer is its close command, sent once; what still arrives from the
    // viewer's side goes nowhere, and the window stays closed.
    QVERIFY(viewer.window()->close());
    viewer.FollowLink(QUrl(u"cmd:2002"_s));
    QCOMPARE(viewer.RunMacro(owner, "shooter.hlp", R"(JI("shooter.hlp","Onyx_ok"))"), 0);
    QVERIFY(!viewer.window()->isVisible());
    QTRY_COMPARE(link.count(window::kMsgCommand), 4);
    QTest::qWait(0);
    QList<QPair<int, int>> sent;
    for (const RecordingObject::Received& r : link.received) {
        if (r.message == window::kMsgCommand) {
            sent.append({window::CommandId(r.wParam), int(r.lParam)});
        }
    }
    QCOMPARE(sent, (QList<QPair<int, int>>{{2002, 0}, {2004, 3}, {2006, -1}, {2000, 0}}));
    QCOMPARE(viewer.Quit(owner, "shooter.hlp"), 1);
    QVERIFY(!viewer.IsOpen());
    host_->DestroyWindow(owner);

    // The History window: the session's record in a view that follows it, searched and copied.
    session::SessionRecord record;
    record.FixTime();
    record.Status("Opened \\\\.\\KIVOTOWER1, Onyx2 brick");
    record.Command("Test");
    record.Status("Tested OK");
    ui::HistoryWindow window(record);
    window.show();
    QPlainTextEdit* view = window.view();
    QCOMPARE(view->blockCount(), 3);
    QVERIFY(QFontInfo(view->font()).fixedPitch() && view->isReadOnly());
    QVERIFY(view->textInteractionFlags() & Qt::TextSelectableByKeyboard);

    // New entries come in behind the window's back, and the view keeps to the end.
    for (int i = 0; i < 200; ++i) {
        record.Status(("Downloading: " + std::to_string(i)).c_str());
    }
    record.Status("Tested OK");
    QTRY_COMPARE(view->blockCount(), 204);
    QScrollBar* bar = view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(window.countLabel()->text(), u"204 entries, 0 older dropped"_s);
    // Scrolled up to read, a person is not pulled away by the next entry.
    bar->setValue(0);
    record.Beep();
    QTRY_COMPARE(view->blockCount(), 205);
    QCOMPARE(bar->value(), 0);

    // Search from the top, then the next one, then round again.
    window.searchField()->setText(u"tested ok"_s);
    for (int found : {2, 203, 2}) {
        QVERIFY(window.findNext());
        QCOMPARE(view->textCursor().blockNumber(), found);
    }
    window.searchField()->setText(u"nowhere"_s);
    QVERIFY(!window.findNext());

    // Any range copies as it reads.
    QTextCursor range(view->document()->findBlockByNumber(1));
    range.setPosition(view->document()->findBlockByNumber(2).position() + 11,
                      QTextCursor::KeepAnchor);
    range.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(range);
    window.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"     0.000  > Test\n     0.000  status: Tested OK"_s);
}

void tst_QtHost::windowControlsAndStyle()
{
    DialogWindow& window = *window_;
    QCOMPARE(window.title(), u"Tessel Test Client"_s);
    // 372 by 289 dialog units of the dialog font.
    QCOMPARE(window.centralWidget()->size(), QSize(window.pixelsX(372), window.pixelsY(289)));
    QVERIFY(window.pixelsX(372) > 372 && window.pixelsY(289) > 289);
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.minimumSize(), window.maximumSize());

    // Each control of the template as the widget of its kind, with its caption and state;
    // check boxes and radio buttons start unchecked, the dialog's start sets them. Every
    // button sends its id, hidden ones too.
    const char* const classes[] = {"QLabel",    "QGroupBox", "QLineEdit",    "QPlainTextEdit",
                                   "QComboBox", "QCheckBox", "QRadioButton", "QPushButton"};
    QList<int> ids;
    for (int i = 0; i < layout_.controlCount; ++i) {
        const window::ControlSpec& spec = layout_.controls[i];
        if (spec.id == window::kNoControlId) {
            continue;
        }
        ids << spec.id;
        const QByteArray row = QByteArray::number(spec.id);
        QWidget* widget = window.control(spec.id);
        QVERIFY2(widget != nullptr, row);
        QVERIFY2(widget->inherits(classes[int(spec.kind)]), row);
        const char* caption = widget->inherits("QPlainTextEdit") ? "plainText" : "text";
        QCOMPARE(widget->property(caption).toString(), QString::fromLatin1(spec.caption));
        QVERIFY2(!widget->property("checked").toBool(), row);
        const bool visible = !(spec.style & window::StyleHidden);
        QVERIFY2(widget->isEnabled() != bool(spec.style & window::StyleDisabled) &&
                     widget->isVisible() == visible && widget->isHidden() != visible,
                 row);
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            button->click();
            QVERIFY2(sentOnly(spec.id), row);
        }
    }
    QCOMPARE(ids.size(), 26);
    auto area = [&window](int id) {
        QWidget* control = window.control(id);
        return QRect(control->mapTo(window.centralWidget(), QPoint(0, 0)), control->size());
    };
    for (int a : ids) {
        QVERIFY2(window.centralWidget()->rect().contains(area(a)), QByteArray::number(a));
        for (int b : ids) {
            QVERIFY2(a == b || !area(a).intersects(area(b)),
                     qPrintable(u"controls %1 and %2 overlap"_s.arg(a).arg(b)));
        }
    }

    auto* editor = qobject_cast<QPlainTextEdit*>(window.control(1015));
    auto* status = qobject_cast<QPlainTextEdit*>(window.control(1003));
    QVERIFY(!editor->isReadOnly() && status->isReadOnly());
    QVERIFY2(Monospaced(editor->font()), qPrintable(QFontInfo(editor->font()).family()));
    QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(editor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(status->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(status->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // "Download" and "Range" are titled frames with their controls inside, below the title; the
    // hidden Receive box below the range frame is not in it.
    const QList<QPair<QString, QList<int>>> frames = {{u"Download"_s, {210, 223}},
                                                      {u"Range"_s, {218, 219, 220}}};
    for (const auto& [title, members] : frames) {
        auto* box = qobject_cast<QGroupBox*>(window_->control(members.first())->parentWidget());
        QVERIFY2(box != nullptr && box->title() == title && !box->isFlat(), qPrintable(title));
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        for (int id : members) {
            const QRect place = window_->control(id)->geometry();
            QVERIFY2(window_->control(id)->parentWidget() == box &&
                         box->contentsRect().contains(place) && place.top() > label.bottom(),
                     qPrintable(u"%1 in %2"_s.arg(id).arg(title)));
        }
    }
    QVERIFY(qobject_cast<QGroupBox*>(window_->control(224)->parentWidget()) == nullptr);

    // The host style only puts off loading the menu bar's overflow arrows: once painted, they are
    // the base style's own, pixel for pixel; every other icon is the base style's at once. A system
    // whose fixed font is not monospaced in fact still gets a script font that is.
    ui::HostStyle host(u"fusion"_s);
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_DialogOkButton}) {
        const QImage drawn = host.standardIcon(which).pixmap(QSize(16, 16)).toImage();
        QVERIFY(!drawn.isNull());
        QCOMPARE(drawn, host.baseStyle()->standardIcon(which).pixmap(QSize(16, 16)).toImage());
    }

    // The host style's group box: its title on the frame's top line, the line left out behind
    // it, the contents below it.
    QGroupBox box(u"Range"_s);
    box.setStyle(&host);
    box.resize(120, 60);
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const auto part = [&](QStyle::SubControl sc) {
        return host.subControlRect(QStyle::CC_GroupBox, &option, sc, &box);
    };
    const QRect frame = part(QStyle::SC_GroupBoxFrame), title = part(QStyle::SC_GroupBoxLabel);
    QVERIFY(title.top() == 0 && qAbs(frame.top() - title.center().y()) <= 1);
    QVERIFY(title.left() > frame.left() &&
            part(QStyle::SC_GroupBoxContents).top() > title.bottom());
    const QImage drawn = box.grab().toImage();
    const QRgb background = drawn.pixel(frame.center());
    QVERIFY(drawn.pixel(frame.right() - 8, frame.top()) != background);
    QCOMPARE(drawn.pixel(title.left() + 1, frame.top()), background);

    QFont proportional(u"sans-serif"_s);
    proportional.setStyleHint(QFont::SansSerif);
    if (Monospaced(proportional)) {
        QSKIP("the system has no proportional font");
    }
    QVERIFY(Monospaced(ui::MonospacedFont(proportional)));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (Monospaced(fixed)) {
        QCOMPARE(ui::MonospacedFont(fixed), fixed);
    }
}

// Reports that come in a burst, as queued calls of the dialog's thread do, paint the progress
// bar once, when the loop next turns, not once each.
void tst_QtHost::progressBurstPaintsOnce()
{
    host_->ShowProgress(dialog_, ui::IdStatusBox, 0, 1000);
    auto* bar = window_->findChild<QProgressBar*>();
    QVERIFY(bar != nullptr);
    QTRY_VERIFY(bar->isVisible());
    QTest::qWait(20);
    int paints = 0;
    PaintCounter counter(paints);
    bar->installEventFilter(&counter);
    for (int done = 1; done <= 500; ++done) {
        host_->ShowProgress(dialog_, ui::IdStatusBox, done, 1000);
    }
    QCOMPARE(paints, 0);
    QTRY_COMPARE(paints, 1);
    QCOMPARE(bar->value(), 500);
    host_->ShowProgress(dialog_, ui::IdStatusBox, 0, 0);
    QVERIFY(window_->findChild<QProgressBar*>() == nullptr);
}

// The menu bar holds the template's menus and items in order, each with an access key of its
// own, sending its id; a greyed item sends nothing, yet is wired for when the dialog enables it.
void tst_QtHost::menuKeysAndCloseBox()
{
    const auto key = [](const QString& text) {
        const int amp = text.indexOf(QLatin1Char('&'));
        return amp < 0 || amp + 1 >= text.size() ? QChar() : text.at(amp + 1).toUpper();
    };
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus.size(), layout_.menuCount);
    QSet<QChar> titles;
    for (int m = 0; m < layout_.menuCount; ++m) {
        const window::MenuSpec& spec = layout_.menus[m];
        QCOMPARE(menus[m]->text(), QString::fromLatin1(spec.caption));
        const QChar title = key(menus[m]->text());
        QVERIFY2(!title.isNull() && !titles.contains(title), spec.caption);
        titles.insert(title);
        const QList<QAction*> items = menus[m]->menu()->actions();
        QCOMPARE(items.size(), spec.itemCount);
        QSet<QChar> keys;
        for (int i = 0; i < spec.itemCount; ++i) {
            const window::MenuItemSpec& item = spec.items[i];
            QCOMPARE(items[i]->isSeparator(), item.caption == nullptr);
            if (item.caption == nullptr) {
                continue;
            }
            QCOMPARE(items[i]->text(), QString::fromLatin1(item.caption));
            const QChar itemKey = key(items[i]->text());
            QVERIFY2(itemKey.isNull() || !keys.contains(itemKey), item.caption);
            keys.insert(itemKey);
            QCOMPARE(window_->menuAction(item.id), items[i]);
            QCOMPARE(items[i]->isEnabled(), !item.greyed);
            items[i]->trigger();
            QCOMPARE(commands_->count(), item.greyed ? 0 : 1);
            items[i]->setEnabled(true);
            commands_->clear();
            items[i]->trigger();
            QVERIFY(sentOnly(item.id));
        }
    }

    // Tab leaves the script editor, as in any dialog, and Ctrl+Tab types a tab. A check box is
    // toggled before its command goes out. Escape and the close box send Cancel; the dialog
    // decides, so the window stays.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_));
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), u"\t"_s);
    QCOMPARE(QApplication::focusWidget(), editor());
    // The controls in the template's order, the disabled range buttons left out.
    for (int id : {208, 209, 210, 223}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window_->control(id));
    }
    QCOMPARE(editor()->toPlainText(), u"\t"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), window_->control(210));
    commands_->clear();
    const QList<QPair<QKeySequence, int>> shortcuts = {
        {Qt::CTRL | Qt::Key_N, ui::IdFileNew},
        {Qt::CTRL | Qt::Key_O, ui::IdFileOpen},
        {Qt::CTRL | Qt::Key_S, ui::IdFileSave},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, ui::IdFileSaveAs},
        {Qt::CTRL | Qt::Key_Q, ui::IdFileExit}};
    for (const auto& [keys, id] : shortcuts) {
        QCOMPARE(window_->menuAction(id)->shortcut(), keys);
        editor()->setFocus();
        QTest::keySequence(window_, keys);
        QVERIFY2(sentOnly(id), qPrintable(keys.toString()));
    }

    auto* autoRun = qobject_cast<QCheckBox*>(window_->control(223));
    bool checkedWhenSent = false;
    connect(window_, &DialogWindow::commandIssued, this,
            [&](int id) { checkedWhenSent = id == 223 && autoRun->isChecked(); });
    QTest::mouseClick(autoRun, Qt::LeftButton, {}, QPoint(4, autoRun->height() / 2));
    QVERIFY(autoRun->isChecked() && checkedWhenSent && sentOnly(223));
    QTest::keyClick(editor(), Qt::Key_Escape);
    QVERIFY(sentOnly(window::kIdCancel));
    QVERIFY(!window_->close());
    QVERIFY(window_->isVisible() && sentOnly(window::kIdCancel));
    window_->allowClose();
    QVERIFY(window_->close());
}

QTEST_MAIN(tst_QtHost)
#include "tst_qthost.moc"
