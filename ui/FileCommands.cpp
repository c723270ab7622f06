// File commands: New, Open..., Save, Save As...
//
// Script files are plain bytes: the editor's text is written as it stands, with no line-end
// conversion and no terminator, and a file is loaded whole, so a file saved again comes out
// byte for byte as it was read.
#include "ui/TestClientDialog.h"

#include "platform/AtomicFile.h"
#include "platform/Profile.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace ui {

using window::FileDialogRequest;
using window::FileFilter;

namespace {

// The first entry is preselected.
constexpr FileFilter kScriptFilters[] = {
    {"Onyx2 Files", "*.onyx2"},
    {"Text files", "*.txt"},
    {"All files", "*.*"},
};
constexpr int kScriptFilterCount = static_cast<int>(sizeof kScriptFilters / sizeof *kScriptFilters);

constexpr const char* kDefaultPattern = "*.onyx2";

// The file dialogs get more room than a current file name can hold, so that a longer
// choice is seen and refused instead of being cut to a different, shorter path that a later
// Save would then write.
constexpr std::uint32_t kChoiceSize = 4 * kPathSize;

// The recent files' state: one path a line, most recent first.
constexpr const char* kRecentFilesName = "recent-files";
// Read no further than the list can reach; the rest of a longer file is not ours.
constexpr std::size_t kRecentFilesBound = kRecentFileCount * kPathSize;

} // namespace

void TestClientDialog::OnFileNew()
{
    if (!SaveChangesFirst()) {
        return;
    }
    host_.SetControlText(handle(), IdEditor, "");
    SetCurrentFile("");
    UpdateTitle();
}

bool TestClientDialog::ChooseScriptFile(bool save, char* path, std::uint32_t size)
{
    FileDialogRequest request;
    request.owner = handle();
    request.filters = kScriptFilters;
    request.filterCount = kScriptFilterCount;
    request.path = path;
    request.size = size;
    if (!(save ? host_.ChooseSaveFile(request) : host_.ChooseOpenFile(request))) {
        return false;
    }
    path[size - 1] = '\0';
    if (std::strlen(path) >= kPathSize) {
        ShowFailureF("File name too long: %s", path);
        return false;
    }
    return true;
}

void TestClientDialog::OnFileOpen()
{
    if (!SaveChangesFirst()) {
        return;
    }
    char path[kChoiceSize];
    std::snprintf(path, sizeof path, "%s", kDefaultPattern);
    if (!ChooseScriptFile(false, path, sizeof path)) {
        return;
    }
    OpenScriptFile(path);
}

void TestClientDialog::OpenScriptFile(const char* path)
{
    if (LoadScriptFile(path)) {
        SetCurrentFile(path);
        RememberRecentFile(path);
    }
    UpdateTitle();
}

void TestClientDialog::OnRecentFile(int index)
{
    if (index < 0 || index >= static_cast<int>(recentFiles_.size())) {
        return;
    }
    if (!SaveChangesFirst()) {
        return;
    }
    // A copy: opening it puts it first and so moves the entries.
    const std::string path = recentFiles_[static_cast<std::size_t>(index)];
    OpenScriptFile(path.c_str());
}

void TestClientDialog::LoadRecentFiles()
{
    recentFiles_.clear();
    const std::string state = platform::ResolveStatePath(kRecentFilesName);
    if (!state.empty()) {
        if (std::FILE* file = platform::OpenRegularFile(state.c_str())) {
            std::string text(kRecentFilesBound, '\0');
            text.resize(std::fread(text.data(), 1, text.size(), file));
            std::fclose(file);
            std::size_t start = 0;
            while (start < text.size() &&
                   recentFiles_.size() < static_cast<std::size_t>(kRecentFileCount)) {
                std::size_t end = text.find('\n', start);
                if (end == std::string::npos) {
                    break; // a line cut by the bound, or never ended
                }
                std::string line = text.substr(start, end - start);
                start = end + 1;
                // A name the dialog could not hold as its current file is not one it wrote.
                if (!line.empty() && line.size() < kPathSize &&
                    std::find(recentFiles_.begin(), recentFiles_.end(), line) ==
                        recentFiles_.end()) {
                    recentFiles_.push_back(std::move(line));
                }
            }
        }
    }
    recentFilesShown_ = ShowRecentFiles();
}

bool TestClientDialog::ShowRecentFiles()
{
    std::vector<const char*> paths;
    for (const std::string& path : recentFiles_) {
        paths.push_back(path.c_str());
    }
    return host_.ShowRecentFiles(handle(), IdFileExit, IdRecentFile1, paths.data(),
                                 static_cast<int>(paths.size()));
}

void TestClientDialog::RememberRecentFile(const char* path)
{
    if (!recentFilesShown_ || path == nullptr || path[0] == '\0') {
        return;
    }
    std::error_code code;
    const std::filesystem::path absolute = std::filesystem::absolute(path, code);
    const std::string name = code ? std::string(path) : absolute.lexically_normal().string();
    if (name.size() >= kPathSize || name.find('\n') != std::string::npos) {
        return;
    }
    recentFiles_.erase(std::remove(recentFiles_.begin(), recentFiles_.end(), name),
                       recentFiles_.end());
    recentFiles_.insert(recentFiles_.begin(), name);
    if (recentFiles_.size() > static_cast<std::size_t>(kRecentFileCount)) {
        recentFiles_.resize(static_cast<std::size_t>(kRecentFileCount));
    }
    std::string text;
    for (const std::string& entry : recentFiles_) {
        text += entry;
        text += '\n';
    }
    ShowRecentFiles();
    // Replaced whole; a list that cannot be kept is still shown for this window.
    const std::string state = platform::ResolveStatePath(kRecentFilesName);
    if (!state.empty()) {
        std::filesystem::create_directories(std::filesystem::path(state).parent_path(), code);
        platform::WriteFileAtomically(state.c_str(), text.data(), text.size());
    }
}

void TestClientDialog::OnFileSave()
{
    if (currentFile_[0] == '\0') {
        OnFileSaveAs();
        return;
    }
    // A copy: the write step sets currentFile from its argument.
    char path[kPathSize];
    std::snprintf(path, sizeof path, "%s", currentFile_);
    WriteEditorFile(path);
}

void TestClientDialog::OnFileSaveAs()
{
    char path[kChoiceSize];
    std::snprintf(path, sizeof path, "%s",
                  currentFile_[0] != '\0' ? currentFile_ : kDefaultPattern);
    if (!ChooseScriptFile(true, path, sizeof path)) {
        return;
    }
    // An existing file is overwritten without a question; the name is taken as typed.
    WriteEditorFile(path);
    UpdateTitle();
}

void TestClientDialog::WriteEditorFile(const char* path)
{
    // The argument may be currentFile itself, which SetCurrentFile overwrites.
    char target[kPathSize];
    std::snprintf(target, sizeof target, "%s", path != nullptr ? path : "");

    const std::unique_ptr<char[]> text = ReadEditorText();
    const std::size_t length = text ? std::strlen(text.get()) : 0;
    bool written = false;
    // An editor that holds text but could not be read (no memory for the copy) must not
    // truncate the file to nothing.
    const bool readable = length > 0 || host_.GetControlTextLength(handle(), IdEditor) == 0;
    // Written beside the file and renamed over it: a full disk or a kill mid-write leaves
    // the old content whole.
    if (readable && target[0] != '\0') {
        written = platform::WriteFileAtomically(target, text.get(), length) ==
                  platform::AtomicWriteResult::Written;
    }
    SetCurrentFile(target);
    if (written) {
        host_.SetEditModified(handle(), IdEditor, false);
        RememberRecentFile(target);
    }
    // The name is taken all the same, so a second Save tries the same place; but the user
    // is told, since the title alone would suggest the text is safe on disk.
    if (!written) {
        ShowFailureF("Could not write %s", target);
    }
}

} // namespace ui
