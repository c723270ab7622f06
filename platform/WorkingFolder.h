// The folder that one Harbor keeps its working files on disk in, held against other Harbors.
//
// Two Harbors with the same working folder would write and run each other's working files.
// The first one holds an exclusive lock on the folder; one that finds it held keeps its
// working files in a folder of its own below it, made now and removed with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

class WorkingFolder {
public:
    WorkingFolder() = default;
    // Lets the lock go; a folder of its own is removed with everything in it.
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // prefix is what the working files' names are joined to: a folder ending in '/', "" for
    // the current folder, or a folder and the start of a name. Claims the folder and returns
    // the prefix to use: prefix itself while this Harbor holds the folder, else the same
    // name start inside a folder of its own below it. A folder that cannot be opened is
    // returned as it is: its working files fail as they would anyway.
    std::string Claim(const std::string& prefix);

    // Whether prefix lies in the folder this object claimed; then placed is the prefix to
    // use, as Claim would give it.
    bool Place(const std::string& prefix, std::string& placed) const;

    // The folder of its own; "" while this Harbor holds the folder named by its settings.
    const std::string& ownFolder() const { return ownFolder_; }

private:
    int lock_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string ownFolder_; // ends in '/'
};

} // namespace platform
