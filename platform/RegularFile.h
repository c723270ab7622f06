// Opening an outside file for reading only when it is a regular file.
//
// A FIFO, a device or a socket opened the ordinary way can block for ever (a FIFO without a
// writer) or never end (a device such as /dev/zero): neither is a file a person keeps a
// script or settings in.
#pragma once

#include <cstdio>

namespace platform {

// Opens path for reading as bytes. Null when it cannot be opened; notRegular (when given)
// then tells whether it exists but is not a regular file. The open itself never waits on a
// FIFO.
std::FILE* OpenRegularFile(const char* path, bool* notRegular = nullptr);

// Whether path names something that exists but is not a regular file (a folder, a FIFO, a
// device), so that it can be refused before another part opens it.
bool IsNonRegularFile(const char* path);

} // namespace platform
