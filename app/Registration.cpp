// RegServer and UnregServer on a freedesktop.org desktop: a desktop entry and a MIME type,
// installed for the user.
#include "app/Registration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ExecutablePath.h"

#if __has_include("app/DesktopFiles.h")
#include "app/DesktopFiles.h"
#define HARBOR_HAVE_DESKTOP_FILES 1
#else
#define HARBOR_HAVE_DESKTOP_FILES 0
#endif

extern char** environ;

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kApplicationsFolder = "applications";
constexpr const char* kMimeFolder = "mime";
constexpr const char* kPackagesFolder = "mime/packages";

#if HARBOR_HAVE_DESKTOP_FILES
constexpr const char* kEntryName = desktop::kDesktopEntryName;
constexpr const char* kPackageName = desktop::kMimePackageName;
#else
constexpr const char* kEntryName = "harbor.desktop";
constexpr const char* kPackageName = "harbor-onyx2.xml";
#endif

// A value of the string type of a desktop entry: a backslash is written as two.
std::string EscapeString(const std::string& text)
{
    // Each backslash is doubled and every other character is copied as it is. For example, a\b
    // becomes a\\b.
    std::string escaped;
    for (char c : text) {
        if (c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// The program as the first argument of an Exec line: quoted when it holds a character the
// line reserves, with the quoting's own escapes, and a percent sign doubled.
std::string ExecArgument(const std::string& path)
{
    // Any one of these characters makes the whole argument quoted.
    const char* reserved = " \t\"'\\><~|&;$*?#()`";
    bool quote = false;
    std::string argument;
    for (char c : path) {
        if (std::strchr(reserved, c) != nullptr) {
            quote = true;
        }
        // Inside double quotes only these four characters take a backslash. A path /a$b becomes
        // "/a\$b" here, and then "/a\\$b" after EscapeString.
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            argument += '\\';
        }
        // A percent sign is doubled (100% becomes 100%%), but on its own it does not make the
        // argument quoted.
        if (c == '%') {
            argument += '%';
        }
        argument += c;
    }
    if (quote) {
        argument = '"' + argument + '"';
    }
    // The string escape is applied last, so the backslashes added for quoting are themselves
    // doubled.
    return EscapeString(argument);
}

// Searching resumes after the inserted text, so a replacement that contains `from` is not replaced
// again.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Written next to its place and renamed into it, so that a desktop watching the folder
// never reads half a file.
bool WriteFileAtomically(const fs::path& path, const std::string& content, std::string& error)
{
    // Only a Written result counts as success; any other result gives a message that names the
    // path but not the cause.
    if (platform::WriteFileAtomically(path.c_str(), content.data(), content.size()) ==
        platform::AtomicWriteResult::Written) {
        return true;
    }
    error = "cannot write " + path.string();
    return false;
}

// The tool's path on PATH, "" when it is not there.
std::string FindOnPath(const char* tool)
{
    // With PATH unset the tool counts as absent, and RunUpdater then returns 0 without running
    // anything.
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return {};
    }
    std::string folders = path;
    std::size_t start = 0;
    // The `<=` lets a trailing colon yield one last empty entry, and an empty entry means the
    // current folder. For example, "/usr/bin::/bin" tries /usr/bin, then ".", then /bin. After the
    // last entry, start becomes size + 1 and the loop ends.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + tool;
        // The first executable match in PATH order wins.
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Items are joined with ", ", and an empty list gives "". For example, {"a", "b"} gives "a, b".
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

} // namespace

// dataHome may be empty; Register and Unregister then fail with a report instead of building
// relative paths.
DesktopRegistration::DesktopRegistration(std::string dataHome, std::string executable)
    : dataHome_(std::move(dataHome)), executable_(std::move(executable))
{
}

// For a data home of /home/u/.local/share this gives /home/u/.local/share/applications/ followed
// by the entry name.
std::string DesktopRegistration::desktopEntryPath() const
{
    return (fs::path(dataHome_) / kApplicationsFolder / kEntryName).string();
}

std::string DesktopRegistration::mimePackagePath() const
{
    return (fs::path(dataHome_) / kPackagesFolder / kPackageName).string();
}

std::string DesktopRegistration::UserDataHome()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directories have it.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return dataHome;
    }
    // HOME must be absolute too. The empty result is what Register and Unregister report as "no
    // data folder".
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share";
    }
    return {};
}

std::string DesktopRegistration::DesktopEntry(const std::string& executable)
{
#if HARBOR_HAVE_DESKTOP_FILES
    // An empty or relative path is refused, and so is one with a line break, which would end the
    // key's line inside the entry. The empty result is what Register reports.
    if (executable.empty() || executable[0] != '/' ||
        executable.find_first_of("\n\r") != std::string::npos) {
        return {};
    }
    // The template's placeholders are filled one by one: Exec gets the quoted and escaped form,
    // TryExec only the string escape.
    std::string entry = desktop::kDesktopEntryTemplate;
    ReplaceAll(entry, "@HARBOR_EXEC@", ExecArgument(executable));
    // For the icon, the substring keeps everything up to and including the last slash, so
    // /opt/h/harbor gives /opt/h/harbor.svg.
    ReplaceAll(entry, "@HARBOR_TRYEXEC@", EscapeString(executable));
    // The icon beside the program, named by its path: a per-user entry has no icon theme
    // of its own to look a name up in.
    ReplaceAll(entry, "@HARBOR_ICON@",
               EscapeString(executable.substr(0, executable.rfind('/') + 1) + "harbor.svg"));
    return entry;
#else
    return {};
#endif
}

// Returns 0 when the tool is not on PATH, and 1 when it exits with status 0. It returns -1 when
// the spawn or the wait fails, or when the tool exits nonzero or is ended by a signal.
int DesktopRegistration::RunUpdater(const char* tool, const std::string& folder)
{
    const std::string program = FindOnPath(tool);
    if (program.empty()) {
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its chatter is not ours to show: the one line says what happened.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn takes non-const argument strings, so writable NUL-terminated copies are made.
    std::vector<char> name(program.begin(), program.end());
    name.push_back('\0');
    std::vector<char> argument(folder.begin(), folder.end());
    argument.push_back('\0');
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    // The wait is retried on EINTR, so a signal that interrupts it is not taken as the tool
    // failing.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : -1;
}

// Steps run in order: the checks, the folders, the package, the entry, then the updaters. Returns
// 0 on success and 1 otherwise.
int DesktopRegistration::Register(std::string& report) const
{
#if HARBOR_HAVE_DESKTOP_FILES
    if (dataHome_.empty()) {
        report = "RegServer failed: no data folder (neither XDG_DATA_HOME nor HOME is set)";
        return 1;
    }
    const std::string entry = DesktopEntry(executable_);
    if (entry.empty()) {
        report = "RegServer failed: the program's path \"" + executable_ +
                 "\" cannot be written into a desktop entry";
        return 1;
    }
    std::error_code code;
    // Creating mime/packages also creates mime. A folder that already exists is not an error.
    for (const char* folder : {kApplicationsFolder, kPackagesFolder}) {
        fs::create_directories(fs::path(dataHome_) / folder, code);
        if (code) {
            report = "RegServer failed: cannot make " + (fs::path(dataHome_) / folder).string() +
                     ": " + code.message();
            return 1;
        }
    }
    std::string error;
    // The package is written before the entry. If the package fails, no entry is written; if the
    // entry fails, the package stays on disk.
    if (!WriteFileAtomically(mimePackagePath(), desktop::kMimePackage, error) ||
        !WriteFileAtomically(desktopEntryPath(), entry, error)) {
        report = "RegServer failed: " + error;
        return 1;
    }

    std::vector<std::string> ran;
    std::vector<std::string> failed;
    // Each tool is paired with the folder it rebuilds; update-mime-database gets the mime root,
    // not its packages folder.
    const struct {
        const char* tool;
        std::string folder;
    } updaters[] = {
        {"update-mime-database", (fs::path(dataHome_) / kMimeFolder).string()},
        {"update-desktop-database", (fs::path(dataHome_) / kApplicationsFolder).string()},
    };
    // A tool that is not installed (result 0) goes into neither list, so registration still
    // succeeds and the report just leaves it out.
    for (const auto& updater : updaters) {
        const int result = RunUpdater(updater.tool, updater.folder);
        if (result > 0) {
            ran.push_back(updater.tool);
        } else if (result < 0) {
            failed.push_back(updater.tool);
        }
    }
    // The report is built even when an updater failed: the files are in place, and only the return
    // value of 1 marks the failure.
    report = "registered " + executable_ + " for " + desktop::kMimeType +
             " (*.onyx2): " + desktopEntryPath() + ", " + mimePackagePath();
    if (!ran.empty()) {
        report += "; ran " + Joined(ran);
    }
    if (!failed.empty()) {
        report += "; " + Joined(failed) + " failed";
        return 1;
    }
    return 0;
#else
    report = "RegServer is not supported by this build";
    return 1;
#endif
}

// This is not under HARBOR_HAVE_DESKTOP_FILES: the paths need only the names, so a build without
// the header can still remove the files.
int DesktopRegistration::Unregister(std::string& report) const
{
    if (dataHome_.empty()) {
        report = "UnregServer failed: no data folder (neither XDG_DATA_HOME nor HOME is set)";
        return 1;
    }
    std::vector<std::string> removed;
    for (const std::string& path : {desktopEntryPath(), mimePackagePath()}) {
        std::error_code code;
        // fs::remove returns false without an error for a file that does not exist. Only a real
        // error stops the loop, and a file already removed stays removed.
        if (fs::remove(path, code)) {
            removed.push_back(path);
        } else if (code) {
            report = "UnregServer failed: cannot remove " + path + ": " + code.message();
            return 1;
        }
    }
    // When nothing was removed, the updaters are not run and the result is success.
    if (removed.empty()) {
        report = "unregistered: nothing to remove in " + dataHome_;
        return 0;
    }
    std::vector<std::string> failed;
    std::error_code code;
    // An updater runs only on a folder that still exists; an is_directory error reads as false and
    // skips that updater. Only a result below 0 counts as failed, so a tool that is not installed
    // is not an error.
    if (fs::is_directory(fs::path(dataHome_) / kPackagesFolder, code) &&
        RunUpdater("update-mime-database", (fs::path(dataHome_) / kMimeFolder).string()) < 0) {
        failed.push_back("update-mime-database");
    }
    if (fs::is_directory(fs::path(dataHome_) / kApplicationsFolder, code) &&
        RunUpdater("update-desktop-database",
                   (fs::path(dataHome_) / kApplicationsFolder).string()) < 0) {
        failed.push_back("update-desktop-database");
    }
    report = "unregistered: removed " + Joined(removed);
    if (!failed.empty()) {
        report += "; " + Joined(failed) + " failed";
        return 1;
    }
    return 0;
}

namespace {

// A result of 0 is printed to stdout and any other result to stderr, both prefixed with "harbor:
// ". The result is passed through unchanged as the exit code.
int Report(int result, const std::string& report)
{
    std::fprintf(result == 0 ? stdout : stderr, "harbor: %s\n", report.c_str());
    return result;
}

} // namespace

// Uses the same data home and executable path as UnregisterProgram, so Unregister finds the files
// that Register wrote.
int RegisterProgram()
{
    std::string report;
    const DesktopRegistration registration(DesktopRegistration::UserDataHome(),
                                           platform::ExecutablePath());
    const int result = registration.Register(report);
    return Report(result, report);
}

int UnregisterProgram()
{
    std::string report;
    const DesktopRegistration registration(DesktopRegistration::UserDataHome(),
                                           platform::ExecutablePath());
    const int result = registration.Unregister(report);
    return Report(result, report);
}

} // namespace app
