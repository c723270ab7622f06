#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/WorkingFolder.h"
#include "testlib/TestSupport.h"

namespace {

// A second Harbor, in a process of its own: claims the folder, writes its working file where
// it was told, and says through its exit status whether that was a folder of its own.
int ClaimInChild(const std::string& prefix)
{
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        {
            platform::WorkingFolder folder;
            const std::string placed = folder.Claim(prefix);
            std::ofstream(placed + "source.txt") << "second";
            if (placed != prefix && !folder.ownFolder().empty() &&
                placed == folder.ownFolder() + "work-" &&
                std::filesystem::exists(folder.ownFolder() + "work-source.txt")) {
                status = 0;
            }
        }
        _exit(status);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WorkingFolder, ASecondHarborWorksInAFolderOfItsOwnRemovedAtItsEnd)
{
    testsupport::TempDirectory dir;
    const std::string prefix = dir.path() + "work-";
    {
        platform::WorkingFolder first;
        EXPECT_EQ(first.Claim(prefix), prefix);
        EXPECT_EQ(first.ownFolder(), "");
        std::ofstream(prefix + "source.txt") << "first";

        EXPECT_EQ(ClaimInChild(prefix), 0);
        EXPECT_EQ(dir.read("work-source.txt"), "first");
        // The child's folder went with it: only our own working file is left.
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            ++entries;
        }
        EXPECT_EQ(entries, 1);

        std::string placed;
        EXPECT_TRUE(first.Place(dir.path(), placed));
        EXPECT_EQ(placed, dir.path());
        EXPECT_FALSE(first.Place("/", placed));
    }
    // Let go, the folder is anybody's again.
    platform::WorkingFolder next;
    EXPECT_EQ(next.Claim(prefix), prefix);
}

} // namespace
