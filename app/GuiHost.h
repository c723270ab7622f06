// The windowed host, when this build has one.
#pragma once

#include <functional>
#include <memory>

#include "ui/Window.h"

class HelpViewer;

namespace app {

// Makes the toolkit's application object (which may take its own options out of argv) and
// the host around it; null when this build has no window.
std::unique_ptr<ui::WindowHost> CreateGuiHost(int& argc, char** argv);

// What the dialog's thread runs: the dialog and its session, from construction to
// destruction, with the window host that thread sees and the help viewer for its dialog.
using DialogMain = std::function<int(ui::WindowHost& host, HelpViewer& helpViewer)>;

// Runs dialogMain on a thread of its own, so that the window never waits on the library,
// while this thread answers its window calls through guiHost (made by CreateGuiHost);
// returns what dialogMain returned.
int RunBesideGui(ui::WindowHost& guiHost, const DialogMain& dialogMain);

} // namespace app
