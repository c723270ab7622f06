// Writing a person's file whole: the bytes go into a new file beside the target, which is
// flushed to the disk and then renamed over the target. A failure at any step leaves the
// target as it was and removes the new file, so a file is never left half written.
#pragma once

#include <string>

namespace platform {

// Replaces path with bytes. False, with a one-line reason in error, when the target is
// something else than a regular file (a folder, a device) or when any step fails. A target
// that exists keeps its permission bits; a new one gets 0644.
bool ReplaceFileWhole(const char* path, const std::string& bytes, std::string& error);

} // namespace platform
