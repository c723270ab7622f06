// For the start-up baselines: says "shown" and ends the program once the window has been
// painted the first time, as harbor's hook does with its window. A zero timer queued right
// after show() is not enough: it may run before the window's expose and first paint, and
// the program then ends with a window that was never painted.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class ShownAfterPaint final : public QObject {
public:
    explicit ShownAfterPaint(QWidget& window) : window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Queued behind the rest of this paint: the children are painted in the same pass.
            QTimer::singleShot(0, &window_, [this] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                window_.close();
                QApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool painted_ = false;
};
