// The Tessel Test Client dialog in its real window against the simulated library, driven as a
// user drives it, on the GUI thread and on a thread of its own as the program runs it; then the
// harbor program seen from outside, and its RegServer and UnregServer switches.

#include "Support.h"
#include "app/Registration.h"
#include "ui/qt/DialogThread.h"
#include "ui/qt/HistoryWindow.h"
#include "workspace/LiveObjects.h"

using namespace qt_test;
using namespace Qt::StringLiterals;
using app::DesktopRegistration;
using ui::QtHelpViewer;

namespace {

constexpr const char* kStartScript = "program Start { main { sound 1 } }\n";
// One tower and a brick behind it, a second for every exchange.
constexpr const char* kSlowLink =
    "link-time = 1000\n[brick onyx2]\ntype = onyx2\n[port KIVOTOWER1]\n";

// Clicks the first link to href in the shown topic with the mouse, as a person would.
bool ClickLink(QTextBrowser* browser, const QString& href)
{
    QTextCursor cursor(browser->document());
    while (cursor.movePosition(QTextCursor::NextCharacter)) {
        if (cursor.charFormat().anchorHref() == href) {
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                              browser->cursorRect(cursor).center());
            return true;
        }
    }
    return false;
}

// No tower answered: the user says Yes to the offer; true once the run is over.
bool Offer(Rig& rig)
{
    rig.answerer.QueueAnswer(true);
    return rig.dialog->OfferTroubleShooter(static_cast<std::int32_t>(0xE0050421u));
}

QString LineStarting(const QString& text, const QString& key)
{
    return text.split(u'\n').filter(QRegularExpression(u'^' + key)).value(0);
}

// What harbor wrote to its output (and its errors), or "failed" where it crashed, hung or ended
// with another code.
QByteArray RunHarbor(const QProcessEnvironment& environment, const QStringList& arguments, int code,
                     bool errors = true)
{
    QProcess harbor;
    harbor.setProcessEnvironment(environment);
    harbor.start(QStringLiteral(HARBOR_PROGRAM), arguments);
    const bool ended = harbor.waitForFinished(60000) && harbor.exitStatus() == QProcess::NormalExit;
    const QByteArray output =
        harbor.readAllStandardOutput() + (errors ? harbor.readAllStandardError() : QByteArray());
    return ended && harbor.exitCode() == code ? output : "failed: " + output;
}

} // namespace

class tst_Dialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void startAndFileMenu();
    void unsavedWorkIsAskedAbout_data();
    void unsavedWorkIsAskedAbout();
    void changesHistoryAndTroubleShooterHelp();
    void quittingDuringADownloadIsAsked();
    void windowCallsAreAnsweredOnTheGuiThread();
    void slowCallKeepsTheLoopRunning();
    void troubleShooterReachesItsHelpAcrossThreads();
    void downloadShowsProgressBesideTheStatus();
    void programAndItsRegistration();

private:
    // script: the name of a file with kStartScript opened at start-up, when not empty.
    bool start(const QByteArray& scenario, const QByteArray& ports, const QByteArray& options = {},
               const QString& script = {})
    {
        rig_ = std::make_unique<Rig>(scenario, ports, options);
        return rig_->open(script.isEmpty() ? script : rig_->writeFile(script, kStartScript));
    }
    // The dialog on a thread of its own, as the program's dialog thread makes it.
    void startThread(const QByteArray& scenario, const QByteArray& ports)
    {
        rig_ = std::make_unique<Rig>(scenario, ports);
        rig_->newHost();
        const std::string commandLine = rig_->commandLine();
        thread_ = std::make_unique<ui::DialogThread>(
            *rig_->host,
            [this, commandLine](window::WindowHost& host, troubleshooter::HelpViewer& helpViewer) {
                dialogThreadId_ = std::this_thread::get_id();
                ui::TestClientDialog dialog(host, commandLine.c_str());
                libraryLoaded_ = dialog.session() != nullptr && dialog.session()->libraryLoaded();
                dialog.SetHelpViewer(&helpViewer);
                if (!dialog.Create()) {
                    return 1;
                }
                rig_->threadWindow = dialog.handle();
                return host.RunMessageLoop();
            });
        QTRY_VERIFY_WITH_TIMEOUT(rig_->window() != nullptr && rig_->window()->isVisible(),
                                 kReportMs);
        QTRY_VERIFY(!thread_->host().BusyShown());
    }
    bool modified() const
    {
        return rig_->host->IsEditModified(rig_->dialog->handle(), ui::IdEditor);
    }
    bool marked() const { return modified() && rig_->window()->isWindowModified(); }

    std::unique_ptr<Rig> rig_;
    std::unique_ptr<ui::DialogThread> thread_;
    // The dialog thread's, read on the GUI thread only once it has ended.
    bool libraryLoaded_ = false;
    std::thread::id dialogThreadId_;
};

void tst_Dialog::cleanup()
{
    // Reports on their way are handled first, as the running program would.
    if (rig_ && rig_->dialog && rig_->dialog->handle() != window::kNoWindow) {
        QTRY_COMPARE_WITH_TIMEOUT(rig_->dialog->operationsInFlight(), 0, kReportMs);
    }
    if (thread_) {
        if (!thread_->Finished() && rig_->window() != nullptr) {
            rig_->window()->close();
        }
        QCOMPARE(thread_->Wait(), 0);
        QVERIFY2(libraryLoaded_, "Tessel.dll not found in " HARBOR_SIM_DIR);
        QVERIFY(dialogThreadId_ != std::this_thread::get_id());
        thread_.reset();
    }
    rig_.reset();
    // Every workspace object and result file was given back with the session.
    QCOMPARE(workspace::LiveObjectCount(), std::int64_t(0));
}

// The start as the widgets show it; File Open asks with the dialog's filters in Qt's form
// ("*.*" would hide names without a dot), first in the samples beside the program, then in
// the folder last used. That folder and the File menu's last five files are kept below
// $XDG_STATE_HOME, never in harbor.ini.
void tst_Dialog::startAndFileMenu()
{
    QVERIFY(start(kFastLink, "", "AUTOCLEAR=TRUE"));
    Rig& r = *rig_;
    QCOMPARE(r.control<QComboBox>(ui::IdBrickList)->currentText(), u"Onyx2"_s);
    QCOMPARE(r.control<QComboBox>(ui::IdSourceList)->currentText(), u"Script"_s);
    QVERIFY(r.control<QAbstractButton>(ui::IdAutoClear)->isChecked());
    QVERIFY(!r.control<QAbstractButton>(ui::IdAutoRun)->isChecked());
    QCOMPARE(r.control<QLineEdit>(ui::IdStressCount)->text(), u"100"_s);
    QVERIFY(!r.control<QWidget>(ui::IdRangeShort)->isEnabled());

    const QByteArray settings = ReadAll(r.filePath(u"harbor.ini"_s));
    const QString first = r.writeFile(u"first.onyx2"_s, "// first\n");
    const QString second = r.writeFile(u"second.onyx2"_s, "// second\n");
    r.answerer.files << first;
    r.menu(ui::IdFileOpen);
    const auto& open = r.answerer.fileDialogs.at(0);
    QCOMPARE(open.kind, ui::Answerer::FileDialogKind::Open);
    QCOMPARE(open.initialName, u"*.onyx2"_s);
    QCOMPARE(open.owner, static_cast<QWidget*>(r.window()));
    QCOMPARE(open.filters,
             QStringList({"Onyx2 Files (*.onyx2)", "Text files (*.txt)", "All files (*)"}));
    QCOMPARE(open.folder, QFileInfo(QStringLiteral(HARBOR_SIM_DIR "/samples")).absoluteFilePath());
    r.menu(ui::IdFileOpen);
    QCOMPARE(r.answerer.fileDialogs.at(1).folder, QFileInfo(first).absolutePath());

    // Opened files are listed most recent first, once each, numbered from 1.
    const auto entries = [&r] {
        QStringList paths;
        for (int id = ui::IdRecentFile1; QAction* entry = r.window()->menuAction(id); ++id) {
            const QString number = u"&%1 "_s.arg(paths.size() + 1);
            paths << (entry->text().startsWith(number) ? entry->text().mid(number.size())
                                                       : "unnumbered: " + entry->text());
        }
        return paths;
    };
    r.answerer.files << second << second;
    r.menu(ui::IdFileOpen);
    r.menu(ui::IdFileOpen);
    QCOMPARE(entries(), QStringList({second, first}));
    // An entry opens its file as Open does, asking about unsaved work first.
    QTest::keyClicks(r.editor(), "x");
    r.answerer.answers << window::Answer::No;
    r.menu(ui::IdRecentFile1 + 1);
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.editor()->toPlainText(), u"// first\n"_s);
    QVERIFY(!modified() && !r.window()->isWindowModified());
    QCOMPARE(entries(), QStringList({first, second}));

    // A new window finds the list; saved files join it, and it keeps five.
    QVERIFY(r.open());
    QCOMPARE(entries(), QStringList({first, second}));
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        expected.prepend(r.filePath(u"saved%1.onyx2"_s.arg(i)));
        r.answerer.files << expected.first();
        r.menu(ui::IdFileSaveAs);
    }
    QCOMPARE(entries(), expected);
    for (const char* kept : {"state/harbor/file-dialog-folder", "state/harbor/recent-files"}) {
        QVERIFY2(QFileInfo::exists(r.filePath(QLatin1String(kept))), kept);
    }
    QCOMPARE(ReadAll(r.filePath(u"harbor.ini"_s)), settings);
}

void tst_Dialog::unsavedWorkIsAskedAbout_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<window::Answer>("answer");
    QTest::addColumn<bool>("named"); // a current file, or "Untitled"
    // Each way out and each answer at least once, with and without a current file (New and
    // Open ask the same, as the transcripts show).
    using enum window::Answer;
    QTest::newRow("Escape, cancel, untitled") << "Escape" << Cancel << false;
    QTest::newRow("close box, yes, untitled") << "close box" << Yes << false;
    QTest::newRow("Exit, no, named") << "Exit" << No << true;
    QTest::newRow("Exit, cancel, named") << "Exit" << Cancel << true;
}

// An edited script is never thrown away without a question: Yes saves it (Save As without a
// current file), No lets it go, Cancel leaves everything as it was and the program running.
void tst_Dialog::unsavedWorkIsAskedAbout()
{
    QFETCH(QString, how);
    QFETCH(window::Answer, answer);
    QFETCH(bool, named);
    QVERIFY(start(kFastLink, "", "", named ? u"start.onyx2"_s : QString()));
    Rig& r = *rig_;
    const QString start = r.filePath(u"start.onyx2"_s);
    QCOMPARE(r.editor()->toPlainText(), named ? QString::fromLatin1(kStartScript) : QString());
    QVERIFY(!modified() && !r.window()->isWindowModified());
    r.editor()->setFocus();
    r.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(r.editor(), "x");
    const QString edited = r.editor()->toPlainText();
    // The desktop's mark for an edited document; the title text stays as it is.
    QVERIFY(marked());
    QCOMPARE(r.window()->title(),
             named ? u"Tessel Test Client - start.onyx2"_s : "Tessel Test Client");

    const QString saveAs = r.filePath(u"saved.onyx2"_s);
    // Save As, and only it, takes the queued file.
    r.answerer.answers << answer;
    r.answerer.files << saveAs;
    QWidget* const owner = r.window();
    if (how == "Escape"_L1) {
        QTest::keyClick(r.editor(), Qt::Key_Escape);
    } else if (how == "close box"_L1) {
        r.window()->close();
    } else {
        r.menu(ui::IdFileExit);
    }
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.answerer.questions[0].owner, owner);
    // Yes wrote the text where it belongs; nothing else wrote anything.
    QCOMPARE(ReadAll(named ? start : saveAs), answer == window::Answer::Yes
                                                  ? edited.toUtf8()
                                                  : QByteArray(named ? kStartScript : ""));
    const bool goesOn = answer != window::Answer::Cancel;
    QCOMPARE(r.dialog->handle() == window::kNoWindow, goesOn);
    QCOMPARE(r.host->QuitRequested(), goesOn);
    if (goesOn) {
        return;
    }
    // Cancel: the text, its mark and the current file are as they were.
    QCOMPARE(r.editor()->toPlainText(), edited);
    QVERIFY(marked());
    QCOMPARE(QString::fromUtf8(r.dialog->currentFile()), named ? start : "");
    QCOMPARE(r.answerer.fileDialogs.size(), std::size_t(0));
}

// A replacement such as Upload's is a change the window marks, and Undo takes it back to the
// saved text; Save clears the mark. Help, History and Ctrl+H then show the dialog's own
// record, in a window that goes with the dialog.
void tst_Dialog::changesHistoryAndTroubleShooterHelp()
{
    QVERIFY(start(Scenario(), kUsbPort, "", u"start.onyx2"_s));
    Rig& r = *rig_;
    QVERIFY(!modified());
    QVERIFY(r.click(ui::IdUpload));
    QTRY_VERIFY2_WITH_TIMEOUT(r.editor()->toPlainText() != QLatin1String(kStartScript),
                              qPrintable(r.status()), kReportMs);
    QVERIFY(marked());
    r.editor()->setFocus();
    QTest::keyClick(r.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(r.editor()->toPlainText(), QLatin1String(kStartScript));
    QVERIFY2(!modified(), "undone to the saved text");
    QTest::keyClicks(r.editor(), "y");
    QVERIFY(marked());
    r.menu(ui::IdFileSave);
    QVERIFY(!modified() && !r.window()->isWindowModified());
    QCOMPARE(ReadAll(r.filePath(u"start.onyx2"_s)), r.editor()->toPlainText().toUtf8());

    QAction* history = r.window()->menuAction(ui::IdHistory);
    QCOMPARE(history->shortcut(), QKeySequence(u"Ctrl+H"_s));
    history->trigger();
    ui::HistoryWindow* shown = r.host->historyWindow();
    QVERIFY(shown != nullptr && shown->isVisible());
    const QString text = shown->view()->toPlainText();
    QVERIFY2(text.contains(u"  status: Opened \\\\.\\KIVOTOWER1, Onyx2 brick\n"_s) &&
                 text.contains(u"  > Upload\n"_s) && text.endsWith(u"  > History"_s),
             qPrintable(text));
    r.dialog.reset();
    QVERIFY(r.host->historyWindow() == nullptr);

    // A Trouble Shooter run driven through its help window from inside the run's nested loop: a
    // link the topic offers is clicked with the mouse, the others followed (the range link, which
    // moves the range buttons). Above each topic the help says what the last test found; it
    // opens beside the dialog, clear of its menu.
    QVERIFY(r.open());
    const auto checked = [&r] {
        QList<int> ids = {ui::IdRangeShort, ui::IdRangeMedium, ui::IdRangeLong};
        ids.removeIf([&r](int id) { return !r.control<QAbstractButton>(id)->isChecked(); });
        return ids;
    };
    QCOMPARE(checked(), QList<int>{ui::IdRangeMedium});
    QtHelpViewer& viewer = r.host->helpViewer();
    QStringList plan = {"cmd:2002", "cmd:2006?3", "cmd:2003"};
    QStringList topics, results;
    QList<QList<int>> ranges;
    QPoint helpAt;
    int clicked = 0;
    connect(&viewer, &QtHelpViewer::topicShown, this, [&](const QString& id) {
        if (topics.isEmpty()) {
            helpAt = viewer.window()->pos();
        }
        topics << id;
        results << viewer.lastResult();
        ranges << checked();
        QTimer::singleShot(0, this, [&] {
            if (plan.isEmpty()) {
                viewer.window()->close();
            } else if (const QString href = plan.takeFirst(); ClickLink(viewer.browser(), href)) {
                ++clicked;
            } else {
                viewer.FollowLink(QUrl(href));
            }
        });
    });
    QVERIFY(Offer(r) && !viewer.IsOpen());
    QCOMPARE(topics, QStringList({"IR_Transmitter_or_cable_not_connected", "IR_Transmitter_ok",
                                  "IR_Transmitter_range_set_ok", "Onyx_ok"}));
    QCOMPARE(results, QStringList({"", "Test the tower: the tower is working",
                                   "Set long range: the range is set",
                                   "Test the brick: the brick is working"}));
    QCOMPARE(clicked, 2);
    QCOMPARE(ranges.at(2), QList<int>{ui::IdRangeLong});
    QCOMPARE(checked(), QList<int>{ui::IdRangeLong});
    // Asked in the dialog's name, the line break as the box shows it; the hidden window went
    // with the run.
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.answerer.questions[0].owner, static_cast<QWidget*>(r.window()));
    QCOMPARE(r.answerer.questions[0].text,
             QStringLiteral("Error (0xe0050421) from Tessel driver: "
                            "IDSTATUS_RESULT_NOTOWER.\nUse Trouble Shooter?"));
    QCOMPARE(r.host->FindWindowOfClass("trbl_wnd"), window::kNoWindow);
    // The help window opened clear of the dialog's menu, not at the screen's corner.
    QMenuBar* bar = r.window()->menuBar();
    QVERIFY(!QRect(helpAt, viewer.window()->size())
                 .intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    QVERIFY(helpAt != r.window()->screen()->availableGeometry().topLeft());
    // Beside the dialog on whichever side has room, clear of its menu when neither has.
    const QRect dialog(100, 100, 600, 500);
    const QSize help(400, 300);
    QCOMPARE(QtHelpViewer::PlaceBeside(dialog, help, QRect(0, 0, 1600, 900)), QPoint(708, 100));
    QCOMPARE(QtHelpViewer::PlaceBeside(dialog.translated(800, 0), help, QRect(0, 0, 1600, 900)),
             QPoint(492, 100));
    const QPoint over = QtHelpViewer::PlaceBeside(dialog, help, QRect(0, 0, 800, 600));
    QVERIFY(over.y() > dialog.top() + 40 && over.x() + 400 <= 800 && over.y() + 300 <= 600);
    // The buttons follow the range set with them too.
    QVERIFY(r.click(ui::IdRangeShort));
    QCOMPARE(checked(), QList<int>{ui::IdRangeShort});

    // Closed (by the close box or File Exit) while the help waits, the program closes the help as
    // by its close command, lets the run end with the session intact, and then exits.
    for (const bool closeBox : {true, false}) {
        QVERIFY(r.open());
        QtHelpViewer& newViewer = r.host->helpViewer();
        bool sessionDuringRun = true;
        connect(&newViewer, &QtHelpViewer::topicShown, this, [&] {
            QTimer::singleShot(0, this, [&] {
                if (closeBox) {
                    r.window()->close();
                } else {
                    r.menu(ui::IdFileExit);
                }
                sessionDuringRun = r.dialog->session() != nullptr;
            });
        });
        QVERIFY(Offer(r));
        QVERIFY(sessionDuringRun && !newViewer.IsOpen() && r.dialog->session() != nullptr);
        QVERIFY(r.dialog->handle() != window::kNoWindow);
        QCOMPARE(r.host->RunMessageLoop(), 0);
        QCOMPARE(r.dialog->handle(), window::kNoWindow);
        QVERIFY(r.dialog->session() == nullptr);
    }
}

// Closing while a download runs asks first; No keeps the window and the download.
void tst_Dialog::quittingDuringADownloadIsAsked()
{
    QVERIFY(start(kSlowDownload, kUsbPort));
    Rig& r = *rig_;
    r.setScript(SoundProgram(50), ui::SourceListBin);
    QVERIFY(r.click(ui::IdDownload));
    QVERIFY(r.dialog->operationsInFlight() > 0);
    r.answerer.QueueAnswer(false);
    r.window()->close();
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.answerer.questions[0].text, u"A download is still running. Quit anyway?"_s);
    QVERIFY(r.dialog->handle() != window::kNoWindow && !r.host->QuitRequested());
    QTRY_VERIFY_WITH_TIMEOUT(r.status().startsWith(u"Downloaded ok"_s), kReportMs);
    // After the download the focus is back in the editor; closing now asks nothing.
    QCOMPARE(r.host->FocusedControl(r.dialog->handle()), int(ui::IdEditor));
    r.window()->close();
    QCOMPARE(r.answerer.questions.size(), std::size_t(1));
    QCOMPARE(r.dialog->handle(), window::kNoWindow);
}

// Open asks about each tower from the dialog thread, on the GUI thread and without an owner
// window (the dialog is not yet tied to a port); what the dialog enables reaches the widgets.
// The dialog thread's recent files become entries of the File menu, which open their file.
void tst_Dialog::windowCallsAreAnsweredOnTheGuiThread()
{
    startThread(Scenario(), "");
    Rig& r = *rig_;
    r.answerer.QueueAnswer(true);
    QVERIFY(r.click(ui::IdOpenPort));
    QTRY_COMPARE_WITH_TIMEOUT(r.status(), u"Opened KIVOTOWER1, Onyx2 brick"_s, kReportMs);
    QCOMPARE(r.answerer.threads, std::vector<QThread*>{QThread::currentThread()});
    QVERIFY(r.answerer.questions.at(0).owner == nullptr);
    QTRY_VERIFY(r.control<QWidget>(ui::IdRangeShort)->isEnabled());

    const QString path = r.writeFile(u"recent.onyx2"_s, "// recent\n");
    r.answerer.files << path;
    r.menu(ui::IdFileOpen);
    const auto first = [&r] {
        QAction* entry = r.window()->menuAction(ui::IdRecentFile1);
        return entry != nullptr ? entry->text() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(first(), "&1 " + path, kReportMs);
    r.editor()->setPlainText(QString());
    r.menu(ui::IdRecentFile1);
    QTRY_COMPARE_WITH_TIMEOUT(r.editor()->toPlainText(), u"// recent\n"_s, kReportMs);
}

// The click returns at once; the brick is asked on the dialog thread, a second a command, while
// the window shows it is busy (a busy cursor, the command controls greyed) and the GUI
// thread's loop runs on. Closing while the library works is taken at once; the dialog exits
// once the library's call is back.
void tst_Dialog::slowCallKeepsTheLoopRunning()
{
    startThread(kSlowLink, kUsbPort);
    Rig& r = *rig_;
    QVERIFY(r.control<QWidget>(ui::IdRangeShort)->isEnabled());
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(0);
    QVERIFY(r.click(ui::IdTest));
    QVERIFY2(r.status().startsWith(u"Opened "_s), qPrintable(r.status()));
    QTRY_VERIFY_WITH_TIMEOUT(thread_->host().BusyShown(), kReportMs);
    QCOMPARE(r.window()->cursor().shape(), Qt::BusyCursor);
    QVERIFY(!r.control<QWidget>(ui::IdTest)->isEnabled());
    QVERIFY(!r.window()->menuBar()->actions().first()->isEnabled());
    const int ticksWhileBusy = ticks;
    QTRY_COMPARE_WITH_TIMEOUT(r.status(), u"Tested OK"_s, kReportMs);
    QVERIFY2(ticksWhileBusy > 0 && ticks > ticksWhileBusy, qPrintable(QString::number(ticks)));
    QTRY_VERIFY(!thread_->host().BusyShown());
    QVERIFY(r.control<QWidget>(ui::IdTest)->isEnabled());
    QVERIFY(r.window()->menuBar()->actions().first()->isEnabled());
    QCOMPARE(r.window()->cursor().shape(), Qt::ArrowCursor);
    // What the dialog had enabled is enabled again: the USB tower's range buttons.
    QVERIFY(r.control<QWidget>(ui::IdRangeShort)->isEnabled());

    QVERIFY(r.click(ui::IdInfo)); // five questions to the brick
    QTRY_VERIFY_WITH_TIMEOUT(thread_->host().BusyShown(), kReportMs);
    QVERIFY(!r.window()->close() && r.window()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(thread_->Finished(), kReportMs);
    QCOMPARE(thread_->Wait(), 0);
    QVERIFY(r.window() == nullptr);
}

// The brick does not answer: Test offers the Trouble Shooter, whose help opens on the GUI
// thread while its run waits on the dialog thread, the window usable meanwhile; closing the
// help ends the run.
void tst_Dialog::troubleShooterReachesItsHelpAcrossThreads()
{
    startThread(kFastLink + Scenario("brick-off.sim"), kUsbPort);
    rig_->answerer.QueueAnswer(true);
    QVERIFY(rig_->click(ui::IdTest));
    ui::QtHelpViewer& help = rig_->host->helpViewer();
    QTRY_COMPARE_WITH_TIMEOUT(help.currentTopic(), u"Onyx_not_alive"_s, kReportMs);
    QVERIFY(help.window()->isVisible());
    QTRY_VERIFY(!thread_->host().BusyShown());
    help.CloseByUser();
    QTRY_VERIFY_WITH_TIMEOUT(!help.IsOpen(), kReportMs);
    QTRY_COMPARE(rig_->host->FindWindowOfClass("trbl_wnd"), window::kNoWindow);
    QVERIFY(rig_->window() != nullptr);
}

// A progress bar stands beside the status box, which makes room for it, with the percentage
// and the time left, while the status box goes on showing the texts it shows without a bar.
void tst_Dialog::downloadShowsProgressBesideTheStatus()
{
    startThread(kSlowDownload, kUsbPort); // 150 commands: three seconds
    Rig& r = *rig_;
    auto* box = r.control<QPlainTextEdit>(ui::IdStatusBox);
    const QRect boxRect = box->geometry();
    r.setScript(SoundProgram(150), ui::SourceListBin);
    QVERIFY(r.click(ui::IdDownload));
    QProgressBar* bar = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((bar = r.window()->findChild<QProgressBar*>()) != nullptr &&
                                 bar->text().contains(" left"_L1),
                             kReportMs);
    QVERIFY(bar->isVisible() && bar->geometry().left() > box->geometry().right());
    QCOMPARE(box->geometry().united(bar->geometry()).right(), boxRect.right());
    QVERIFY2(QRegularExpression(u"^\\d+% - \\d+:\\d\\d left$"_s).match(bar->text()).hasMatch(),
             qPrintable(bar->text()));
    QVERIFY2(r.status().startsWith(u"Downloading"_s), qPrintable(r.status()));
    QTRY_VERIFY_WITH_TIMEOUT(r.status().startsWith(u"Downloaded ok"_s), kReportMs);
    QTRY_VERIFY(r.window()->findChild<QProgressBar*>() == nullptr);
    QCOMPARE(box->geometry(), boxRect);
}

// Settings, session, the window shown, then its own Exit through the message loop (the
// start-up benchmark's hook) and the teardown; with a display named but out of reach, the
// window system refuses and the program says so.
void tst_Dialog::programAndItsRegistration()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"HARBOR_EXIT_WHEN_SHOWN"_s, u"1"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QCOMPARE(RunHarbor(environment, {}, 0, false), QByteArray("shown\n"));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"DISPLAY"_s, u":4711"_s);
    const QByteArray says = RunHarbor(environment, {}, 1);
    QVERIFY2(says.count('\n') == 1 && says.contains("cannot be reached") &&
                 says.contains("harbor --headless"),
             says.constData());

    // RegServer and UnregServer install the desktop entry and the "*.onyx2" MIME type into a
    // data folder and remove them again.
    QTemporaryDir data;
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, data.path());
    const auto run = [&](const QString& argument) {
        const QByteArray output = RunHarbor(environment, {argument}, 0);
        return output.count('\n') == 1 ? output : "failed: " + output;
    };
    const QString entryPath = data.filePath("applications/harbor.desktop");
    const QString packagePath = data.filePath("mime/packages/harbor-onyx2.xml");
    const QString mimeType = data.filePath("mime/text/x-onyx2.xml");
    const bool mimeTool = !QStandardPaths::findExecutable(u"update-mime-database"_s).isEmpty();

    QByteArray output = run(u"/RegServer"_s);
    QVERIFY2(output.startsWith("harbor: registered ") && output.contains(entryPath.toUtf8()) &&
                 output.contains(packagePath.toUtf8()),
             output.constData());
    const QString entry = QString::fromUtf8(ReadAll(entryPath));
    QVERIFY(entry.startsWith(u"[Desktop Entry]\n"_s));
    // The entry starts this very program, wherever it lies.
    const QString program = QFileInfo(QStringLiteral(HARBOR_PROGRAM)).canonicalFilePath();
    QCOMPARE(LineStarting(entry, "TryExec="), "TryExec=" + program);
    QVERIFY(LineStarting(entry, "Exec=").endsWith(u" %f"_s));
    QCOMPARE(LineStarting(entry, "MimeType="), u"MimeType=text/x-onyx2;"_s);
    QCOMPARE(LineStarting(entry, "Type="), u"Type=Application"_s);
    // Harbor's own icon, the SVG beside the program, which Qt draws as the window's icon.
    const QString icon = QFileInfo(program).absolutePath() + u"/harbor.svg"_s;
    QCOMPARE(LineStarting(entry, "Icon="), "Icon=" + icon);
    QVERIFY(!QIcon(icon).pixmap(QSize(32, 32)).isNull() && !entry.contains(u'@'));
    const QByteArray package = ReadAll(packagePath);
    QVERIFY(package.contains("<glob pattern=\"*.onyx2\"/>"));
    QCOMPARE(package, ReadAll(HARBOR_SOURCE_DIR "/resources/desktop/harbor-onyx2.xml"));
    // Where the desktop's tool is installed, the MIME database knows the type afterwards.
    if (mimeTool) {
        QVERIFY(QFileInfo::exists(mimeType) && output.contains("update-mime-database"));
    }
    // No temporary file is left behind.
    const QDir applications(data.filePath("applications"));
    QCOMPARE(applications.entryList(QDir::Files),
             QStringList({"harbor.desktop"}) + applications.entryList({"*.cache"}, QDir::Files));

    output = run(u"-unregserver"_s);
    QVERIFY2(output.startsWith("harbor: unregistered: removed ") &&
                 output.contains(entryPath.toUtf8()),
             output.constData());
    QVERIFY(!QFileInfo::exists(entryPath) && !QFileInfo::exists(packagePath));
    QVERIFY(!mimeTool || !QFileInfo::exists(mimeType));
    // A second removal finds nothing and still succeeds.
    output = run(u"-unregserver"_s);
    QVERIFY2(output.contains("nothing to remove"), output.constData());

    // The program's path as the Exec key needs it: quoted where it holds a blank or a character
    // that quoting must escape (doubled once more for the key's own escapes), '%' doubled. The data
    // folder: $XDG_DATA_HOME when it is absolute, else ~/.local/share, else nothing. Registering
    // fails where nothing can be written.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/harbor/harbor", "Exec=/usr/lib/harbor/harbor %f"},
        {"/opt/my apps/harbor", "Exec=\"/opt/my apps/harbor\" %f"},
        {"/opt/a$b/harbor", "Exec=\"/opt/a\\\\$b/harbor\" %f"},
        {"/opt/a\"b/harbor", "Exec=\"/opt/a\\\\\"b/harbor\" %f"},
        {"/opt/a\\b/harbor", "Exec=\"/opt/a\\\\\\\\b/harbor\" %f"},
        {"/opt/100%/harbor", "Exec=/opt/100%%/harbor %f"}};
    for (const auto& [path, exec] : cases) {
        const QString line =
            LineStarting(QString::fromStdString(DesktopRegistration::DesktopEntry(path)), "Exec=");
        QCOMPARE(line, QString::fromLatin1(exec));
    }

    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME"); // null when unset
    const QByteArray oldHome = qgetenv("HOME");
    const auto setEnv = [](const char* name, const QByteArray& value) {
        return value.isNull() ? qunsetenv(name) : qputenv(name, value);
    };
    const struct {
        QByteArray xdg, home;
        const char* expected;
    } homes[] = {{"/data", "/home/u", "/data"},
                 {"data", "/home/u", "/home/u/.local/share"},
                 {QByteArray(), "/home/u", "/home/u/.local/share"},
                 {QByteArray(), QByteArray(), ""}};
    for (const auto& row : homes) {
        setEnv("XDG_DATA_HOME", row.xdg);
        setEnv("HOME", row.home);
        const std::string found = DesktopRegistration::UserDataHome();
        setEnv("XDG_DATA_HOME", oldXdg);
        setEnv("HOME", oldHome);
        QCOMPARE(found, std::string(row.expected));
    }

    QTemporaryDir blocked;
    // A file stands where the applications folder should go.
    QVERIFY(QFile(blocked.filePath("applications")).open(QIODevice::WriteOnly));
    const DesktopRegistration registration(blocked.path().toStdString(), "/opt/harbor/harbor");
    std::string report;
    QCOMPARE(registration.Register(report), 1);
    QVERIFY2(report.rfind("RegServer failed: cannot make", 0) == 0, report.c_str());
    const DesktopRegistration nowhere("", "/opt/harbor/harbor");
    QCOMPARE(nowhere.Register(report), 1);
    QCOMPARE(nowhere.Unregister(report), 1);
}

QTEST_MAIN(tst_Dialog)
#include "tst_dialog.moc"
