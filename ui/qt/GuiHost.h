// The windowed host, when this build has one: what the program puts together for its window.
#pragma once

#include <memory>

#include "troubleshooter/HelpViewer.h"
#include "window/Window.h"

namespace ui {

struct GuiHost {
    // Null when this build has no window.
    std::unique_ptr<WindowHost> host;
    // The help window that host shows, owned by it; the program hands it to its dialog.
    HelpViewer* helpViewer = nullptr;
};

// Makes the toolkit's application object (which may take its own options out of argv) and
// the host around it.
GuiHost CreateGuiHost(int& argc, char** argv);

} // namespace ui
