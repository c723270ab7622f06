// The dialog and its session on a thread of their own beside the GUI thread: the body runs
// there with a CrossThreadHost, while the GUI thread keeps the window painted, movable and
// closable and answers the body's window calls.
//
// Threads: made, waited for and destroyed on the GUI thread.
#pragma once

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "ui/qt/CrossThreadHost.h"

namespace troubleshooter {
class HelpViewer;
} // namespace troubleshooter
class QEventLoop;
class QObject;

namespace ui {

class QtHost;

class DialogThread {
public:
    // What runs on the dialog thread: everything that calls the library, from the dialog's
    // construction to its destruction. host is the dialog thread's window host; helpViewer
    // the viewer a dialog of that thread opens its help in. Returns the exit code.
    using Body =
        std::function<int(window::WindowHost& host, troubleshooter::HelpViewer& helpViewer)>;

    // Starts body at once. gui is the Qt host of this (the GUI) thread.
    DialogThread(QtHost& gui, Body body);
    // Waits for the body, as Wait does.
    ~DialogThread();

    DialogThread(const DialogThread&) = delete;
    DialogThread& operator=(const DialogThread&) = delete;

    // Runs the GUI thread's events until the body has returned; returns its result.
    int Wait();
    // Whether the body has returned.
    bool Finished() const { return finished_.load(); }
    CrossThreadHost& host() { return *host_; }

private:
    std::unique_ptr<CrossThreadHost> host_;
    // Receives the end of the body on the GUI thread.
    std::unique_ptr<QObject> receiver_;
    QPointer<QEventLoop> waiting_;
    std::atomic<bool> finished_{false};
    int result_ = 0;
    std::thread thread_;
};

} // namespace ui
