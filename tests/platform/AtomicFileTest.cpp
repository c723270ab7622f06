/*
 * Runs WriteFileAtomically through four cases. A new empty file must get mode 0666 less the umask.
 * A directory path is refused as NotRegular, and a path under a missing folder fails. A forked
 * child is killed by SIGXFSZ partway through a 1 MiB write, after which the old content must still
 * be there and a later write must replace it whole.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/AtomicFile.h"
#include "testlib/TestSupport.h"

namespace {

using namespace platform;

TEST(AtomicFile, ANewFileGetsTheUsualBitsAFolderIsRefusedAndAKillMidWriteKeepsTheOldContent)
{
    testsupport::TempDirectory dir;
    const std::string fresh = dir.path() + "fresh.txt";
    ASSERT_EQ(WriteFileAtomically(fresh.c_str(), "", 0), AtomicWriteResult::Written);
    EXPECT_EQ(std::filesystem::file_size(fresh), 0u);
    // umask cannot be read without being set, so the old mask is fetched by setting 0 and put back
    // at once.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);

    std::filesystem::create_directory(dir.path() + "folder");
    EXPECT_EQ(WriteFileAtomically((dir.path() + "folder").c_str(), "x", 1),
              AtomicWriteResult::NotRegular);
    EXPECT_EQ(WriteFileAtomically((dir.path() + "none/x.txt").c_str(), "x", 1),
              AtomicWriteResult::Failed);
    // Only fresh.txt and folder are left, so neither the refused nor the failed write left a
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);

    const std::string path = dir.write("robot.onyx2", "old content\n");
    const std::string text(1024 * 1024, 'n');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first write past 64 KiB raises SIGXFSZ, whose default action kills mid-write.
        std::signal(SIGXFSZ, SIG_DFL);
        // Soft and hard limit of 64 KiB, far below the 1 MiB written next.
        rlimit small{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &small);
        WriteFileAtomically(path.c_str(), text.data(), text.size());
        // Reached only if the signal never came, which the WIFSIGNALED check below then reports;
        // _exit skips the exit handlers the child inherited.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(dir.read("robot.onyx2"), "old content\n");

    // A later save replaces it whole, beside the new file the kill left behind.
    EXPECT_EQ(WriteFileAtomically(path.c_str(), "new\n", 4), AtomicWriteResult::Written);
    EXPECT_EQ(dir.read("robot.onyx2"), "new\n");
}

} // namespace
