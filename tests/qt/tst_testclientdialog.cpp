// The Tessel Test Client dialog in its real window against the simulated library, driven as
// a user drives it: its start, buttons whose reports come from the library's threads, the
// file dialogs and the questions.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "Support.h"
#include "session/BrickSession.h"
#include "ui/TestClientDialog.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/QtHelpViewer.h"
#include "ui/qt/QtHost.h"
#include "workspace/LiveObjects.h"

namespace {

// The USB tower of the shipped scenarios, as the library's port search names it.
const QString kUsbPort = QStringLiteral("KIVOTOWER1");
const std::string kUsbPortSetting = "USB=KIVOTOWER1\n";
// The script a test opens at start-up.
constexpr const char* kStartScript = "program Start { main { sound 1 } }\n";

// Ample for any report of the simulated library, even under the sanitizers; reaching it means
// the report never came.
constexpr int kReportMs = 20000;

} // namespace

class tst_TestClientDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void startedWindowAndFileOpen();
    void fileMenuKeepsTheLastFiveFiles();
    void openedAndSavedUneditedKeepsEveryByte_data();
    void openedAndSavedUneditedKeepsEveryByte();
    void clickChangesStatus_data();
    void clickChangesStatus();
    void unsavedWorkIsAskedAbout_data();
    void unsavedWorkIsAskedAbout();
    void whatCountsAsAChange();
    void quittingDuringADownloadIsAsked();
    void rangeButtonsFollowTheHelpAndTheHelpSaysWhatItFound();

private:
    // script: a file opened at start-up, when not empty.
    void start(const std::string& scenario, const std::string& ports,
               const std::string& options = "", const QString& script = {});
    ui::DialogWindow* window() const { return host_->dialogWindow(dialog_->handle()); }
    template <class Widget> Widget* control(int id) const
    {
        return qobject_cast<Widget*>(window()->control(id));
    }
    QString status() const { return control<QPlainTextEdit>(ui::IdStatusBox)->toPlainText(); }
    QPlainTextEdit* editor() const { return control<QPlainTextEdit>(ui::IdEditor); }
    bool modified() const { return host_->IsEditModified(dialog_->handle(), ui::IdEditor); }
    void setScript(const QString& text, int source)
    {
        control<QPlainTextEdit>(ui::IdEditor)->setPlainText(text);
        control<QComboBox>(ui::IdSourceList)->setCurrentIndex(source);
    }
    void click(int id);

    std::unique_ptr<qt_test::SimFolder> folder_;
    qt_test::ScriptedAnswerer answerer_;
    std::unique_ptr<ui::QtHost> host_;
    std::unique_ptr<ui::TestClientDialog> dialog_;
};

void tst_TestClientDialog::start(const std::string& scenario, const std::string& ports,
                                 const std::string& options, const QString& script)
{
    folder_ = std::make_unique<qt_test::SimFolder>(scenario, ports, options);
    QVERIFY(folder_->isValid());
    // What the file dialogs remember starts empty for each test.
    qputenv("XDG_STATE_HOME", folder_->filePath(QStringLiteral("state")).toUtf8());
    answerer_ = qt_test::ScriptedAnswerer();
    host_ = std::make_unique<ui::QtHost>(HARBOR_SOURCE_DIR "/resources/help/");
    host_->SetAnswerer(&answerer_);
    std::string commandLine = folder_->commandLine();
    if (!script.isEmpty())
        commandLine += ' ' + folder_->writeFile(script, kStartScript).toStdString();
    dialog_ = std::make_unique<ui::TestClientDialog>(*host_, commandLine.c_str());
    // As the program does: the host's help viewer goes to the dialog before Create.
    dialog_->SetHelpViewer(&host_->helpViewer());
    QVERIFY2(dialog_->session()->libraryLoaded(), "Tessel.dll not found in " HARBOR_SIM_DIR);
    QVERIFY(dialog_->Create());
    QVERIFY(window() != nullptr && window()->isVisible());
}

void tst_TestClientDialog::cleanup()
{
    // Reports on their way are handled first, as the running program would.
    if (dialog_ && dialog_->handle() != window::kNoWindow)
        QTRY_COMPARE_WITH_TIMEOUT(dialog_->operationsInFlight(), 0, kReportMs);
    dialog_.reset();
    host_.reset();
    folder_.reset();
    // Every workspace object and result file was given back with the session.
    QCOMPARE(workspace::LiveObjectCount(), std::int64_t(0));
}

void tst_TestClientDialog::click(int id)
{
    auto* button = control<QAbstractButton>(id);
    QVERIFY2(button != nullptr && button->isEnabled(),
             qPrintable(QStringLiteral("button %1 missing or disabled").arg(id)));
    button->click();
}

void tst_TestClientDialog::startedWindowAndFileOpen()
{
    // The dialog's start as the widgets show it; with no port configured, no status text.
    start(qt_test::kFastLink, "", "AUTOCLEAR=TRUE");
    QCOMPARE(status(), QString());
    QCOMPARE(control<QComboBox>(ui::IdBrickList)->count(), 2);
    QCOMPARE(control<QComboBox>(ui::IdBrickList)->currentText(), QStringLiteral("Onyx2"));
    QCOMPARE(control<QComboBox>(ui::IdSourceList)->count(), 4);
    QCOMPARE(control<QComboBox>(ui::IdSourceList)->currentText(), QStringLiteral("Script"));
    QVERIFY(control<QAbstractButton>(ui::IdAutoClear)->isChecked());
    QVERIFY(!control<QAbstractButton>(ui::IdAutoRun)->isChecked());
    QCOMPARE(control<QLineEdit>(ui::IdStressCount)->text(), QStringLiteral("100"));
    QVERIFY(!control<QWidget>(ui::IdRangeShort)->isEnabled());

    // File Open asks the answerer with the dialog's filters, in Qt's form.
    answerer_.QueueFile(folder_->writeFile(QStringLiteral("tune.onyx2"), "task main\r\n"));
    window()->menuAction(ui::IdFileOpen)->trigger();
    QCOMPARE(answerer_.fileDialogs.size(), std::size_t(1));
    const auto& open = answerer_.fileDialogs[0];
    QCOMPARE(open.kind, ui::Answerer::FileDialogKind::Open);
    QCOMPARE(open.initialName, QStringLiteral("*.onyx2"));
    QCOMPARE(open.owner, static_cast<QWidget*>(window()));
    QCOMPARE(open.filters,
             QStringList({"Onyx2 Files (*.onyx2)", "Text files (*.txt)", "All files (*)"}));
    QCOMPARE(window()->title(), QStringLiteral("Tessel Test Client - tune.onyx2"));

    // The first file dialog starts in the samples beside the program, the next ones in the
    // folder last used, which is kept below $XDG_STATE_HOME and not in harbor.ini.
    QCOMPARE(open.folder, QFileInfo(QStringLiteral(HARBOR_SIM_DIR "/samples")).absoluteFilePath());
    const QByteArray settings = qt_test::ReadAll(folder_->filePath(QStringLiteral("harbor.ini")));
    window()->menuAction(ui::IdFileOpen)->trigger();
    QCOMPARE(answerer_.fileDialogs.size(), std::size_t(2));
    QCOMPARE(answerer_.fileDialogs[1].folder,
             QFileInfo(folder_->filePath("tune.onyx2")).absolutePath());
    QVERIFY(
        QFileInfo::exists(folder_->filePath(QStringLiteral("state/harbor/file-dialog-folder"))));
    QCOMPARE(qt_test::ReadAll(folder_->filePath(QStringLiteral("harbor.ini"))), settings);
}

void tst_TestClientDialog::fileMenuKeepsTheLastFiveFiles()
{
    start(qt_test::kFastLink, "");
    const QByteArray settings = qt_test::ReadAll(folder_->filePath(QStringLiteral("harbor.ini")));
    const auto entries = [this] {
        QStringList texts;
        for (int id = ui::IdRecentFile1; QAction* entry = window()->menuAction(id); ++id) {
            texts << entry->text();
        }
        return texts;
    };
    QCOMPARE(entries(), QStringList());

    // Opened files are listed most recent first, once each.
    const QString first = folder_->writeFile(QStringLiteral("first.onyx2"), "// first\n");
    const QString second = folder_->writeFile(QStringLiteral("second.onyx2"), "// second\n");
    for (const QString& path : {first, second, second}) {
        answerer_.QueueFile(path);
        window()->menuAction(ui::IdFileOpen)->trigger();
    }
    QCOMPARE(entries(), QStringList({"&1 " + second, "&2 " + first}));

    // An entry opens its file as Open does, asking about unsaved work first.
    editor()->setFocus();
    QTest::keyClicks(editor(), "x");
    const QString edited = editor()->toPlainText();
    answerer_.QueueThreeWay(window::Answer::Cancel);
    window()->menuAction(ui::IdRecentFile1 + 1)->trigger();
    QCOMPARE(answerer_.questions.back().text, QStringLiteral("Save changes to second.onyx2?"));
    QCOMPARE(editor()->toPlainText(), edited);
    answerer_.QueueThreeWay(window::Answer::No);
    window()->menuAction(ui::IdRecentFile1 + 1)->trigger();
    QCOMPARE(editor()->toPlainText(), QStringLiteral("// first\n"));
    QCOMPARE(window()->title(), QStringLiteral("Tessel Test Client - first.onyx2"));
    QCOMPARE(entries(), QStringList({"&1 " + first, "&2 " + second}));

    // A new window finds the list in its state file, never in harbor.ini; saved files join
    // it, and it keeps five.
    dialog_.reset();
    host_ = std::make_unique<ui::QtHost>(HARBOR_SOURCE_DIR "/resources/help/");
    host_->SetAnswerer(&answerer_);
    dialog_ = std::make_unique<ui::TestClientDialog>(*host_, folder_->commandLine().c_str());
    dialog_->SetHelpViewer(&host_->helpViewer());
    QVERIFY(dialog_->Create());
    QCOMPARE(entries(), QStringList({"&1 " + first, "&2 " + second}));
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        const QString saved = folder_->filePath(QStringLiteral("saved%1.onyx2").arg(i));
        answerer_.QueueFile(saved);
        window()->menuAction(ui::IdFileSaveAs)->trigger();
        expected.prepend("&1 " + saved);
    }
    for (int i = 0; i < expected.size(); ++i) {
        expected[i].replace(1, 1, QString::number(i + 1));
    }
    QCOMPARE(entries(), expected);
    QVERIFY(QFileInfo::exists(folder_->filePath(QStringLiteral("state/harbor/recent-files"))));
    QCOMPARE(qt_test::ReadAll(folder_->filePath(QStringLiteral("harbor.ini"))), settings);
}

void tst_TestClientDialog::openedAndSavedUneditedKeepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("mixed line ends") << QByteArray("task main\r\n{\n  sound 1\r\n}\n");
    QTest::newRow("lone CR") << QByteArray("task main\r{\r}\r");
    QTest::newRow("CR CR LF") << QByteArray("program A {\r\n main { }\n}\r\r\n");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbftask main\r\n{\n}");
    QTest::newRow("mark and Latin-1") << QByteArray("\xef\xbb\xbf// Gr\xfc\xdf\r\n");
    QTest::newRow("breaks only") << QByteArray("\n\r\n\r\r\n\n");
}

void tst_TestClientDialog::openedAndSavedUneditedKeepsEveryByte()
{
    QFETCH(QByteArray, bytes);
    start(qt_test::kFastLink, "");
    const QString path = folder_->writeFile(QStringLiteral("kept.onyx2"), bytes);
    answerer_.QueueFile(path);
    window()->menuAction(ui::IdFileOpen)->trigger();
    QCOMPARE(window()->title(), QStringLiteral("Tessel Test Client - kept.onyx2"));
    window()->menuAction(ui::IdFileSave)->trigger();
    QCOMPARE(qt_test::ReadAll(path), bytes);
}

void tst_TestClientDialog::clickChangesStatus_data()
{
    QTest::addColumn<QString>("ports");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("expected");

    const QString usb = QString::fromStdString(kUsbPortSetting);
    const QString program = QString::fromStdString(qt_test::SoundProgram(3));
    QTest::newRow("Open without a port")
        << ""
        << "" << 0 << int(ui::IdOpenPort) << "Opened " + kUsbPort + ", Onyx2 brick";
    QTest::newRow("Test without a port") << ""
                                         << "" << 0 << int(ui::IdTest) << "invalid hBrick";
    QTest::newRow("Download") << usb << program << int(ui::SourceListBin) << int(ui::IdDownload)
                              << "Downloaded ok \\(\\d+ mS\\)";
}

void tst_TestClientDialog::clickChangesStatus()
{
    QFETCH(QString, ports);
    QFETCH(QString, editor);
    QFETCH(int, source);
    QFETCH(int, button);
    QFETCH(QString, expected);

    start(qt_test::ShippedTestScenario(), ports.toStdString());
    setScript(editor, source);
    // Open finds two ports and asks about each; the first is taken. Any other question is
    // a Trouble Shooter offer, answered No.
    if (button == ui::IdOpenPort)
        answerer_.QueueAnswer(true);
    click(button);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(expected));
    QTRY_VERIFY2_WITH_TIMEOUT(pattern.match(status()).hasMatch(),
                              qPrintable("status box: \"" + status() + "\""), kReportMs);
    // After a script or download operation the focus is back in the editor.
    if (button == ui::IdDownload)
        QCOMPARE(host_->FocusedControl(dialog_->handle()), int(ui::IdEditor));
    // The port is asked without an owner window: the dialog is not yet tied to a port.
    const bool open = button == ui::IdOpenPort;
    for (const auto& question : answerer_.questions) {
        QCOMPARE(question.caption, open ? QStringLiteral("Select Port") : "Diagnostics");
        QCOMPARE(question.owner, open ? nullptr : static_cast<QWidget*>(window()));
    }
    if (open)
        QCOMPARE(answerer_.questions.at(0).text, kUsbPort);
}

void tst_TestClientDialog::unsavedWorkIsAskedAbout_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("named"); // a current file, or "Untitled"

    for (const char* how : {"Escape", "close box", "Exit", "New", "Open"}) {
        for (window::Answer answer :
             {window::Answer::Yes, window::Answer::No, window::Answer::Cancel}) {
            const char* names[] = {"yes", "no", "cancel"};
            for (bool named : {false, true}) {
                QTest::addRow("%s, %s, %s", how, names[int(answer)], named ? "named" : "untitled")
                    << QString::fromLatin1(how) << int(answer) << named;
            }
        }
    }
}

// An edited script is never thrown away without a question: Yes saves it (Save As without a
// current file), No lets it go, Cancel leaves everything as it was.
void tst_TestClientDialog::unsavedWorkIsAskedAbout()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, named);
    start(qt_test::kFastLink, "", "", named ? QStringLiteral("start.onyx2") : QString());
    QCOMPARE(editor()->toPlainText(), named ? QString::fromLatin1(kStartScript) : QString());
    QVERIFY(!modified() && !window()->isWindowModified());
    editor()->setFocus();
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor(), "x");
    const QString edited = editor()->toPlainText();
    // The desktop's mark for an edited document; the title text stays as it is.
    QVERIFY(modified() && window()->isWindowModified());
    QCOMPARE(window()->title(),
             named ? QStringLiteral("Tessel Test Client - start.onyx2") : "Tessel Test Client");

    const QString saveAs = folder_->filePath(QStringLiteral("saved.onyx2"));
    const QString other = folder_->writeFile(QStringLiteral("other.onyx2"), "other\n");
    answerer_.QueueThreeWay(window::Answer(answer));
    if (answer == int(window::Answer::Yes) && !named)
        answerer_.QueueFile(saveAs);
    if (how == QLatin1String("Open"))
        answerer_.QueueFile(other);
    QWidget* const owner = window();
    if (how == QLatin1String("Escape"))
        QTest::keyClick(editor(), Qt::Key_Escape);
    else if (how == QLatin1String("close box"))
        window()->close();
    else if (how == QLatin1String("Exit"))
        window()->menuAction(ui::IdFileExit)->trigger();
    else if (how == QLatin1String("New"))
        window()->menuAction(ui::IdFileNew)->trigger();
    else
        window()->menuAction(ui::IdFileOpen)->trigger();

    QCOMPARE(answerer_.questions.size(), std::size_t(1));
    QCOMPARE(answerer_.questions[0].caption, QStringLiteral("Tessel Test Client"));
    QCOMPARE(answerer_.questions[0].text, named ? QStringLiteral("Save changes to start.onyx2?")
                                                : QStringLiteral("Save changes to Untitled?"));
    QCOMPARE(answerer_.questions[0].owner, owner);
    // Yes wrote the text where it belongs; nothing else wrote anything.
    const QString written = named ? folder_->filePath(QStringLiteral("start.onyx2")) : saveAs;
    const bool yes = answer == int(window::Answer::Yes);
    QCOMPARE(qt_test::ReadAll(written),
             yes ? edited.toUtf8() : QByteArray(named ? kStartScript : ""));
    const bool goesOn = answer != int(window::Answer::Cancel);
    const bool exits = how != QLatin1String("New") && how != QLatin1String("Open");
    if (exits) {
        QCOMPARE(dialog_->handle() == window::kNoWindow, goesOn);
        QCOMPARE(host_->QuitRequested(), goesOn);
        if (goesOn)
            return;
    } else if (goesOn) {
        QCOMPARE(editor()->toPlainText(),
                 how == QLatin1String("New") ? QString() : QStringLiteral("other\n"));
        QVERIFY(!modified() && !window()->isWindowModified());
        return;
    }
    // Cancel: the text, its mark and the current file are as they were.
    QCOMPARE(editor()->toPlainText(), edited);
    QVERIFY(modified() && window()->isWindowModified());
    QCOMPARE(QString::fromUtf8(dialog_->currentFile()),
             named ? folder_->filePath("start.onyx2") : "");
    QCOMPARE(answerer_.fileDialogs.size(), std::size_t(0));
}

// Typing, Upload and the CSV conversions change the script (and Undo takes a replacement back);
// a start-up load, Open, New and Save leave it unchanged, and then nothing is asked. (Macro To
// CSV puts its listing in as Convert to CSV does; it needs include files this folder lacks.)
void tst_TestClientDialog::whatCountsAsAChange()
{
    start(qt_test::ShippedTestScenario(), kUsbPortSetting, "", QStringLiteral("start.onyx2"));
    QVERIFY(!modified());
    for (int id : {int(ui::IdUpload), int(ui::IdConvertToCsv)}) {
        const QString before = editor()->toPlainText();
        host_->SendMessage(dialog_->handle(), window::kMsgCommand, window::MakeCommand(id), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(editor()->toPlainText() != before, qPrintable(status()),
                                  kReportMs);
        QVERIFY(modified() && window()->isWindowModified());
        editor()->setFocus();
        QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor()->toPlainText(), before);
        QVERIFY2(!modified(), "undone to the saved text");
    }
    QTest::keyClicks(editor(), "y");
    QVERIFY(modified());
    window()->menuAction(ui::IdFileSave)->trigger();
    QVERIFY(!modified() && !window()->isWindowModified());
    QCOMPARE(qt_test::ReadAll(folder_->filePath("start.onyx2")), editor()->toPlainText().toUtf8());
    window()->menuAction(ui::IdFileNew)->trigger();
    QVERIFY(!modified());
    window()->menuAction(ui::IdFileExit)->trigger();
    QVERIFY(answerer_.questions.empty());
    QCOMPARE(dialog_->handle(), window::kNoWindow);
}

// Closing while a download runs asks first; No keeps the window and the download.
void tst_TestClientDialog::quittingDuringADownloadIsAsked()
{
    start("link-time = 20\n[brick onyx2]\ntype = onyx2\n[port KIVOTOWER1]\n", kUsbPortSetting);
    setScript(QString::fromStdString(qt_test::SoundProgram(50)), ui::SourceListBin);
    click(ui::IdDownload);
    QVERIFY(dialog_->operationsInFlight() > 0);
    answerer_.QueueAnswer(false);
    window()->close();
    QCOMPARE(answerer_.questions.size(), std::size_t(1));
    QCOMPARE(answerer_.questions[0].text,
             QStringLiteral("A download is still running. Quit anyway?"));
    QVERIFY(dialog_->handle() != window::kNoWindow && !host_->QuitRequested());
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith(QStringLiteral("Downloaded ok")), kReportMs);
    // Once it is done, closing asks nothing.
    window()->close();
    QCOMPARE(answerer_.questions.size(), std::size_t(1));
    QCOMPARE(dialog_->handle(), window::kNoWindow);
}

// "set long range" from the help moves the range buttons, and the help window, opened beside
// the dialog, says what the test found above the topic.
void tst_TestClientDialog::rangeButtonsFollowTheHelpAndTheHelpSaysWhatItFound()
{
    start(qt_test::ShippedTestScenario(), kUsbPortSetting);
    auto checked = [this] {
        QList<int> ids;
        for (int id : {int(ui::IdRangeShort), int(ui::IdRangeMedium), int(ui::IdRangeLong)}) {
            if (control<QAbstractButton>(id)->isChecked())
                ids << id;
        }
        return ids;
    };
    QCOMPARE(checked(), QList<int>{ui::IdRangeMedium});
    ui::QtHelpViewer& viewer = host_->helpViewer();
    QStringList plan = {"cmd:2006?3", "cmd:2003"};
    QStringList results;
    QList<QList<int>> ranges;
    QPoint helpAt;
    connect(&viewer, &ui::QtHelpViewer::topicShown, this, [&] {
        if (results.isEmpty() && ranges.isEmpty())
            helpAt = viewer.window()->pos();
        results << viewer.lastResult();
        ranges << checked();
        QTimer::singleShot(0, this, [&] {
            if (plan.isEmpty())
                viewer.window()->close();
            else
                viewer.FollowLink(QUrl(plan.takeFirst()));
        });
    });
    answerer_.QueueAnswer(true);
    QVERIFY(dialog_->OfferTroubleShooter(static_cast<std::int32_t>(0xE0050421u)));
    QCOMPARE(results, QStringList({"", "Set long range: the range is set",
                                   "Test the brick: the brick is working"}));
    QCOMPARE(ranges.at(1), QList<int>{ui::IdRangeLong});
    QCOMPARE(checked(), QList<int>{ui::IdRangeLong});
    // The help window opened clear of the dialog's menu, not at the screen's corner.
    const QRect menu(window()->menuBar()->mapToGlobal(QPoint(0, 0)), window()->menuBar()->size());
    QVERIFY2(!QRect(helpAt, viewer.window()->size()).intersects(menu),
             qPrintable(QStringLiteral("help at %1,%2").arg(helpAt.x()).arg(helpAt.y())));
    QVERIFY(helpAt != window()->screen()->availableGeometry().topLeft());
    // Beside the dialog when the screen has room, clear of its menu when it has not.
    const QRect dialog(100, 100, 600, 500);
    QCOMPARE(ui::QtHelpViewer::PlaceBeside(dialog, QSize(400, 300), QRect(0, 0, 1600, 900)),
             QPoint(708, 100));
    QCOMPARE(ui::QtHelpViewer::PlaceBeside(QRect(900, 100, 600, 500), QSize(400, 300),
                                           QRect(0, 0, 1600, 900)),
             QPoint(492, 100));
    const QPoint over =
        ui::QtHelpViewer::PlaceBeside(dialog, QSize(400, 300), QRect(0, 0, 800, 600));
    QVERIFY(over.y() > dialog.top() + 40 && over.x() + 400 <= 800 && over.y() + 300 <= 600);
    // The buttons follow the range set with them too.
    click(ui::IdRangeShort);
    QCOMPARE(checked(), QList<int>{ui::IdRangeShort});
}

QTEST_MAIN(tst_TestClientDialog)
#include "tst_testclientdialog.moc"
