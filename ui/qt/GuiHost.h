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

// Has blocks of a megabyte and more (a script of megabytes as bytes, as text, in the editor)
// come from mappings of their own, which go back to the system when freed. Left to itself, the
// allocator raises that bound to the largest block freed so far, and a text that grows after
// that moves about in the heap, whose freed room stays with the process. CreateGuiHost calls
// it; benchmarks of the window call it to measure the same.
void KeepLargeBlocksMapped();

// Runs dialogMain on a thread of its own, so that the window never waits on the library,
// while this thread answers its window calls through guiHost (made by CreateGuiHost);
// returns what dialogMain returned.
int RunBesideGui(window::WindowHost& guiHost, const DialogMain& dialogMain);

} // namespace ui
