// Memory files: the block's growth, the handles' positioning and the text rules. Random
// mixes of reads, writes and seeks against a model of the rules are fuzz/TextMemoryFuzzer's.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

#include "WorkspaceFixture.h"
#include "workspace/MemoryBlock.h"
#include "workspace/MemoryFile.h"

namespace {

using workspace_test::Put;
using workspace_test::Take;
using workspace_test::WorkspaceTest;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A binary and a text entry, held for the length of a test.
class MemoryFile : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        (entry_ = new MemoryEntry(block_ = new MemoryBlock()))->addRef();
        (text_ = new TextMemoryEntry(new MemoryBlock()))->addRef();
    }
    void TearDown() override
    {
        EXPECT_EQ(entry_->release(), nullptr);
        EXPECT_EQ(text_->release(), nullptr);
        WorkspaceTest::TearDown();
    }

    // The stored bytes, whatever the handle's kind.
    static std::string stored(ReaderWriter* handle)
    {
        MemoryBlock* block = static_cast<MemoryReaderWriter*>(handle)->block();
        return std::string(reinterpret_cast<char*>(block->bytes()), block->size());
    }

    MemoryBlock* block_ = nullptr;
    MemoryEntry* entry_ = nullptr;
    TextMemoryEntry* text_ = nullptr;
};

TEST_F(MemoryFile, BlockGrowsInKilobyteStepsRefusesBadPositionsAndZeroesGaps)
{
    EXPECT_EQ(block_->bytes(), nullptr);
    for (auto [length, capacity] : {std::pair{1500, 2048}, {2049, 3072}, {0, 3072}}) {
        ASSERT_TRUE(block_->setSize(length)) << length;
        EXPECT_EQ(block_->capacity(), capacity) << length;
    }
    EXPECT_FALSE(block_->setSize(-1));
    std::int32_t position = 0;
    unsigned char byte = 'q';
    EXPECT_FALSE(block_->getByte(position, byte));
    EXPECT_EQ(byte, 'q');
    position = 5;
    EXPECT_TRUE(block_->putByte(position, 'y'));
    EXPECT_EQ(position, 6);
    EXPECT_EQ(block_->size(), 6);
    position = -1;
    EXPECT_FALSE(block_->putByte(position, 'z'));
    char buffer[4] = {'k', 'k', 'k', 'k'};
    EXPECT_EQ(block_->write(position, "zz", 2), 0);
    EXPECT_EQ(position, -1);
    // The gap left by a put past the end holds zeros, never leftovers of the allocator; clear
    // zeroes the bytes and keeps the length.
    position = 0;
    EXPECT_EQ(block_->read(position, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
    block_->clear();
    position = 5;
    EXPECT_TRUE(block_->getByte(position, byte));
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(block_->size(), 6);
    // A write whose end would pass the 32-bit range keeps to the present length.
    position = 5;
    EXPECT_EQ(block_->write(position, "XYZ", kMax), 1);
    EXPECT_EQ(block_->size(), 6);
}

TEST_F(MemoryFile, OpenModesTruncateAppendOrRewindAndSeeksStayWithinTheData)
{
    const std::tuple<const char*, std::int32_t, std::int32_t> cases[] = {
        {"r", 0, 5},  {"rb", 0, 5}, {"r+b", 0, 5}, {nullptr, 0, 5}, {"a", 5, 5},
        {"wa", 5, 5}, {"a+", 5, 5}, {"w", 0, 0},   {"w+b", 0, 0}};
    ReaderWriter* handle = entry_->open(7);
    for (const auto& [mode, position, size] : cases) {
        SCOPED_TRACE(mode != nullptr ? mode : "<null>");
        handle->openWrite();
        Put(handle, "hello");
        handle->seek(3);
        EXPECT_EQ(handle->open(mode), RwOk);
        EXPECT_EQ(handle->tell(), position);
        EXPECT_EQ(handle->size(), size);
    }
    Put(handle, "abc");
    EXPECT_EQ(handle->close(), RwOk);
    EXPECT_EQ(handle->tell(), 0) << "close only rewinds";
    EXPECT_EQ(Take(handle, 10), "abc");
    EXPECT_EQ(handle->release(), nullptr);

    handle = entry_->open(0);
    Put(handle, "0123456789");
    const std::tuple<bool, std::int32_t, ErrorValue, std::int32_t> seeks[] = {
        {false, 10, RwOk, 10},         {false, 11, RwOutOfRange, 10}, {false, -1, RwOutOfRange, 10},
        {false, 0, RwOk, 0},           {true, -1, RwOutOfRange, 0},   {true, 10, RwOk, 10},
        {true, 1, RwOutOfRange, 10},   {true, -4, RwOk, 6},           {true, kMax, RwOutOfRange, 6},
        {true, kMin, RwOutOfRange, 6}, // extreme offsets must not wrap to a valid position
    };
    for (const auto& [relative, offset, result, position] : seeks) {
        SCOPED_TRACE((relative ? "seekBy " : "seek ") + std::to_string(offset));
        EXPECT_EQ(relative ? handle->seekBy(offset) : handle->seek(offset), result);
        EXPECT_EQ(handle->tell(), position);
    }
    EXPECT_EQ(Take(handle, 8), "6789");
    // Shortening keeps the position and the hidden bytes: stepping back from past the end is
    // allowed, forward is not, and writing on brings the hidden bytes back.
    EXPECT_EQ(handle->setSize(-1), RwOutOfRange);
    EXPECT_EQ(handle->setSize(2), RwOk);
    EXPECT_EQ(handle->tell(), 10);
    EXPECT_EQ(handle->seekBy(1), RwOutOfRange);
    EXPECT_EQ(handle->seekBy(-1), RwOk);
    EXPECT_EQ(Put(handle, "X"), 1);
    EXPECT_EQ(stored(handle), "012345678X");
    handle->release();
}

TEST_F(MemoryFile, CountsOfZeroOrLessTransferNothingAndHandlesAndClonesShareTheBytes)
{
    for (DirEnt* entry : std::initializer_list<DirEnt*>{entry_, text_}) {
        ReaderWriter* handle = entry->open(0);
        Put(handle, "a\nb");
        handle->rewind();
        const std::string before = stored(handle);
        char buffer[2] = {'k', 'k'};
        for (std::int32_t count : {0, -1, kMin}) {
            EXPECT_EQ(handle->read(buffer, count), 0) << count;
            EXPECT_EQ(handle->write("\n\n", count), 0) << count;
        }
        EXPECT_EQ(handle->write(nullptr, 4), 0);
        EXPECT_EQ(buffer[0], 'k');
        EXPECT_EQ(stored(handle), before);
        handle->release();
    }

    ReaderWriter* first = entry_->open(1);
    ReaderWriter* second = entry_->open(2);
    Put(first, "shared");
    EXPECT_EQ(Take(second, 3), "sha");
    EXPECT_EQ(first->tell(), 6);
    for (DirEnt* entry : std::initializer_list<DirEnt*>{entry_, text_}) {
        DirEnt* clone = entry->clone();
        clone->addRef();
        ReaderWriter* third = clone->open(3);
        EXPECT_EQ(dynamic_cast<TextMemoryReaderWriter*>(third) != nullptr, entry == text_);
        Put(third, "!");
        EXPECT_EQ(clone->release(), clone) << "the open handle keeps the clone";
        EXPECT_EQ(third->release(), nullptr);
    }
    EXPECT_EQ(stored(first), "!hared") << "the bytes outlive the clone they were written by";
    first->release();
    second->release();
}

// Only LF gains a CR; a lone CR stays, also at the very end; only a CR right before LF pairs.
TEST_F(MemoryFile, TextStoresLfAsCrLfAndReadingStopsAtCtrlZ)
{
    const std::string written = "a\nx\ry\r\r\nb\x1A"
                                "c\r";
    const std::string expected = "a\r\nx\ry\r\r\r\nb\x1A"
                                 "c\r";
    ReaderWriter* handle = text_->open(0);
    ReaderWriter* binary = entry_->open(0);
    EXPECT_EQ(Put(handle, written), static_cast<std::int32_t>(written.size()));
    EXPECT_EQ(stored(handle), expected);
    Put(binary, written);
    EXPECT_EQ(stored(binary), written) << "binary files keep every byte";
    binary->release();
    handle->rewind();
    EXPECT_EQ(Take(handle, 40), "a\nx\ry\r\r\nb");
    // The position stays on the Ctrl-Z until the caller moves past it.
    EXPECT_EQ(handle->tell(), 11);
    EXPECT_EQ(Take(handle, 10), "");
    EXPECT_EQ(handle->seekBy(1), RwOk);
    EXPECT_EQ(Take(handle, 10), "c\r");
    handle->release();
}

} // namespace
