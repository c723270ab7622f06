// The windowed host, when this build has one: what the program puts together for its window.
#pragma once

#include <functional>
#include <memory>

#include "troubleshooter/HelpViewer.h"
#include "window/Window.h"

namespace session {
class SessionRecord;
} // namespace session

namespace ui {

struct GuiHost {
    // Null when this build has no window.
    std::unique_ptr<window::WindowHost> host;
    // The help window that host shows, owned by it; the program hands it to its dialog.
    troubleshooter::HelpViewer* helpViewer = nullptr;
};

// Makes the toolkit's application object (which may take its own options out of argv) and
// the host around it. record is the session record its window shows and adds commands to.
GuiHost CreateGuiHost(int& argc, char** argv, session::SessionRecord& record);

// What the dialog's thread runs: the dialog and its session, from construction to
// destruction, with the window host that thread sees and the help viewer for its dialog.
using DialogMain =
    std::function<int(window::WindowHost& host, troubleshooter::HelpViewer& helpViewer)>;

// Runs dialogMain on a thread of its own, so that the window never waits on the library,
// while this thread answers its window calls through guiHost (made by CreateGuiHost);
// returns what dialogMain returned.
int RunBesideGui(window::WindowHost& guiHost, const DialogMain& dialogMain);

} // namespace ui
