// A build without the Qt host: there is no window to make.
#include "app/GuiHost.h"

namespace app {

std::unique_ptr<ui::WindowHost> CreateGuiHost(int& argc, char** argv)
{
    return nullptr;
}

int RunBesideGui(ui::WindowHost& guiHost, const DialogMain& dialogMain)
{
    return 1;
}

} // namespace app
