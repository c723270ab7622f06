/*
 * Keeps one process's working files apart from another's by opening the prefix's folder and taking
 * a non-blocking exclusive flock on that open descriptor. When the lock is already held, Claim
 * makes a new "harbor-XXXXXX" folder below and moves the prefix into it. The descriptor and the
 * folder's device and inode numbers are kept, so Place can recognise the same folder by identity
 * rather than by spelling. The destructor removes the folder of its own, then closes the
 * descriptor, which lets the lock go.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/WorkingFolder.h"

namespace platform {

namespace {

// The folder part of prefix, with its '/' ("" for the current folder), and the name start.
void Split(const std::string& prefix, std::string& folder, std::string& rest)
{
    // For example, "/tmp/work" splits into "/tmp/" and "work", "work" into "" and "work", and
    // "/tmp/" into "/tmp/" and "".
    const std::size_t slash = prefix.rfind('/');
    folder = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
    rest = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
}

} // namespace

WorkingFolder::~WorkingFolder()
{
    if (!ownFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownFolder_, ignored);
    }
    if (lock_ >= 0) {
        close(lock_);
    }
}

std::string WorkingFolder::Claim(const std::string& prefix)
{
    std::string folder;
    std::string rest;
    Split(prefix, folder, rest);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return prefix;
    }
    // A second Claim closes the earlier descriptor, which drops its lock, before keeping the new
    // one.
    if (lock_ >= 0) {
        close(lock_);
    }
    lock_ = fd;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    // The lock belongs to the open folder, so it ends with the process however it ends.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // Any flock failure other than an interrupted call leads here.
        std::string pattern = folder + "harbor-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return prefix;
        }
        ownFolder_ = pattern + "/";
        return ownFolder_ + rest;
    }
    return prefix;
}

bool WorkingFolder::Place(const std::string& prefix, std::string& placed) const
{
    std::string folder;
    std::string rest;
    Split(prefix, folder, rest);
    struct stat info {};
    // Device and inode match the claimed folder under any spelling of its path, such as "" and its
    // absolute path.
    if (lock_ < 0 || stat(folder.empty() ? "." : folder.c_str(), &info) != 0 ||
        info.st_dev != device_ || info.st_ino != inode_) {
        return false;
    }
    placed = ownFolder_.empty() ? prefix : ownFolder_ + rest;
    return true;
}

} // namespace platform
