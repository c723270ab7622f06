#include "ui/qt/DialogThread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include "ui/qt/QtHost.h"

namespace ui {

DialogThread::DialogThread(QtHost& gui, Body body)
    : host_(std::make_unique<CrossThreadHost>(gui)), receiver_(std::make_unique<QObject>())
{
    QObject* receiver = receiver_.get();
    thread_ = std::thread([this, receiver, body = std::move(body)] {
        result_ = body(*host_, host_->helpViewer());
        finished_.store(true);
        // Wakes Wait; the receiver lives until the thread has been joined.
        QMetaObject::invokeMethod(
            receiver,
            [this] {
                if (!waiting_.isNull()) {
                    waiting_->quit();
                }
            },
            Qt::QueuedConnection);
    });
}

DialogThread::~DialogThread()
{
    Wait();
}

int DialogThread::Wait()
{
    if (thread_.joinable()) {
        // The body's window calls are answered meanwhile: the GUI thread never blocks on it.
        while (!finished_.load()) {
            QEventLoop loop;
            waiting_ = &loop;
            if (!finished_.load()) {
                loop.exec();
            }
            waiting_.clear();
        }
        thread_.join();
    }
    return result_;
}

} // namespace ui
