#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ExecutablePath.h"
#include "platform/LibraryLoader.h"
#include "tessel/TesselApi.h"

namespace platform {

namespace {

bool IsFile(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string CurrentDirectory()
{
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        return {};
    }
    std::string directory(buffer);
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    return pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// Whether count entries of entrySize bytes from offset on lie inside a file of fileSize bytes.
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize,
            std::uint64_t fileSize)
{
    return offset <= fileSize && (entrySize == 0 || count <= (fileSize - offset) / entrySize);
}

template <typename Header, typename Segment> bool ElfHeadersInside(int fd, std::uint64_t fileSize)
{
    Header header{};
    if (!ReadAt(fd, &header, sizeof header, 0) || header.e_phentsize < sizeof(Segment) ||
        !Inside(header.e_phoff, header.e_phnum, header.e_phentsize, fileSize) ||
        (header.e_shoff != 0 &&
         !Inside(header.e_shoff, header.e_shnum, header.e_shentsize, fileSize))) {
        return false;
    }
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Segment segment{};
        if (!ReadAt(fd, &segment, sizeof segment,
                    header.e_phoff + static_cast<std::uint64_t>(i) * header.e_phentsize)) {
            return false;
        }
        if (segment.p_type == PT_LOAD && !Inside(segment.p_offset, 1, segment.p_filesz, fileSize)) {
            return false;
        }
    }
    return true;
}

// A loadable segment that reaches past the end of the file is mapped all the same, and the
// first touch of its missing pages kills the process with SIGBUS: so a cut-off library is
// refused before it is opened. A file that is not ELF, or not of this machine's byte order,
// is left to the loader, which refuses it with its own message.
bool ElfFitsItsFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    struct stat info {};
    unsigned char ident[EI_NIDENT] = {};
    bool fits = true;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAt(fd, ident, sizeof ident, 0) &&
        std::memcmp(ident, ELFMAG, SELFMAG) == 0) {
        const auto fileSize = static_cast<std::uint64_t>(info.st_size);
        const bool little = ident[EI_DATA] == ELFDATA2LSB;
        const bool hostLittle = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
        if (little == hostLittle && ident[EI_CLASS] == ELFCLASS64) {
            fits = ElfHeadersInside<Elf64_Ehdr, Elf64_Phdr>(fd, fileSize);
        } else if (little == hostLittle && ident[EI_CLASS] == ELFCLASS32) {
            fits = ElfHeadersInside<Elf32_Ehdr, Elf32_Phdr>(fd, fileSize);
        } else if (ident[EI_CLASS] != ELFCLASS32 && ident[EI_CLASS] != ELFCLASS64) {
            fits = false;
        }
    }
    close(fd);
    return fits;
}

std::string TakeDlError()
{
    const char* text = dlerror();
    return text != nullptr ? text : "cannot load library";
}

} // namespace

bool LibraryLoader::Load(const char* path)
{
    lastError_.clear();
    if (path == nullptr || *path == '\0') {
        lastError_ = "empty library path";
        return false;
    }

    std::string target;
    if (std::strchr(path, '/') != nullptr) {
        target = path[0] == '/' ? std::string(path) : CurrentDirectory() + path;
    } else {
        const std::string besideProgram = ExecutableDirectory() + path;
        // Only the system's own search is left for a bare name not found beside us.
        target = !ExecutableDirectory().empty() && IsFile(besideProgram) ? besideProgram
                                                                         : std::string(path);
    }

    if (target.find('/') != std::string::npos && !ElfFitsItsFile(target)) {
        lastError_ = target + ": the library file is cut short";
        return false;
    }
    dlerror();
    void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        lastError_ = TakeDlError();
        return false;
    }
    handle_ = handle;
    path_ = target;
    return true;
}

void* LibraryLoader::Resolve(const char* name) const
{
    if (handle_ == nullptr || name == nullptr) {
        return nullptr;
    }
    dlerror();
    if (void* address = dlsym(handle_, name)) {
        return address;
    }
    dlerror();
    const auto* table =
        static_cast<const tessel::ExportEntry*>(dlsym(handle_, tessel::kExportTableSymbol));
    if (table == nullptr) {
        return nullptr;
    }
    // A table without its end marker would be read past its end; no real module has
    // anywhere near this many rows, so stop there.
    constexpr int kMaxRows = 4096;
    for (int row = 0; row < kMaxRows && table[row].name != nullptr; ++row) {
        if (std::strcmp(table[row].name, name) == 0) {
            return table[row].address;
        }
    }
    return nullptr;
}

} // namespace platform
