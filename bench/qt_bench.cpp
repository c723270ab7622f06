// What a person waits for in the window, offscreen: the longest stall of the event loop while
// a 1,000-command download reports its progress and while Info runs on a link of a second an
// exchange with the dialog on its own thread (against a 16 ms frame), and ReadEditorText of a
// 1 MiB editor against copying the same bytes.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "ui/TestClientDialog.h"
#include "ui/qt/DialogThread.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/GuiHost.h"
#include "ui/qt/QtHost.h"

using troubleshooter::HelpViewer;

namespace {

// CPU time of the calling thread: how much of a stall the loop's own work filled.
qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

constexpr int kDownloadCommands = 1000;
constexpr std::size_t kEditorBytes = 1 << 20;

// A program object with count sound commands, downloaded as BIN source (no translation).
std::string SoundProgram(int count)
{
    std::string text = "tobj 1 6 program\ntask 0\n";
    for (int i = 0; i < count; ++i)
        text += "cmd 20 04\n";
    text += "end\n";
    return text;
}

// size bytes of script-like lines of 63 characters and a line feed.
std::string ScriptLines(std::size_t size)
{
    std::string text(size, 'x');
    for (std::size_t i = 63; i < text.size(); i += 64)
        text[i] = '\n';
    return text;
}

// The longest gap between two runs of a zero timer on this thread's loop, and the thread's own
// cpu time within that gap, from click (run inside the loop, as a person's click is) until
// finished says so or timeoutMs pass. A zero timer runs once per pass of the loop: its longest
// gap is the longest time the window could not paint or take input.
struct LoopStall {
    double wallMs = 0;
    double cpuMs = 0;
    bool finished = false;
};

LoopStall MeasureLoopStall(const std::function<void()>& click,
                           const std::function<bool()>& finished, qint64 timeoutMs)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 lastCpu = 0;
    qint64 longestCpu = 0;
    LoopStall stall;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = ThreadCpuNs();
        if (now - last > longest) {
            longest = now - last;
            longestCpu = cpu - lastCpu;
        }
        last = now;
        lastCpu = cpu;
        stall.finished = finished();
        if (stall.finished || clock.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    QTimer::singleShot(0, click);
    clock.start();
    lastCpu = ThreadCpuNs();
    tick.start();
    loop.exec();
    tick.stop();
    stall.wallMs = static_cast<double>(longest) / 1e6;
    stall.cpuMs = static_cast<double>(longestCpu) / 1e6;
    return stall;
}

// The dialog in its window against the simulated library, as harbor starts it.
struct Window {
    bench::BenchFolder folder{bench::kFastScenario, bench::kSerialPorts};
    ui::QtHost host{HARBOR_SOURCE_DIR "/resources/help/"};
    ui::TestClientDialog dialog{host, folder.commandLine().c_str()};

    bool create() { return dialog.Create() && dialog.brickHandle() != 0; }
    ui::DialogWindow* window() { return host.dialogWindow(dialog.handle()); }
    QWidget* control(int id) { return window()->control(id); }
    QString status()
    {
        return qobject_cast<QPlainTextEdit*>(control(ui::IdStatusBox))->toPlainText();
    }
    // Lets the loop hand over what is still on its way, so the dialog closes idle.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (dialog.operationsInFlight() > 0 && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

// The dialog on a thread of its own beside the GUI thread, as harbor runs it, with its port
// open and a script in the editor.
class ThreadedWindow {
public:
    ThreadedWindow(const char* scenario, const char* ports, const std::string& script)
        : folder_(scenario, ports), commandLine_(folder_.commandLine()),
          thread_(host_, [this](window::WindowHost& dialogHost, HelpViewer& help) {
              ui::TestClientDialog dialog(dialogHost, commandLine_.c_str());
              dialog.SetHelpViewer(&help);
              if (!dialog.Create())
                  return 1;
              handle_ = dialog.handle();
              return dialogHost.RunMessageLoop();
          })
    {
        opened_ = waitFor([this] { return status().startsWith(QStringLiteral("Opened")); });
        if (opened_)
            qobject_cast<QPlainTextEdit*>(control(ui::IdEditor))
                ->setPlainText(QString::fromStdString(script));
    }
    ~ThreadedWindow()
    {
        if (ui::DialogWindow* window = host_.dialogWindow(handle_.load())) {
            // Closing asks nothing.
            qobject_cast<QPlainTextEdit*>(control(ui::IdEditor))->document()->setModified(false);
            window->close();
        }
        thread_.Wait();
    }
    ThreadedWindow(const ThreadedWindow&) = delete;
    ThreadedWindow& operator=(const ThreadedWindow&) = delete;

    bool opened() const { return opened_; }
    QWidget* control(int id) { return host_.dialogWindow(handle_.load())->control(id); }
    void click(int id) { qobject_cast<QAbstractButton*>(control(id))->click(); }
    QString status()
    {
        ui::DialogWindow* window = host_.dialogWindow(handle_.load());
        return window == nullptr
                   ? QString()
                   : qobject_cast<QPlainTextEdit*>(window->control(ui::IdStatusBox))->toPlainText();
    }
    bool busy() { return thread_.host().BusyShown(); }
    // Lets the window lay out and paint what it was given before anything is timed.
    void letItPaint()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    bool waitFor(const std::function<bool()>& done, qint64 timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

private:
    bench::BenchFolder folder_;
    ui::QtHost host_{HARBOR_SOURCE_DIR "/resources/help/"};
    std::atomic<window::WindowHandle> handle_{window::kNoWindow};
    std::string commandLine_;
    bool opened_ = false;
    ui::DialogThread thread_;
};

// The longest stalls of a run of iterations, and the loop thread's own cpu time within them.
struct WorstStall {
    double wallMs = 0;
    double cpuMs = 0;
    void add(const LoopStall& stall)
    {
        wallMs = std::max(wallMs, stall.wallMs);
        cpuMs = std::max(cpuMs, stall.cpuMs);
    }
    void report(benchmark::State& state) const
    {
        state.counters["worst_stall_ms"] = wallMs;
        // The loop thread's own CPU time within its longest stall; the rest of the stall is
        // time the thread waited for a core.
        state.counters["stall_cpu_ms"] = cpuMs;
    }
};

// A 1,000-command program downloaded with the Download button, no link time: the GUI thread
// shows the progress of a dialog thread that sends as fast as the library takes it.
void BM_DownloadLongestStall(benchmark::State& state)
{
    WorstStall worst;
    for (auto _ : state) {
        ThreadedWindow w(bench::kFastScenario, bench::kSerialPorts,
                         SoundProgram(kDownloadCommands));
        if (!w.opened()) {
            state.SkipWithError("the window did not open its port");
            return;
        }
        qobject_cast<QComboBox*>(w.control(ui::IdSourceList))->setCurrentIndex(ui::SourceListBin);
        w.letItPaint();
        const LoopStall stall =
            MeasureLoopStall([&] { w.click(ui::IdDownload); },
                             [&] {
                                 const QString status = w.status();
                                 return status.startsWith(QStringLiteral("Downloaded ok")) ||
                                        status.startsWith(QStringLiteral("Download failed"));
                             },
                             20000);
        if (!w.status().startsWith(QStringLiteral("Downloaded ok"))) {
            state.SkipWithError(
                qPrintable(QStringLiteral("the download did not finish: ") + w.status()));
            return;
        }
        worst.add(stall);
        state.SetIterationTime(stall.wallMs / 1e3);
    }
    worst.report(state);
}

// Every command that talks to the brick, on a link of 1,000 ms an exchange: the longest gap
// between two runs of a zero timer on the GUI thread's loop, from each click until the window
// no longer shows the dialog busy.
void BM_SlowCommandsLongestStall(benchmark::State& state)
{
    // Each command and the start of the status it ends with, which is not the one before it.
    const std::pair<int, const char*> commands[] = {
        {ui::IdOpenPort, "Opened"},    {ui::IdTest, "Tested"},     {ui::IdStatistics, "Statistics"},
        {ui::IdInfo, "Active PBrick"}, {ui::IdExecute, "Exec ok"}, {ui::IdDownload, "Downloaded"},
        {ui::IdUpload, "Ok"}, // last: it puts the brick's program into the editor
    };
    WorstStall worst;
    for (auto _ : state) {
        ThreadedWindow w("link-time = 1000\n[brick onyx2]\ntype = onyx2\n[port KIVOTOWER1]\n",
                         "USB=KIVOTOWER1\n",
                         "program Hello {\n    main {\n        sound 1\n    }\n}\n");
        if (!w.opened()) {
            state.SkipWithError("the window did not open its port");
            return;
        }
        double iterationMs = 0;
        for (const auto& [id, ending] : commands) {
            if (id == ui::IdOpenPort) {
                // Open is timed on a closed port.
                w.click(ui::IdClosePort);
                w.waitFor([&] { return w.status().startsWith(QStringLiteral("Closed")); });
            }
            w.letItPaint();
            const QString end = QString::fromLatin1(ending);
            const LoopStall stall =
                MeasureLoopStall([&] { w.click(id); },
                                 [&] { return !w.busy() && w.status().startsWith(end); }, 60000);
            if (!stall.finished) {
                state.SkipWithError(
                    qPrintable(QStringLiteral("%1 did not end: %2").arg(end, w.status())));
                return;
            }
            worst.add(stall);
            iterationMs = std::max(iterationMs, stall.wallMs);
        }
        state.SetIterationTime(iterationMs / 1e3);
    }
    worst.report(state);
}

void BM_ReadEditorText(benchmark::State& state)
{
    Window w;
    if (!w.create()) {
        state.SkipWithError("the window did not open its port");
        return;
    }
    const std::string text = ScriptLines(kEditorBytes);
    qobject_cast<QPlainTextEdit*>(w.control(ui::IdEditor))
        ->setPlainText(QString::fromStdString(text));
    for (auto _ : state) {
        std::unique_ptr<char[]> read = w.dialog.ReadEditorText();
        benchmark::DoNotOptimize(read.get());
        if (std::strlen(read.get()) != text.size()) {
            state.SkipWithError("the editor's text did not come back whole");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    w.settle();
}

// --- costs at 1x, 4x and 16x a base size -------------------------------------------------
// Each benchmark's argument is the multiple of the base; run-all.sh compares the cost per byte
// at 16x with the one at 1x. Open and Save go through the dialog's own steps: the file read
// into the editor and the window's layout and paint of it; the editor read and the file
// written.

// A megabyte: from here on every size is held the same way (see KeepLargeBlocksMapped), so
// the figures compare the work and not the allocator's two ways.
constexpr std::size_t kBaseBytes = 1 << 20;

// A linear-cost row: the window with its port open and a script of the row's multiple of the
// base; run times the row's work with them; the bytes a second and the size are reported.
template <class Run> void ScaledRow(benchmark::State& state, Run run)
{
    Window w;
    if (!w.create()) {
        state.SkipWithError("the window did not open its port");
        return;
    }
    const std::string text = ScriptLines(kBaseBytes * std::size_t(state.range(0)));
    run(w, text);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
    w.settle();
}

void BM_OpenScaled(benchmark::State& state)
{
    ScaledRow(state, [&state](Window& w, const std::string& text) {
        const std::string path = w.folder.write("scaled.onyx2", text);
        for (auto _ : state) {
            w.dialog.OpenScriptFile(path.c_str());
            QCoreApplication::processEvents();
        }
        if (std::strcmp(w.dialog.currentFile(), path.c_str()) != 0)
            state.SkipWithError("the file did not open");
    });
}

void BM_SaveScaled(benchmark::State& state)
{
    ScaledRow(state, [&state](Window& w, const std::string& text) {
        w.dialog.OpenScriptFile(w.folder.write("scaled.onyx2", text).c_str());
        for (auto _ : state)
            w.dialog.OnFileSave();
    });
}

void BM_ReadEditorTextScaled(benchmark::State& state)
{
    ScaledRow(state, [&state](Window& w, const std::string& text) {
        qobject_cast<QPlainTextEdit*>(w.control(ui::IdEditor))
            ->setPlainText(QString::fromStdString(text));
        for (auto _ : state) {
            std::unique_ptr<char[]> read = w.dialog.ReadEditorText();
            benchmark::DoNotOptimize(read.get());
        }
    });
}

void BM_ReadEditorTextBaselineCopy(benchmark::State& state)
{
    const std::string text = ScriptLines(kEditorBytes);
    for (auto _ : state) {
        // A new buffer with the terminator, as ReadEditorText hands out.
        std::unique_ptr<char[]> copy(new char[text.size() + 1]);
        std::memcpy(copy.get(), text.c_str(), text.size() + 1);
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

} // namespace

BENCHMARK(BM_DownloadLongestStall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SlowCommandsLongestStall)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReadEditorTextBaselineCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEditorText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEditorTextScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Open and Save keep the recent files in the state folder: a scratch one, not the user's.
    char state[] = "/tmp/harbor-bench-state-XXXXXX";
    if (mkdtemp(state) != nullptr) {
        setenv("XDG_STATE_HOME", state, 1);
    }
    // The allocator's bounds as harbor sets them.
    ui::KeepLargeBlocksMapped();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    return 0;
}
