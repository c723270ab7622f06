// New, Open, Save and Save As, and the title that follows the current file.
#include <sys/stat.h>

#include <string>

#include "DialogFixture.h"
#include "testlib/TestSupport.h"

namespace commands_test {
namespace {

using ui::HeadlessEvent;

const std::string kCaptionDash = "Tessel Test Client - ";

class FileCommands : public DialogFixture {
protected:
    // Each test starts from a dialog on a fast link with one brick, b1, on port COM1.
    // ASSERT_NO_FATAL_FAILURE stops SetUp if Start hit a fatal assertion.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(std::string(kFastLink) + "[brick b1]\n[port COM1]\n"));
    }
    std::string Title() { return host().WindowTitle(window()); }
    // A non-empty name is queued to answer the next file dialog. With an empty name nothing is
    // queued, so the dialog opened by the click is cancelled.
    void Menu(int id, const std::string& fileName = "")
    {
        if (!fileName.empty())
            host().QueueFileName(fileName);
        Click(id);
    }
};

TEST_F(FileCommands, OpenSaveAndNewFollowTheCurrentFile)
{
    SetText(ui::IdEditor, "kept");
    Menu(ui::IdFileOpen); // no file name queued: the dialog is cancelled
    EXPECT_EQ(Text(ui::IdEditor), "kept");
    EXPECT_STREQ(dialog().currentFile(), "");

    const std::string path = WriteFile("robot.onyx2", "task main\n{\n}\n");
    Menu(ui::IdFileOpen, path);
    // Two OpenFile dialogs are counted: the cancelled one and this one.
    EXPECT_EQ(EventsOf(HeadlessEvent::Kind::OpenFile).size(), 2u);
    EXPECT_EQ(Text(ui::IdEditor), "task main\n{\n}\n");
    EXPECT_STREQ(dialog().currentFile(), path.c_str());
    EXPECT_EQ(Title(), kCaptionDash + "robot.onyx2");

    // An unreadable file keeps editor and file, but the title is set again.
    Menu(ui::IdFileOpen, (dir() / "missing.onyx2").string());
    EXPECT_EQ(Text(ui::IdEditor), "task main\n{\n}\n");
    EXPECT_STREQ(dialog().currentFile(), path.c_str());
    // The title event is emitted again even though the failed open changed neither the text nor
    // the current file.
    EXPECT_EQ(EventsOf(HeadlessEvent::Kind::Title).back().text, kCaptionDash + "robot.onyx2");

    SetText(ui::IdEditor, "new text"); // Save with a current file does not ask
    Menu(ui::IdFileSave);
    // No SaveFile dialog event means Save wrote straight to the current file.
    EXPECT_TRUE(EventsOf(HeadlessEvent::Kind::SaveFile).empty());
    EXPECT_EQ(ReadFile(path), "new text");

    Menu(ui::IdFileNew);
    EXPECT_EQ(Text(ui::IdEditor), "");
    EXPECT_STREQ(dialog().currentFile(), "");
    // With no current file, the title is the caption with nothing after the dash.
    EXPECT_EQ(Title(), kCaptionDash);

    SetText(ui::IdEditor, "sound 4"); // without one it asks as Save As does
    const std::string fresh = (dir() / "new.onyx2").string();
    // Only this Save asks, because the earlier Save had a current file; that is why exactly one
    // SaveFile event is expected.
    Menu(ui::IdFileSave, fresh);
    EXPECT_EQ(EventsOf(HeadlessEvent::Kind::SaveFile).size(), 1u);
    EXPECT_EQ(ReadFile(fresh), "sound 4");
    EXPECT_STREQ(dialog().currentFile(), fresh.c_str());
    EXPECT_EQ(Title(), kCaptionDash + "new.onyx2");
}

TEST_F(FileCommands, FilesAreWrittenBackByteForByte)
{
    // The large text is about 54 KB, built from 10 lines of 8 bytes, 90 of 9, 900 of 10 and 4000
    // of 11, which is 53890 bytes. Both texts use CRLF, and the short one also has a blank line
    // and a tab, so any line-ending or whitespace rewrite would show up.
    std::string large;
    for (int i = 0; i < 5000; ++i)
        large += "line " + std::to_string(i) + "\r\n";
    for (const std::string& bytes :
         {std::string("task main\r\n{\r\n  sound 4\r\n}\r\n\r\n\t// end\r\n"), large}) {
        const std::string path = WriteFile("file.onyx2", bytes);
        Menu(ui::IdFileOpen, path);
        Menu(ui::IdFileSave);
        EXPECT_EQ(ReadFile(path), bytes);
        const std::string copy = (dir() / "copy.txt").string();
        Menu(ui::IdFileSaveAs, copy);
        EXPECT_EQ(ReadFile(copy), bytes);
    }
}

TEST_F(FileCommands, TheTitleShowsTheLastComponentOfEitherSeparatorOfExactlyTheNameTyped)
{
    SetText(ui::IdEditor, "text");
    // A Windows-style name is a plain file name here; the title still cuts at the backslash.
    // A bare name is written to the current directory, which is the test's own meanwhile.
    const std::pair<std::string, std::string> names[] = {
        {(dir() / "noextension").string(), "noextension"},
        {(dir() / "C:\\work\\robot.onyx2").string(), "robot.onyx2"},
        {"bare.onyx2", "bare.onyx2"},
    };
    const std::filesystem::path previous = std::filesystem::current_path();
    // Switching into the test directory makes the bare name land there; the previous directory is
    // restored after the loop.
    std::filesystem::current_path(dir());
    for (const auto& [path, shown] : names) {
        Menu(ui::IdFileSaveAs, path);
        // An absolute path joined onto dir() with "/" replaces it, so one read works for both the
        // absolute and the bare names.
        EXPECT_EQ(ReadFile(dir() / path), "text");
        EXPECT_EQ(Title(), kCaptionDash + shown);
    }
    std::filesystem::current_path(previous);
    // The name without an extension must not have been given ".onyx2" when it was saved.
    EXPECT_FALSE(std::filesystem::exists(names[0].first + ".onyx2"));
}

TEST_F(FileCommands, ANameThatCannotBeWrittenIsTakenButOneTooLongIsRefused)
{
    SetText(ui::IdEditor, "text");
    const std::string path = (dir() / "no-such-directory" / "robot.onyx2").string();
    Menu(ui::IdFileSaveAs, path);
    // A name that cannot be written still becomes the current file and the title; only the status
    // reports the failed write.
    EXPECT_STREQ(dialog().currentFile(), path.c_str());
    EXPECT_EQ(Title(), kCaptionDash + "robot.onyx2");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(LastStatus(), "Could not write " + path);

    Menu(ui::IdFileNew);
    SetText(ui::IdEditor, "text");
    // Every component is short; the whole path is not.
    const std::filesystem::path deep = dir() / std::string(200, 'd');
    std::filesystem::create_directories(deep);
    // The full path is at least 200 + 1 + 106 characters beyond dir(), more than 259 in total,
    // while no single component is.
    const std::string longName = (deep / (std::string(100, 'f') + ".onyx2")).string();
    Menu(ui::IdFileSaveAs, longName);
    EXPECT_STREQ(dialog().currentFile(), "");
    EXPECT_EQ(LastStatus(), "File name too long: " + longName);
    // Nothing was written, under the full name or under one cut to 259 characters.
    EXPECT_TRUE(std::filesystem::is_empty(deep));
}

TEST_F(FileCommands, OnlyRegularFilesWithinTheEditorsLimitAreOpened)
{
    SetText(ui::IdEditor, "kept");
    // A FIFO without a writer would block the open for good.
    const std::string fifo = (dir() / "fifo.onyx2").string();
    // mkfifo returns 0 on success; anything else makes the FIFO part of the test meaningless.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Menu(ui::IdFileOpen, fifo);
    EXPECT_EQ(LastStatus(), "Could not open " + fifo + ": not a regular file");
    EXPECT_EQ(Text(ui::IdEditor), "kept");
    EXPECT_STREQ(dialog().currentFile(), "");
    Menu(ui::IdFileSaveAs, fifo);
    EXPECT_EQ(LastStatus(), "Could not write " + fifo);

    Menu(ui::IdFileNew);
    SetText(ui::IdEditor, "kept");
    // 16 * 1024 * 1024 + 1 is 16777217 bytes, one byte over the 16 MiB limit.
    const std::string large = WriteFile("large.onyx2", std::string(16 * 1024 * 1024 + 1, 'x'));
    Menu(ui::IdFileOpen, large);
    EXPECT_EQ(LastStatus(), "Could not open " + large + ": larger than 16 MiB");
    EXPECT_EQ(Text(ui::IdEditor), "kept");
    EXPECT_STREQ(dialog().currentFile(), "");
}

TEST_F(FileCommands, ASaveThatCannotBeWrittenWholeLeavesTheOldFileAsItWas)
{
    const std::string path = WriteFile("robot.onyx2", "old text\n");
    Menu(ui::IdFileOpen, path);
    SetText(ui::IdEditor, std::string(64 * 1024, 'x'));
    {
        // The save runs while disk is alive, and the block ends its lifetime before the file is
        // read back.
        testsupport::FullDisk disk;
        Menu(ui::IdFileSave);
    }
    EXPECT_EQ(ReadFile(path), "old text\n");
    EXPECT_EQ(LastStatus(), "Could not write " + path);
    // The new file written beside it is gone again.
    for (const auto& entry : std::filesystem::directory_iterator(dir())) {
        // No leftover file with "harbor-save" in its name may remain in the directory.
        EXPECT_EQ(entry.path().filename().string().find("harbor-save"), std::string::npos)
            << entry.path();
    }
}

TEST_F(FileCommands, SaveKeepsThePermissionBitsAndWritesThroughALink)
{
    const std::string real = WriteFile("real.onyx2", "old");
    chmod(real.c_str(), 0640);
    const std::string link = (dir() / "link.onyx2").string();
    // The link target is relative, so it resolves against the link's own directory, where
    // real.onyx2 lives.
    std::filesystem::create_symlink("real.onyx2", link);
    SetText(ui::IdEditor, "new");
    Menu(ui::IdFileSaveAs, link);
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat info {};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits, so only 0640 may
    // remain.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

} // namespace
} // namespace commands_test
