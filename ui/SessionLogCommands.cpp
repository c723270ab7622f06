// Save Session Log and the facts the session's record names in its header.
#include <string>

#include "platform/SystemInfo.h"
#include "session/BrickSession.h"
#include "ui/TestClientDialog.h"

namespace ui {

using troubleshooter::HelpViewer;

using window::FileDialogRequest;
using window::FileFilter;

namespace {

// Shown as the caption of the message box that reports a failed write.
constexpr const char* kSaveLogCaption = "Save Session Log";
constexpr FileFilter kLogFilters[] = {{"Log Files", "*.log"}, {"All Files", "*.*"}};

} // namespace

void TestClientDialog::SetHelpViewer(HelpViewer* viewer)
{
    helpViewer_ = viewer;
    // The wrapper pairs the viewer with record_ and is rebuilt on every call; reset deletes the
    // previous wrapper, and a null viewer leaves both members null.
    recordedViewer_.reset(viewer != nullptr ? new RecordingHelpViewer(*viewer, record_) : nullptr);
}

void TestClientDialog::RecordStartFacts(const char* settingsPath)
{
    // The library gives no version text through its entry points; its path says which one.
    record_.SetFact("Library", session_ != nullptr ? session_->libraryPath() : std::string());
    // Starts empty; RecordPort later overwrites it with the port and brick text.
    record_.SetFact("Port", "");
    record_.SetFact("Settings", settingsPath != nullptr ? settingsPath : "");
    platform::HostSystemInfo system;
    platform::KernelRecord kernel;
    std::string line;
    // If the kernel record cannot be read, the System fact is stored as an empty string; otherwise
    // it reads as name, release and machine joined by single spaces.
    if (system.KernelRecordOf(&kernel)) {
        line = std::string(kernel.name) + " " + kernel.release + " " + kernel.machine;
    }
    record_.SetFact("System", line);
}

void TestClientDialog::RecordPort(const char* portAndBrick)
{
    record_.SetFact("Port", portAndBrick != nullptr ? portAndBrick : "");
}

void TestClientDialog::OnSaveSessionLog()
{
    // The suggested name; the chosen path comes back in this same buffer, of at most sizeof path
    // bytes, and Save then writes to it.
    char path[kPathSize] = "session.log";
    FileDialogRequest request;
    request.owner = handle();
    request.filters = kLogFilters;
    // Two, the number of entries in kLogFilters.
    request.filterCount = 2;
    request.path = path;
    request.size = sizeof path;
    // A cancelled dialog writes nothing and shows nothing.
    if (!host_.ChooseSaveFile(request)) {
        return;
    }
    std::string error;
    // On failure the message names the path and adds the error text that Save filled in.
    if (!record_.Save(path, error)) {
        const std::string text =
            "The session log could not be written to " + std::string(path) + ": " + error + ".";
        host_.ShowMessage(handle(), text.c_str(), kSaveLogCaption);
    }
}

} // namespace ui
