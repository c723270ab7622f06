// A build without the Qt host: there is no window to make.
#include "ui/qt/GuiHost.h"

namespace ui {

GuiHost CreateGuiHost(int& argc, char** argv)
{
    return {};
}

} // namespace ui
