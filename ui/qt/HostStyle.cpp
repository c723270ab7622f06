#include "ui/qt/HostStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QStyleOptionGroupBox>

namespace ui {

namespace {

// Stands for one of the base style's icons and asks for it only when it is needed.
class DeferredIconEngine final : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which)
        : style_(style), which_(which)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    // Asking whether the icon is null must not load it: a button asks when it is given one.
    bool isNull() override { return false; }

    QString key() const override { return QStringLiteral("HarborDeferredIcon"); }

    QIconEngine* clone() const override { return new DeferredIconEngine(style_, which_); }

private:
    const QIcon& icon()
    {
        if (!loaded_ && style_ != nullptr) {
            loaded_ = true;
            icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<const QStyle> style_; // the proxy owns it; it may change styles
    QStyle::StandardPixmap which_;
    bool loaded_ = false;
    QIcon icon_;
};

// Where a group box's title stands: this far in from the frame's left edge, with this much room
// on either side of the text, where the frame line is left out.
constexpr int kTitleIndent = 6;
constexpr int kTitlePadding = 3;

// The group box this style lays out and draws itself: one without a check box in its title.
const QStyleOptionGroupBox* OwnGroupBox(QStyle::ComplexControl control,
                                        const QStyleOptionComplex* option)
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const bool own = control == QStyle::CC_GroupBox && box != nullptr &&
                     (box->subControls & QStyle::SC_GroupBoxCheckBox) == 0;
    return own ? box : nullptr;
}

} // namespace

HostStyle::HostStyle(const QString& key) : QProxyStyle(key) {}

// The application owns the style it is given; the analyser does not know that.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void HostStyle::Install()
{
    // By name: the application deletes its own style when it is given another.
    QApplication::setStyle(new HostStyle(QApplication::style()->name()));
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

QIcon HostStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                              const QWidget* widget) const
{
    if (which == SP_ToolBarHorizontalExtensionButton ||
        which == SP_ToolBarVerticalExtensionButton) {
        return QIcon(new DeferredIconEngine(baseStyle(), which));
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

QRect HostStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl part, const QWidget* widget) const
{
    const QStyleOptionGroupBox* box = OwnGroupBox(control, option);
    if (box == nullptr) {
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    const QRect& whole = option->rect;
    const int titleHeight = option->fontMetrics.height();
    switch (part) {
    case SC_GroupBoxLabel: {
        const int width = option->fontMetrics.horizontalAdvance(box->text) + 2 * kTitlePadding;
        return {whole.left() + kTitleIndent, whole.top(), width, titleHeight};
    }
    case SC_GroupBoxFrame:
        // The frame's top line runs through the middle of the title.
        return whole.adjusted(0, titleHeight / 2, 0, 0);
    case SC_GroupBoxContents:
        // Inside the frame line, below the title.
        return whole.adjusted(1, titleHeight + 2, -1, -1);
    default:
        return {};
    }
}

void HostStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const
{
    const QStyleOptionGroupBox* box = OwnGroupBox(control, option);
    if (box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
    const QRect title =
        box->text.isEmpty() ? QRect() : subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    // The frame line is left out behind the title.
    painter->setClipRegion(QRegion(option->rect).subtracted(title));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(option->palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->restore();
    if (!title.isEmpty()) {
        proxy()->drawItemText(painter, title.adjusted(kTitlePadding, 0, -kTitlePadding, 0),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              option->palette, (option->state & State_Enabled) != 0, box->text,
                              QPalette::WindowText);
    }
}

} // namespace ui
