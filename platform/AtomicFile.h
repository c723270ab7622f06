// Replacing a person's file whole, never in place.
//
// The new content goes into a new file beside the target, is flushed to the disk, and is
// then renamed over the target, so that a full disk, a failing write or a kill at any moment
// leaves either the old content or the new one, never a mix and never nothing.
#pragma once

#include <cstddef>

namespace platform {

enum class AtomicWriteResult {
    Written,
    NotRegular, // the target (or the file a link names) exists and is not a regular file
    Failed,     // the new file could not be made, written, flushed or renamed
};

// Writes size bytes of data as the whole content of path. The target keeps its permission
// bits; a target that is a symbolic link is written through to the file it names, and the
// link stays. On any failure the new file is removed and the target is left as it was.
AtomicWriteResult WriteFileAtomically(const char* path, const void* data, std::size_t size);

} // namespace platform
