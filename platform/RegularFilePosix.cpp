#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RegularFile.h"

namespace platform {

std::FILE* OpenRegularFile(const char* path, bool* notRegular)
{
    if (notRegular != nullptr) {
        *notRegular = false;
    }
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    // Without O_NONBLOCK opening a FIFO waits for a writer; the type is looked at on the
    // open descriptor, so the file cannot be swapped in between.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (notRegular != nullptr) {
            *notRegular = true;
        }
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

bool IsNonRegularFile(const char* path)
{
    struct stat info {};
    return path != nullptr && path[0] != '\0' && stat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace platform
