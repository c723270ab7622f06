#include "ui/qt/ProgressBeside.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QWidget>

namespace ui {

namespace {

// The time left as a person reads it: "0:07", "12:30".
QString Duration(qint64 ms)
{
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

class Bar final : public QProgressBar {
public:
    Bar(QWidget* control)
        : QProgressBar(control->parentWidget()), control_(control),
          controlRect_(control->geometry())
    {
        setObjectName(control->objectName() + QStringLiteral("Progress"));
        // A third of the control's width, at least what the bar's text needs.
        const int width =
            qMax(controlRect_.width() / 3,
                 fontMetrics().horizontalAdvance(QStringLiteral("100% - 00:00 left")) + 16);
        const int gap = 4;
        const int height = qMin(sizeHint().height(), controlRect_.height());
        control->resize(controlRect_.width() - width - gap, controlRect_.height());
        setGeometry(controlRect_.right() + 1 - width,
                    controlRect_.top() + (controlRect_.height() - height) / 2, width, height);
        setTextVisible(true);
        clock_.start();
        show();
    }

    ~Bar() override
    {
        if (control_ != nullptr) {
            control_->setGeometry(controlRect_);
        }
    }

    void Update(std::int32_t done, std::int32_t total)
    {
        // A progress bar repaints itself at once when its text changes; reports that come in
        // a burst (a fast link sends hundreds between two turns of the loop) would keep the
        // window from anything else meanwhile. Painted once, on the loop's next turn.
        setUpdatesEnabled(false);
        setRange(0, total);
        setValue(qBound(0, int(done), int(total)));
        if (value() <= 0) {
            setFormat(QStringLiteral("%p%"));
        } else {
            // The pace so far carries on.
            const qint64 elapsed = clock_.elapsed();
            const qint64 left = elapsed * (total - value()) / value();
            setFormat(QStringLiteral("%p% - %1 left").arg(Duration(left)));
        }
        setUpdatesEnabled(true);
    }

    static Bar* Of(QWidget* control)
    {
        if (control->parentWidget() == nullptr) {
            return nullptr;
        }
        return control->parentWidget()->findChild<Bar*>(
            control->objectName() + QStringLiteral("Progress"), Qt::FindDirectChildrenOnly);
    }

private:
    QWidget* control_;
    QRect controlRect_;
    QElapsedTimer clock_;
};

} // namespace

void ShowProgressBeside(QWidget* control, std::int32_t done, std::int32_t total)
{
    if (control == nullptr || control->parentWidget() == nullptr) {
        return;
    }
    Bar* bar = Bar::Of(control);
    if (total <= 0) {
        delete bar;
        return;
    }
    if (bar == nullptr) {
        bar = new Bar(control);
    }
    bar->Update(done, total);
}

} // namespace ui
