#include "ui/qt/DialogWindow.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include "ui/qt/SoftBreakEdit.h"
#include "window/Window.h"

namespace ui {

using window::ControlKind;

using window::ControlSpec;
using window::DialogTemplate;
using window::kIdCancel;
using window::kNoControlId;
using window::MenuItemSpec;
using window::MenuSpec;
using window::StyleDisabled;
using window::StyleGroupStart;
using window::StyleHidden;
using window::StyleHScroll;
using window::StyleReadOnly;
using window::StyleVScroll;

namespace {

// The dialog font's average character width, as the dialog base unit is measured.
int AverageCharWidth(const QFontMetrics& metrics)
{
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
}

// True when narrow and wide characters take the same room, which is what lines up a script's
// columns; a font's fixed-pitch flag is not enough, since some monospaced fonts do not set it.
bool SameAdvances(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('i'));
    for (const QChar c : {QLatin1Char('W'), QLatin1Char('0'), QLatin1Char(' ')}) {
        if (qAbs(metrics.horizontalAdvance(c) - width) > 0.01) {
            return false;
        }
    }
    return width > 0;
}

// Moves a group box's controls below its title, where the style's frame begins, and makes the
// box tall enough for them: the template's offsets assume a title drawn on the frame line.
void FitIntoFrame(QGroupBox* box)
{
    const QList<QWidget*> children = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.isEmpty()) {
        return;
    }
    const QRect inside = box->contentsRect();
    int top = children.first()->y();
    for (const QWidget* child : children) {
        top = qMin(top, child->y());
    }
    const int shift = qMax(0, inside.top() - top);
    int bottom = 0;
    for (QWidget* child : children) {
        child->move(child->x(), child->y() + shift);
        bottom = qMax(bottom, child->geometry().bottom());
    }
    if (bottom > inside.bottom()) {
        box->resize(box->width(), box->height() + bottom - inside.bottom());
    }
}

} // namespace

QFont MonospacedFont(const QFont& preferred)
{
    if (SameAdvances(preferred)) {
        return preferred;
    }
    QFont hinted = preferred;
    hinted.setFamily(QStringLiteral("monospace"));
    hinted.setStyleHint(QFont::TypeWriter);
    hinted.setFixedPitch(true);
    if (SameAdvances(hinted)) {
        return hinted;
    }
    for (const QString& family : QFontDatabase::families()) {
        QFont candidate = preferred;
        candidate.setFamily(family);
        if (QFontDatabase::isFixedPitch(family) && SameAdvances(candidate)) {
            return candidate;
        }
    }
    // No font of the system is monospaced: the preferred one is the best there is.
    return preferred;
}

DialogWindow::DialogWindow(const DialogTemplate& layout)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setTitle(QString::fromUtf8(layout.caption ? layout.caption : ""));

    // The template's point size with the system's own family: the template's face is a
    // Windows one, and the dialog units follow whatever font is used.
    QFont dialogFont = QApplication::font();
    if (layout.fontPoints > 0) {
        dialogFont.setPointSize(layout.fontPoints);
    }
    setFont(dialogFont);
    const QFontMetrics metrics(dialogFont);
    baseX_ = qMax(1, AverageCharWidth(metrics));
    baseY_ = qMax(1, metrics.height());

    buildMenus(layout);

    auto* client = new QWidget(this);
    client->setFixedSize(pixelsX(layout.width), pixelsY(layout.height));
    setCentralWidget(client);
    // A control whose rectangle lies inside a group box's goes into that box, as it sits in
    // its frame on the template.
    struct Frame {
        QGroupBox* box;
        QRect units;
    };
    QList<Frame> frames;
    for (int i = 0; i < layout.controlCount; ++i) {
        const ControlSpec& spec = layout.controls[i];
        const QRect units(spec.x, spec.y, spec.width, spec.height);
        QGroupBox* frame = nullptr;
        for (const Frame& candidate : frames) {
            if (spec.kind != ControlKind::GroupBox && candidate.units.contains(units)) {
                frame = candidate.box;
            }
        }
        QWidget* widget = makeControl(spec, frame != nullptr ? frame : client);
        if (frame != nullptr) {
            widget->move(widget->pos() - frame->pos());
        }
        if (spec.kind == ControlKind::GroupBox) {
            frames.append({static_cast<QGroupBox*>(widget), units});
        }
    }
    for (const Frame& frame : frames) {
        FitIntoFrame(frame.box);
    }
    // Not resizable, as the dialog frame is not.
    setFixedSize(sizeHint());
}

void DialogWindow::setTitle(const QString& title)
{
    // "[*]" is where Qt puts the modified mark; one written in the title itself is doubled so
    // that it shows as written.
    QString text = title;
    text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(text + QLatin1String("[*]"));
}

QString DialogWindow::title() const
{
    QString text = windowTitle();
    if (text.endsWith(QLatin1String("[*]"))) {
        text.chop(3);
    }
    return text.replace(QLatin1String("[*][*]"), QLatin1String("[*]"));
}

int DialogWindow::pixelsX(int units) const
{
    return (units * baseX_ + 2) / 4;
}

int DialogWindow::pixelsY(int units) const
{
    return (units * baseY_ + 4) / 8;
}

// Long: one case per control kind of the dialog template, each making its widget.
QWidget* DialogWindow::makeControl(const ControlSpec& spec, QWidget* parent)
{
    const QString caption = QString::fromUtf8(spec.caption ? spec.caption : "");
    const int id = spec.id;
    QWidget* widget = nullptr;
    int height = pixelsY(spec.height);

    switch (spec.kind) {
    case ControlKind::Label:
        widget = new QLabel(caption, parent);
        break;
    case ControlKind::GroupBox:
        // The host style draws its title on the frame's top line, as the template does.
        widget = new QGroupBox(caption, parent);
        break;
    case ControlKind::Edit:
        widget = new QLineEdit(parent);
        break;
    case ControlKind::MultiEdit: {
        auto* edit = new SoftBreakEdit(parent);
        edit->setReadOnly((spec.style & StyleReadOnly) != 0);
        const bool horizontal = (spec.style & StyleHScroll) != 0;
        // Without a horizontal scroll bar the lines wrap at the edge, as a multi-line edit
        // control wraps them.
        edit->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy((spec.style & StyleVScroll) != 0 ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
        if (!edit->isReadOnly()) {
            // The script editor: a script lines up in columns.
            edit->setFont(MonospacedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
            edit->setTabStopDistance(4 * QFontMetricsF(edit->font()).horizontalAdvance(' '));
            // Tab moves on to the next control, as in a dialog; Ctrl+Tab types a tab.
            edit->setTabChangesFocus(true);
            edit->installEventFilter(this);
            // An edited script is marked the desktop's way, beside the title.
            connect(edit->document(), &QTextDocument::modificationChanged, this,
                    &QWidget::setWindowModified);
        }
        widget = edit;
        break;
    }
    case ControlKind::DropList: {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        // The template's height is that of the dropped list; the closed box is one line.
        height = list->sizeHint().height();
        widget = list;
        break;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(caption, parent);
        connect(box, &QCheckBox::clicked, this, [this, id] { emit commandIssued(id); });
        widget = box;
        break;
    }
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(caption, parent);
        // A group runs from a group start to the next one; a button in a group unchecks
        // the others of its group and no one else.
        if (radioGroup_ == nullptr || (spec.style & StyleGroupStart) != 0) {
            radioGroup_ = new QButtonGroup(this);
            radioGroup_->setExclusive(true);
        }
        radioGroup_->addButton(radio);
        connect(radio, &QRadioButton::clicked, this, [this, id] { emit commandIssued(id); });
        widget = radio;
        break;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(caption, parent);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id] { emit commandIssued(id); });
        widget = button;
        break;
    }
    }

    widget->setGeometry(pixelsX(spec.x), pixelsY(spec.y), pixelsX(spec.width), height);
    if ((spec.style & StyleDisabled) != 0) {
        widget->setEnabled(false);
    }
    if ((spec.style & StyleHidden) != 0) {
        widget->hide();
    }
    if (id != kNoControlId) {
        widget->setObjectName(QStringLiteral("control%1").arg(id));
        widget->setProperty("controlId", id);
        controls_.insert(id, widget);
        kinds_.insert(id, spec.kind);
    } else {
        // Labels and frames take no focus and stay behind the controls they frame.
        widget->setFocusPolicy(Qt::NoFocus);
        widget->lower();
    }
    return widget;
}

void DialogWindow::buildMenus(const DialogTemplate& layout)
{
    QMenuBar* bar = menuBar();
    for (int m = 0; m < layout.menuCount; ++m) {
        const MenuSpec& spec = layout.menus[m];
        QMenu* menu = bar->addMenu(QString::fromUtf8(spec.caption ? spec.caption : ""));
        for (int i = 0; i < spec.itemCount; ++i) {
            const MenuItemSpec& item = spec.items[i];
            if (item.caption == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            const int id = item.id;
            action->setObjectName(QStringLiteral("menu%1").arg(id));
            action->setProperty("commandId", id);
            // A greyed item is still wired: enabled again, it sends its command.
            action->setEnabled(!item.greyed);
            if (item.shortcut != nullptr) {
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            }
            connect(action, &QAction::triggered, this, [this, id] { emit commandIssued(id); });
            if (!actions_.contains(id)) {
                actions_.insert(id, action);
            }
        }
    }
}

void DialogWindow::setRecentFiles(int beforeId, int firstId, const QStringList& files)
{
    // Taken out at once, deleted later: the entry chosen may be the one whose signal runs.
    for (QAction* old : std::as_const(recentActions_)) {
        actions_.remove(old->property("commandId").toInt());
        if (auto* menu = qobject_cast<QMenu*>(old->parent())) {
            menu->removeAction(old);
        }
        old->deleteLater();
    }
    recentActions_.clear();
    QAction* before = menuAction(beforeId);
    auto* menu = before != nullptr ? qobject_cast<QMenu*>(before->parent()) : nullptr;
    if (menu == nullptr || files.isEmpty()) {
        return;
    }
    // In front of the separator that leads to beforeId, when there is one.
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(before);
    if (at > 0 && items[at - 1]->isSeparator()) {
        before = items[at - 1];
    }
    recentActions_ << menu->insertSeparator(before);
    for (int i = 0; i < files.size(); ++i) {
        const int id = firstId + i;
        // The number is the access key; an & in a file name is shown, not taken as one.
        QString caption = files[i];
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption), menu);
        action->setObjectName(QStringLiteral("menu%1").arg(id));
        action->setProperty("commandId", id);
        connect(action, &QAction::triggered, this, [this, id] { emit commandIssued(id); });
        menu->insertAction(before, action);
        actions_.insert(id, action);
        recentActions_ << action;
    }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the script editor is watched. Ctrl+Tab is claimed before any shortcut can take
    // it, then typed as a tab.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = qobject_cast<QPlainTextEdit*>(watched);
        if (edit != nullptr && key->key() == Qt::Key_Tab &&
            key->modifiers() == Qt::ControlModifier) {
            if (event->type() == QEvent::KeyPress) {
                edit->insertPlainText(QStringLiteral("\t"));
            }
            event->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    if (closeAllowed_) {
        event->accept();
        return;
    }
    event->ignore();
    emit commandIssued(kIdCancel);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit commandIssued(kIdCancel);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace ui
