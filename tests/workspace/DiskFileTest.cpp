// Disk files through real files in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "WorkspaceFixture.h"
#include "testlib/TestSupport.h"
#include "workspace/DiskFile.h"

namespace {

using workspace_test::Take;

class DiskFile : public workspace_test::WorkspaceTest {
protected:
    // A handle on a new entry for the host file; the handle's reference is the entry's only one.
    ReaderWriter* openHandle(const std::string& name) const
    {
        return (new DiskEntry((dir.path() + name).c_str()))->open(4);
    }
    testsupport::TempDirectory dir;
};

TEST_F(DiskFile, HandleThatCannotOpenSaysSoInEveryOperationReopenReleaseAndClone)
{
    std::filesystem::create_directory(dir.path() + "sub");
    dir.write("plain.txt", "abc");
    // Opened the ordinary way, a FIFO without a partner blocks for good.
    ASSERT_EQ(mkfifo((dir.path() + "fifo").c_str(), 0600), 0);
    // Name and mode (no mode without a blank): a directory is not a file in any mode; 15 letters
    // do not fit the mode's buffer; ",ccs=" would make a wide stream.
    for (const std::string c : {"absent.txt r", "sub r", "sub w", "sub r+", "fifo r", "fifo w",
                                "missing-folder/file.txt w", "plain.txt", "plain.txt ",
                                "plain.txt rbbbbbbbbbbbbbb", "plain.txt r,ccs=UTF-8"}) {
        SCOPED_TRACE(c);
        const std::size_t blank = c.find(' ');
        const char* mode = blank == std::string::npos ? nullptr : c.c_str() + blank + 1;
        ReaderWriter* handle = openHandle(c.substr(0, blank));
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->open(mode), RwNotOpen);
        char buffer[4] = {};
        EXPECT_EQ(handle->read(buffer, 4), 0);
        EXPECT_EQ(handle->write("abcd", 4), -1);
        EXPECT_EQ(handle->size(), -1);
        EXPECT_EQ(handle->seekBy(1), RwNotOpen);
        handle->release();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "absent.txt")) << "reading created it";
    EXPECT_EQ(dir.read("plain.txt"), "abc");
    ReaderWriter* handle = openHandle("plain.txt");
    EXPECT_EQ(handle->open("rbbbbbbbbbbbbb"), RwOk) << "14 letters fit";
    EXPECT_EQ(Take(handle, 10), "abc");
    handle->release();

    // Reopening or releasing closes the earlier stream first; a clone copies the host file's name.
    handle = openHandle("reopen.txt");
    ASSERT_EQ(handle->openWrite(), RwOk);
    EXPECT_EQ(handle->write("abc", 3), 3);
    // The bytes sit in the first stream's buffer; only closing that stream writes them out.
    ASSERT_EQ(handle->openRead(), RwOk);
    EXPECT_EQ(Take(handle, 10), "abc");
    handle->release();

    ReaderWriter* unclosed = openHandle("flushed.txt");
    ASSERT_EQ(unclosed->openWrite(), RwOk);
    unclosed->write("end", 3);
    EXPECT_EQ(unclosed->release(), nullptr);
    EXPECT_EQ(dir.read("flushed.txt"), "end");

    ReaderWriter* first = openHandle("same.txt");
    DirEnt* entry = first->dirEnt();
    EXPECT_EQ(std::string(first->fileName()), dir.path() + "same.txt");
    DirEnt* clone = entry->clone();
    EXPECT_NE(clone->fileName(), entry->fileName());
    EXPECT_STREQ(clone->fileName(), entry->fileName());
    ReaderWriter* second = clone->open(0);
    ASSERT_EQ(first->openWrite(), RwOk);
    first->write("via first", 9);
    first->close();
    ASSERT_EQ(second->openRead(), RwOk);
    EXPECT_EQ(Take(second, 20), "via first");
    second->release();
    first->release();
}

TEST_F(DiskFile, BytesPassUnchangedWriteEmptiesAppendKeepsAndUpdatesKeepTheFileAndPosition)
{
    dir.write("data.bin", "old content");
    ReaderWriter* handle = openHandle("data.bin");
    ASSERT_EQ(handle->openWrite(), RwOk);
    const std::string binary("a\nb\r\n\x1A\0\xFF", 8);
    EXPECT_EQ(handle->write(binary.data(), 8), 8);
    EXPECT_EQ(handle->write("x", -1), 0);
    EXPECT_EQ(handle->close(), RwOk);
    EXPECT_EQ(handle->close(), RwNotOpen) << "the second close is reported";
    EXPECT_EQ(dir.read("data.bin"), binary);
    ASSERT_EQ(handle->openRead(), RwOk);
    EXPECT_EQ(Take(handle, 100), binary);

    dir.write("data.bin", "head");
    EXPECT_EQ(handle->open("a"), RwOk);
    EXPECT_EQ(handle->write("tail", 4), 4);
    handle->close();
    EXPECT_EQ(dir.read("data.bin"), "headtail");

    // An update stream must be repositioned between a read and a write; the handle does it.
    dir.write("data.bin", "abcdef" + std::string(94, 'h'));
    ASSERT_EQ(handle->open("r+"), RwOk);
    EXPECT_EQ(Take(handle, 2), "ab");
    EXPECT_EQ(handle->write("XY", 2), 2);
    EXPECT_EQ(Take(handle, 2), "ef");
    EXPECT_EQ(handle->size(), 100);
    EXPECT_EQ(handle->tell(), 6) << "size leaves the position where it was";
    EXPECT_EQ(handle->seek(-1), RwSeekFailed);
    EXPECT_EQ(handle->seekBy(-100), RwSeekFailed);
    EXPECT_EQ(handle->setSize(0), RwOk);
    EXPECT_EQ(handle->setSize(-1), RwOutOfRange);
    EXPECT_EQ(handle->size(), 100) << "the host file keeps its length";
    handle->close();
    EXPECT_EQ(dir.read("data.bin").substr(0, 6), "abXYef");
    handle->release();
}

} // namespace
