// What the file commands do when the file system is against them: a file the editor cannot
// hold, a disk that fills up during a Save, permissions and links. A transcript cannot fill a
// disk or hold a file of 16 MiB.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "DialogFixture.h"

namespace commands_test {
namespace {

class FileSafety : public DialogFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartOnCom1()); }
    void Menu(int id, const std::string& fileName)
    {
        host().QueueFileName(fileName);
        Click(id);
    }
};

TEST_F(FileSafety, AFileTooLargeIsNotOpenedAndAFailedSaveLeavesTheOldFile)
{
    SetText(ui::IdEditor, "kept");
    const std::string large = WriteFile("large.onyx2", std::string(16 * 1024 * 1024 + 1, 'x'));
    Menu(ui::IdFileOpen, large);
    EXPECT_EQ(LastStatus(), "Could not open " + large + ": larger than 16 MiB");
    EXPECT_EQ(Text(ui::IdEditor), "kept");
    EXPECT_STREQ(dialog().currentFile(), "");

    // A Save that cannot be written whole leaves the old file as it was.
    const std::string path = WriteFile("robot.onyx2", "old text\n");
    Menu(ui::IdFileOpen, path);
    SetText(ui::IdEditor, std::string(64 * 1024, 'x'));
    {
        testsupport::FullDisk disk;
        Click(ui::IdFileSave);
    }
    EXPECT_EQ(ReadFile("robot.onyx2"), "old text\n");
    EXPECT_EQ(LastStatus(), "Could not write " + path);
    // The new file written beside it is gone again.
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
        EXPECT_EQ(entry.path().filename().string().find("harbor-save"), std::string::npos)
            << entry.path();
    }
}

TEST_F(FileSafety, SaveKeepsThePermissionBitsAndWritesThroughALink)
{
    const std::string real = WriteFile("real.onyx2", "old");
    chmod(real.c_str(), 0640);
    const std::string link = dir() + "link.onyx2";
    std::filesystem::create_symlink("real.onyx2", link);
    SetText(ui::IdEditor, "new");
    Menu(ui::IdFileSaveAs, link);
    EXPECT_EQ(ReadFile("real.onyx2"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat info {};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

} // namespace
} // namespace commands_test
