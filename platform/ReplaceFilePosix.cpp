// Whole-file replacement on POSIX: mkstemp beside the target, write, fsync, rename.
#include "platform/ReplaceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason(const char* step)
{
    return std::string(step) + ": " + std::strerror(errno);
}

// Writes every byte, going on after a short write or an interrupted one.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ReplaceFileWhole(const char* path, const std::string& bytes, std::string& error)
{
    error.clear();
    if (path == nullptr || path[0] == '\0') {
        error = "no file name";
        return false;
    }
    const std::string target(path);
    mode_t mode = 0644;
    struct stat info {};
    if (::stat(path, &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            error = "not a regular file";
            return false;
        }
        mode = info.st_mode & 07777;
    }

    // The new file goes into the target's folder, so that the rename stays on one file
    // system and replaces the target in one step.
    std::string pattern = target + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = Reason("cannot create a file beside it");
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (!ok) {
        error = Reason("cannot write");
    }
    if (ok && ::fchmod(fd, mode) != 0) {
        ok = false;
        error = Reason("cannot set its permissions");
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = Reason("cannot flush");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = Reason("cannot close");
    }
    if (ok && ::rename(pattern.c_str(), path) != 0) {
        ok = false;
        error = Reason("cannot rename it over the file");
    }
    if (!ok) {
        ::unlink(pattern.c_str());
    }
    return ok;
}

} // namespace platform
