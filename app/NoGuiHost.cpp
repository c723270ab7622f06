// A build without the Qt host: there is no window to make.
#include "ui/qt/GuiHost.h"

namespace ui {

using session::SessionRecord;

using window::WindowHost;

GuiHost CreateGuiHost(int& argc, char** argv, SessionRecord& record)
{
    return {};
}

int RunBesideGui(WindowHost& guiHost, const DialogMain& dialogMain)
{
    return 1;
}

} // namespace ui
