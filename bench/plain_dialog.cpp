// The second start-up baseline: a plain Qt Widgets program that builds the controls and menus
// of Harbor's window by hand, without any of Harbor's code: a main window with five menus, the
// script editor in a fixed-pitch font, the read-only status box, two drop-down lists, frames,
// check boxes, radio buttons, push buttons and edit lines at the same places. Started as harbor
// is, it says "shown" once the window has been shown and painted, then ends.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ShownAfterPaint.h"

namespace {

// The kinds of control a Spec can name; the switch in main turns each kind into one Qt widget
// class.
enum Kind { Label, Group, Edit, Text, Status, List, Check, Radio, Button };

// One control of the window: its kind, its caption, and its place and size in dialog units. A
// hidden control is still built and placed, and only then hidden.
struct Spec {
    Kind kind;
    const char* caption;
    int x, y, width, height;
    bool hidden;
};

// Harbor's window in dialog units, a 372 by 289 frame.
constexpr Spec kControls[] = {
    {Text, "", 7, 7, 262, 150, false},
    {Label, "Brick:", 277, 9, 28, 8, false},
    {List, "", 307, 7, 58, 60, false},
    {Label, "Source:", 277, 26, 28, 8, false},
    {List, "", 307, 24, 58, 60, false},
    {Group, "Download", 277, 42, 88, 36, false},
    {Check, "Auto Clear", 283, 52, 76, 10, false},
    {Check, "Auto Run", 283, 64, 76, 10, false},
    {Group, "Range", 277, 82, 88, 48, false},
    {Radio, "Short", 283, 92, 76, 10, false},
    {Radio, "Medium", 283, 104, 76, 10, false},
    {Radio, "Long", 283, 116, 76, 10, false},
    {Check, "Receive", 283, 136, 76, 10, true},
    {Button, "Open", 7, 164, 50, 14, false},
    {Button, "Close", 60, 164, 50, 14, false},
    {Button, "Test", 113, 164, 50, 14, false},
    {Button, "Statistics", 166, 164, 50, 14, false},
    {Button, "Info", 219, 164, 50, 14, false},
    {Button, "Validate", 7, 182, 50, 14, false},
    {Button, "Execute", 60, 182, 50, 14, false},
    {Button, "Download", 113, 182, 50, 14, false},
    {Button, "Async", 166, 182, 50, 14, true},
    {Button, "Upload", 219, 182, 50, 14, true},
    {Button, "Download File", 7, 200, 50, 14, false},
    {Edit, "", 60, 200, 209, 14, false},
    {Button, "New Firmware", 7, 218, 50, 14, false},
    {Edit, "", 60, 218, 209, 14, false},
    {Button, "Stress", 277, 200, 40, 14, true},
    {Edit, "", 320, 200, 45, 14, true},
    {Status, "", 7, 238, 358, 44, false},
};

// Each row is a menu title followed by at most five item captions, padded with nullptr. The loop
// in main stops at the first nullptr or after the sixth entry. An ampersand marks the letter of
// each mnemonic.
const char* const kMenus[][7] = {
    {"&File", "&New", "&Open...", "&Save", "Save &As...", "E&xit", nullptr},
    {"&Port", "&Open", "&Test", "&Statistics", "&Close", nullptr, nullptr},
    {"&Script", "&Validate", "&Execute", "Execute &Async", "&Download", nullptr, nullptr},
    {"S&pecial", "&Info", "&Upload", "&Stress", "Download &Firmware", "&Macro To CSV", nullptr},
    {"&Help", "About", nullptr, nullptr, nullptr, nullptr, nullptr},
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessel Test Client"));
    QFont font = QApplication::font();
    font.setPointSize(8);
    window.setFont(font);
    const QFontMetrics metrics(font);
    // The horizontal dialog base unit is the mean width of the 52 letters, rounded: the advance of
    // the whole string over 26, plus one, halved. For an advance of 312 pixels, 312/26 = 12 and
    // (12+1)/2 = 6. qMax keeps it at least 1.
    const int baseX = qMax(1, (metrics.horizontalAdvance(QStringLiteral(
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                                   26 +
                               1) /
                                  2);
    // The vertical base unit is the font's line height, kept at least 1.
    const int baseY = qMax(1, metrics.height());
    // Four horizontal units make baseX pixels and eight vertical units make baseY pixels, both
    // rounded to nearest. With baseX 6, the 372-unit width gives (372*6+2)/4 = 558 pixels.
    auto px = [&](int units) { return (units * baseX + 2) / 4; };
    auto py = [&](int units) { return (units * baseY + 4) / 8; };

    // Menus appear in the order of kMenus, and so do the items within each menu.
    for (const auto& menu : kMenus) {
        QMenu* added = window.menuBar()->addMenu(QString::fromUtf8(menu[0]));
        for (int i = 1; i < 7 && menu[i] != nullptr; ++i)
            added->addAction(QString::fromUtf8(menu[i]));
    }
    // The client area is fixed to the 372 by 289 unit frame, so the window's final size follows
    // from the font's metrics.
    auto* client = new QWidget(&window);
    client->setFixedSize(px(372), py(289));
    window.setCentralWidget(client);
    for (const Spec& spec : kControls) {
        const QString caption = QString::fromUtf8(spec.caption);
        QWidget* widget = nullptr;
        // Each height comes from the table, except for drop-down lists. A list replaces its 60
        // units with the height of its own size hint.
        int height = py(spec.height);
        switch (spec.kind) {
        case Label:
            widget = new QLabel(caption, client);
            break;
        case Group:
            widget = new QGroupBox(caption, client);
            break;
        case Edit:
            widget = new QLineEdit(client);
            break;
        case Text: {
            auto* edit = new QPlainTextEdit(client);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            widget = edit;
            break;
        }
        case Status: {
            auto* edit = new QPlainTextEdit(client);
            edit->setReadOnly(true);
            widget = edit;
            break;
        }
        case List: {
            auto* list = new QComboBox(client);
            // The two lists are told apart by their top edge: the one above 20 units gets the
            // brick names, and the other gets the source kinds.
            list->addItems(spec.y < 20 ? QStringList{"Rover", "Onyx2"}
                                       : QStringList{"Script", "Opal", "RAW", "BIN"});
            height = list->sizeHint().height();
            widget = list;
            break;
        }
        case Check:
            widget = new QCheckBox(caption, client);
            break;
        case Radio:
            widget = new QRadioButton(caption, client);
            break;
        case Button:
            widget = new QPushButton(caption, client);
            break;
        }
        // Controls are placed by absolute geometry with no layout. Each widget is a child of
        // client, so Qt deletes it along with the window.
        widget->setGeometry(px(spec.x), py(spec.y), px(spec.width), height);
        if (spec.hidden)
            widget->hide();
    }
    // This runs after every menu and control is added, so the fixed size covers the menu bar as
    // well as the client area, and the window cannot be resized.
    window.setFixedSize(window.sizeHint());
    // Made before show(), so the window is watched from its first showing on.
    ShownAfterPaint shown(window);
    window.show();
    return application.exec();
}
