// The dialog and its session on a thread of their own, as the window program runs them: the
// window's calls are answered on the GUI thread, a slow library call leaves the GUI thread's
// loop running with the window shown busy, a Trouble Shooter run reaches its help across the
// threads, and closing the window while the library works ends as Exit does.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

#include "Support.h"
#include "session/BrickSession.h"
#include "ui/qt/DialogThread.h"
#include "ui/qt/QtHelpViewer.h"
#include "workspace/LiveObjects.h"

using qt_test::kReportMs;

namespace {

// One tower and a brick behind it, a second for every exchange.
const std::string kSlowLink = "link-time = 1000\n[brick onyx2]\ntype = onyx2\n[port KIVOTOWER1]\n";

} // namespace

class tst_DialogThread : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void windowCallsAreAnsweredOnTheGuiThread();
    void slowCallKeepsTheLoopRunning();
    void troubleShooterReachesItsHelp();
    void downloadShowsProgressBesideTheStatus();
    void closeWhileTheLibraryWorksEndsAsExit();
    void recentFilesReachTheFileMenu();

private:
    void start(const std::string& scenario, const std::string& ports);
    ui::DialogWindow* window() const { return host_->dialogWindow(handle_.load()); }
    template <class Widget> Widget* control(int id) const
    {
        return qobject_cast<Widget*>(window()->control(id));
    }
    QString status() const { return control<QPlainTextEdit>(ui::IdStatusBox)->toPlainText(); }
    void click(int id) { control<QAbstractButton>(id)->click(); }

    std::unique_ptr<qt_test::SimFolder> folder_;
    qt_test::ScriptedAnswerer answerer_;
    std::unique_ptr<ui::QtHost> host_;
    std::unique_ptr<ui::DialogThread> thread_;
    std::atomic<ui::WindowHandle> handle_{ui::kNoWindow};
    // The dialog thread's, read on the GUI thread only once it has ended.
    bool libraryLoaded_ = false;
    std::thread::id dialogThreadId_;
};

void tst_DialogThread::start(const std::string& scenario, const std::string& ports)
{
    folder_ = std::make_unique<qt_test::SimFolder>(scenario, ports);
    QVERIFY(folder_->isValid());
    host_ = std::make_unique<ui::QtHost>(HARBOR_SOURCE_DIR "/resources/help/");
    answerer_ = qt_test::ScriptedAnswerer();
    host_->SetAnswerer(&answerer_);
    handle_ = ui::kNoWindow;
    const std::string commandLine = folder_->commandLine();
    thread_ = std::make_unique<ui::DialogThread>(
        *host_, [this, commandLine](ui::WindowHost& host, HelpViewer& helpViewer) {
            // As the program's dialog thread does.
            dialogThreadId_ = std::this_thread::get_id();
            ui::TestClientDialog dialog(host, commandLine.c_str());
            libraryLoaded_ = dialog.session() != nullptr && dialog.session()->libraryLoaded();
            dialog.SetHelpViewer(&helpViewer);
            if (!dialog.Create())
                return 1;
            handle_ = dialog.handle();
            return host.RunMessageLoop();
        });
    QTRY_VERIFY_WITH_TIMEOUT(window() != nullptr && window()->isVisible(), kReportMs);
    QTRY_VERIFY(!thread_->host().BusyShown());
}

void tst_DialogThread::cleanup()
{
    if (thread_ && !thread_->Finished() && window() != nullptr)
        window()->close();
    if (thread_)
        QCOMPARE(thread_->Wait(), 0);
    QVERIFY2(libraryLoaded_, "Tessel.dll not found in " HARBOR_SIM_DIR);
    QVERIFY(dialogThreadId_ != std::this_thread::get_id());
    thread_.reset();
    host_.reset();
    folder_.reset();
    // The session went with the dialog, on its thread, and gave back every object.
    QCOMPARE(workspace::LiveObjectCount(), std::int64_t(0));
}

void tst_DialogThread::windowCallsAreAnsweredOnTheGuiThread()
{
    // Open finds both towers and asks about each from the dialog thread; the first is taken.
    start(qt_test::Scenario(), "");
    answerer_.QueueAnswer(true);
    click(ui::IdOpenPort);
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Opened KIVOTOWER1, Onyx2 brick"),
                              kReportMs);
    QCOMPARE(answerer_.threads.size(), std::size_t(1));
    QCOMPARE(answerer_.threads[0], QThread::currentThread());
    // The port is asked without an owner window: the dialog is not yet tied to a port.
    QCOMPARE(answerer_.questions.at(0).caption, QStringLiteral("Select Port"));
    QCOMPARE(answerer_.questions.at(0).text, QStringLiteral("KIVOTOWER1"));
    QVERIFY(answerer_.questions.at(0).owner == nullptr);
    // The dialog's enabling of the range buttons reached the widgets.
    QTRY_VERIFY(control<QWidget>(ui::IdRangeShort)->isEnabled());
}

void tst_DialogThread::slowCallKeepsTheLoopRunning()
{
    start(kSlowLink, qt_test::kUsbPort);
    QVERIFY(control<QWidget>(ui::IdRangeShort)->isEnabled());
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(0);
    // The click returns at once; the brick is asked on the dialog thread, a second a command.
    click(ui::IdTest);
    QVERIFY2(status().startsWith(QStringLiteral("Opened ")), qPrintable(status()));
    // The window shows it is busy: a busy cursor, the command controls greyed.
    QTRY_VERIFY_WITH_TIMEOUT(thread_->host().BusyShown(), kReportMs);
    QCOMPARE(window()->cursor().shape(), Qt::BusyCursor);
    QVERIFY(!control<QWidget>(ui::IdTest)->isEnabled());
    QVERIFY(!window()->menuBar()->actions().first()->isEnabled());
    const int ticksWhileBusy = ticks;
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Tested OK"), kReportMs);
    // The loop ran all along: the zero timer kept firing while the library worked.
    QVERIFY2(ticksWhileBusy > 0 && ticks > ticksWhileBusy, qPrintable(QString::number(ticks)));
    QTRY_VERIFY(!thread_->host().BusyShown());
    QVERIFY(control<QWidget>(ui::IdTest)->isEnabled());
    QVERIFY(window()->menuBar()->actions().first()->isEnabled());
    QCOMPARE(window()->cursor().shape(), Qt::ArrowCursor);
    // What the dialog had enabled is enabled again: the USB tower's range buttons.
    QVERIFY(control<QWidget>(ui::IdRangeShort)->isEnabled());
}

void tst_DialogThread::troubleShooterReachesItsHelp()
{
    // The brick does not answer: Test offers the Trouble Shooter, whose help opens on the GUI
    // thread while its run waits on the dialog thread; closing the help ends the run.
    start(
std::string(qt_test::kFastLink) + qt_test::Scenario("brick-off.sim"), qt_test::kUsbPort);
    answerer_.QueueAnswer(true);
    click(ui::IdTest);
    ui::QtHelpViewer& help = host_->helpViewer();
    QTRY_COMPARE_WITH_TIMEOUT(help.currentTopic(), QStringLiteral("Onyx_not_alive"), kReportMs);
    QVERIFY(help.window()->isVisible());
    // Waiting for the help is not work: the window is usable meanwhile.
    QTRY_VERIFY(!thread_->host().BusyShown());
    help.CloseByUser();
    QTRY_VERIFY_WITH_TIMEOUT(!help.IsOpen(), kReportMs);
    QTRY_COMPARE(host_->FindWindowOfClass("trbl_wnd"), ui::kNoWindow);
    QVERIFY(window() != nullptr);
}

void tst_DialogThread::downloadShowsProgressBesideTheStatus()
{
    // 20 milliseconds a command: 150 commands take three seconds.
    start(qt_test::kSlowDownload, qt_test::kUsbPort);
    auto* box = control<QPlainTextEdit>(ui::IdStatusBox);
    const QRect boxRect = box->geometry();
    control<QPlainTextEdit>(ui::IdEditor)
        ->setPlainText(QString::fromStdString(qt_test::SoundProgram(150)));
    control<QComboBox>(ui::IdSourceList)->setCurrentIndex(ui::SourceListBin);
    QStringList seen;
    connect(box, &QPlainTextEdit::textChanged, this, [&] { seen << box->toPlainText(); });
    click(ui::IdDownload);
    // The bar stands beside the status box, which makes room for it, with the percentage and
    // the time left; the status texts are the ones without a bar.
    QProgressBar* bar = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((bar = window()->findChild<QProgressBar*>()) != nullptr &&
                                 bar->text().contains(QLatin1String(" left")),
                             kReportMs);
    QVERIFY(bar->isVisible());
    QVERIFY(bar->geometry().left() > box->geometry().right());
    QCOMPARE(box->geometry().united(bar->geometry()).right(), boxRect.right());
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+% - \\d+:\\d\\d left$"))
                 .match(bar->text())
                 .hasMatch(),
             qPrintable(bar->text()));
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith(QStringLiteral("Downloaded ok")), kReportMs);
    QTRY_VERIFY(window()->findChild<QProgressBar*>() == nullptr);
    QCOMPARE(box->geometry(), boxRect);
    seen.removeAll(QString()); // cleared first
    QCOMPARE(seen.first(), QStringLiteral("Downloading"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Downloading: \\d+% done$"))
                 .match(seen.at(1))
                 .hasMatch(),
             qPrintable(seen.join('|')));
}

void tst_DialogThread::closeWhileTheLibraryWorksEndsAsExit()
{
    // Info asks the brick five times, a second each.
    start(kSlowLink, qt_test::kUsbPort);
    click(ui::IdInfo);
    QTRY_VERIFY_WITH_TIMEOUT(thread_->host().BusyShown(), kReportMs);
    // The close box is taken at once; the dialog exits once the library's call is back.
    QVERIFY(!window()->close());
    QVERIFY(window()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(thread_->Finished(), kReportMs);
    QCOMPARE(thread_->Wait(), 0);
    QVERIFY(window() == nullptr);
}

void tst_DialogThread::recentFilesReachTheFileMenu()
{
    // The dialog thread's list becomes entries of the window's File menu; one chosen there
    // opens its file on the dialog thread.
    start(qt_test::kFastLink, "");
    const QString path = folder_->writeFile(QStringLiteral("recent.onyx2"), "// recent\n");
    answerer_.QueueFile(path);
    window()->menuAction(ui::IdFileOpen)->trigger();
    const auto first = [this] {
        QAction* entry = window()->menuAction(ui::IdRecentFile1);
        return entry != nullptr ? entry->text() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(first(), "&1 " + path, kReportMs);
    control<QPlainTextEdit>(ui::IdEditor)->setPlainText(QString());
    window()->menuAction(ui::IdRecentFile1)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(control<QPlainTextEdit>(ui::IdEditor)->toPlainText(),
                              QStringLiteral("// recent\n"), kReportMs);
}

QTEST_MAIN(tst_DialogThread)
#include "tst_dialogthread.moc"
