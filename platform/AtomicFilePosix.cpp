#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/AtomicFile.h"

namespace platform {

namespace {

// Links are followed at most this many times, as the system does, so a loop of links ends.
constexpr int kMaxLinks = 40;
// New file names tried beside the target before giving up.
constexpr int kMaxNameTries = 100;

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file the bytes go to: path itself, or the file a chain of links ends at (which may
// not exist yet). Empty when the links loop or cannot be read.
std::string FollowLinks(const char* path)
{
    std::string target(path);
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return target;
        }
        char link[4096];
        const ssize_t length = readlink(target.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) {
            return {};
        }
        const std::string next(link, static_cast<std::size_t>(length));
        // A relative link is read from the folder of the link itself.
        target = next[0] == '/' ? next : DirectoryOf(target) + "/" + next;
    }
    return {};
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

AtomicWriteResult WriteFileAtomically(const char* path, const void* data, std::size_t size)
{
    if (path == nullptr || path[0] == '\0' || (data == nullptr && size > 0)) {
        return AtomicWriteResult::Failed;
    }
    const std::string target = FollowLinks(path);
    if (target.empty()) {
        return AtomicWriteResult::Failed;
    }
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        return AtomicWriteResult::NotRegular;
    }

    // Beside the target, so that the rename stays within one file system. Created with
    // O_EXCL: an existing file of that name (another writer's) is never touched.
    const std::string folder = DirectoryOf(target);
    std::string fresh;
    int fd = -1;
    for (int attempt = 0; attempt < kMaxNameTries && fd < 0; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.harbor-save-%ld-%d.tmp", static_cast<long>(getpid()),
                      attempt);
        fresh = folder + name;
        // 0666 less the umask, as any new file gets; an existing target's bits follow.
        fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return AtomicWriteResult::Failed;
        }
    }
    if (fd < 0) {
        return AtomicWriteResult::Failed;
    }
    bool ok = !exists || fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, static_cast<const unsigned char*>(data), size);
    // Flushed before the rename: otherwise a crash of the system could leave the new name
    // on an empty file.
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(fresh.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(fresh.c_str());
        return AtomicWriteResult::Failed;
    }
    // The rename itself reaches the disk with the folder; the content is safe either way.
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return AtomicWriteResult::Written;
}

} // namespace platform
