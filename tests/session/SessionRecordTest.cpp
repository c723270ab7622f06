// The session's record: its bound and a save that fails. What it holds in a real session is in
// the transcripts (tests/transcripts/record/).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "session/SessionRecord.h"
#include "testlib/TestSupport.h"

using namespace session;

namespace {

namespace fs = std::filesystem;

TEST(SessionRecord, TheOldestEntryGoesWholeAndIsCountedAndAFailedSaveLosesNothing)
{
    SessionRecord record;
    record.FixTime();
    for (int i = 1; i <= 10001; ++i) {
        record.Status(("entry " + std::to_string(i)).c_str());
    }
    const std::vector<RecordEntry> entries = record.Entries();
    ASSERT_EQ(entries.size(), 10000u);
    EXPECT_EQ(record.dropped(), 1u);
    EXPECT_EQ(record.total(), 10001u);
    EXPECT_EQ(entries.front().number, 2u);
    EXPECT_EQ(entries.front().line, "status: entry 2");
    const std::string text = record.Text();
    EXPECT_NE(text.find("Entries: 10000 kept, 1 older dropped\n"), std::string::npos);
    EXPECT_EQ(text.find("entry 1\n"), std::string::npos);

    testsupport::TempDirectory dir;
    const fs::path root = dir.path();

    // A folder in place of the file, and a folder that is a file: both refused, and the
    // folder holds nothing afterwards (no half-written file beside the target).
    const fs::path folder = root / "folder.log";
    fs::create_directories(folder);
    std::string error;
    EXPECT_FALSE(record.Save(folder.c_str(), error));
    dir.write("plain", "kept");
    EXPECT_FALSE(record.Save((root / "plain" / "session.log").c_str(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);

    // A write failing half-way on a full disk leaves the old log as it was, nothing beside it.
    const fs::path target = root / "session.log";
    const std::string older = "an older log: " + std::string(4096, 'x');
    dir.write("session.log", older);
    bool written = true;
    {
        testsupport::FullDisk disk;
        written = record.Save(target.c_str(), error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read("session.log"), older);
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3);

    // Everything is still there and a later save writes it, replacing the old file whole.
    ASSERT_TRUE(record.Save(target.c_str(), error)) << error;
    EXPECT_EQ(dir.read("session.log"), record.Text());
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3);
}

} // namespace
