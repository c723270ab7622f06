// The session's record: its bound and a save that fails. What the record holds in a real
// session is checked by the transcripts (tests/transcripts/record/).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include "session/SessionRecord.h"

using session::RecordEntry;
using session::SessionRecord;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SessionRecordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ =
            fs::temp_directory_path() /
            ("harbor-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST(SessionRecordBound, TheOldestEntryGoesWholeAndIsCounted)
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
    EXPECT_EQ(entries.back().line, "status: entry 10001");
    const std::string text = record.Text();
    EXPECT_NE(text.find("Entries: 10000 kept, 1 older dropped\n"), std::string::npos);
    EXPECT_EQ(text.find("entry 1\n"), std::string::npos);
    EXPECT_NE(text.find("\n     0.000  status: entry 10001\n"), std::string::npos);
}

TEST_F(SessionRecordFile, AFailedSaveLosesNothing)
{
    SessionRecord record;
    record.FixTime();
    record.Status("Tested OK");
    record.Question("Diagnostics", "No tower.\r\nUse Trouble Shooter?", false);

    // A folder in place of the file, and a folder that is a file: both refused, and the
    // folder holds nothing afterwards (no half-written file beside the target).
    const fs::path folder = dir_ / "folder.log";
    fs::create_directories(folder);
    std::string error;
    EXPECT_FALSE(record.Save(folder.c_str(), error));
    EXPECT_FALSE(error.empty());
    std::ofstream(dir_ / "plain") << "kept";
    EXPECT_FALSE(record.Save((dir_ / "plain" / "session.log").c_str(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(dir_ / "plain"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

    // A write that fails half-way (the file size limit, as a full disk would) leaves the
    // old log as it was and nothing beside it.
    const fs::path target = dir_ / "session.log";
    const std::string older = "an older log: " + std::string(4096, 'x');
    std::ofstream(target) << older;
    for (int i = 0; i < 100; ++i) {
        record.Status("Downloading");
    }
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = record.Save(target.c_str(), error);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(target), older);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);

    // Everything is still there and a later save writes it, replacing the old file whole.
    ASSERT_TRUE(record.Save(target.c_str(), error)) << error;
    const std::string saved = ReadAll(target);
    EXPECT_EQ(saved, record.Text());
    EXPECT_NE(saved.find("     0.000  status: Tested OK\n"), std::string::npos);
    EXPECT_NE(saved.find("     0.000  question: Diagnostics: No tower.\\r\\nUse Trouble "
                         "Shooter? -> no\n"),
              std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

} // namespace
