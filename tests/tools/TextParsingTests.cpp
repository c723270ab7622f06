// The byte lists the brick answers with and the CSV fields of a listing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "tessel/ReaderWriter.h"
#include "tools/BrickQueries.h"
#include "tools/ByteList.h"
#include "tools/CsvText.h"
#include "tools/ScratchFile.h"
#include "workspace/LiveObjects.h"

namespace {

// Writes the text to a fresh scratch file and returns it closed. The caller must pass it to
// tools::ReleaseHandle, and the live-object count at the end of the ByteList test checks that it
// did.
ReaderWriter* FileOf(const std::string& text)
{
    ReaderWriter* file = tools::NewScratchFile(0);
    file->openWrite();
    file->write(text.data(), static_cast<std::int32_t>(text.size()));
    file->close();
    return file;
}

// Splits the text with tools::NextLine until the cursor reaches the terminating NUL, so the copied
// buffer keeps that byte as the loop's end marker. The line is freed only once, after the loop.
std::vector<std::string> AllLines(std::string text)
{
    std::vector<char> buffer(text.c_str(), text.c_str() + text.size() + 1); // with the NUL
    char *cursor = buffer.data(), *line = nullptr;
    std::vector<std::string> lines;
    while (cursor[0] != 0) {
        tools::NextLine(&cursor, &line);
        lines.emplace_back(line);
    }
    std::free(line);
    return lines;
}

} // namespace

TEST(ByteList, ParseKeepsValuesOfAnyWidthInStepAndReadReadsFieldsOfAnyLength)
{
    const std::int64_t before = workspace::LiveObjectCount();
    // Six fields: 0x123 keeps only its low byte 0x23 and "zz" is dropped, so five bytes come out:
    // 00 ff 01 23 0a.
    ReaderWriter* file = FileOf("0x00,0xff,0x1,0x123,zz,0x0a\r\n");
    unsigned char out[8] = {};
    ASSERT_EQ(tools::ParseByteList(file, out, 8), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), std::string("\x00\xff\x01\x23\x0a", 5));
    // With room for only two bytes, only two are returned.
    EXPECT_EQ(tools::ParseByteList(file, out, 2), 2);
    EXPECT_EQ(tools::ParseByteList(nullptr, out, 2), 0);
    tools::ReleaseHandle(&file);
    // ReadByteValue reads a field of any length, and 0 at the end.
    file = FileOf("0x" + std::string(5000, '0') + "41,garbage,0x12,0x34,0xab");
    file->openRead();
    EXPECT_EQ(tools::ReadByteValue(file), 0x41);
    EXPECT_EQ(tools::ReadByteValue(file), 0);
    // ReadWord takes two fields, high byte first, so 0x12 and 0x34 give 0x1234.
    EXPECT_EQ(tools::ReadWord(file), 0x1234);
    // The missing low byte reads as 0.
    EXPECT_EQ(tools::ReadWord(file), 0xab00);
    tools::ReleaseHandle(&file);
    EXPECT_EQ(workspace::LiveObjectCount(), before);
}

TEST(CsvText, NextLineSplitsAtCrLfAndLoneLfAndEmptiesTheLastLineInPlace)
{
    // Both "\r\n" and a lone "\n" end a line, the empty line between the two CRLFs is kept, and a
    // "\r" with no "\n" stays inside the line "c\rd".
    EXPECT_EQ(AllLines("a,1\nb,2\r\n\r\nc\rd"),
              (std::vector<std::string>{"a,1", "b,2", "", "c\rd"}));
    // After the last line, its first byte in the source ("y" at index 3) is set to 0. This leaves
    // the cursor on an empty string, which is what ends AllLines' loop.
    char text[] = "x\r\ny";
    char *cursor = text, *line = nullptr;
    EXPECT_TRUE(tools::NextLine(&cursor, &line));
    EXPECT_FALSE(tools::NextLine(&cursor, &line));
    EXPECT_STREQ(line, "y");
    EXPECT_EQ(text[3], 0);
    std::free(line);
}

TEST(CsvText, TakeNumberReadsDropsAndClampsAndTakeFieldCutsToItsBuffer)
{
    char numbers[] = "231,x,99999999999999999999";
    // "231" gives 231, "x" gives 0, and the twenty-digit field clamps to INT_MAX. Each call
    // removes its field from the buffer, so the buffer ends empty.
    EXPECT_EQ(tools::TakeNumber(numbers), 231);
    EXPECT_EQ(tools::TakeNumber(numbers), 0);
    EXPECT_EQ(tools::TakeNumber(numbers), INT_MAX);
    EXPECT_STREQ(numbers, "");
    char text[] = "abcdefgh,rest";
    char out[6] = "ZZZZZ";
    // The size 5 counts the terminator, so "abcdefgh" is cut to "abcd" and out[5] is left as it
    // was.
    EXPECT_TRUE(tools::TakeField(text, out, 5));
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(out[5], 0);
    EXPECT_STREQ(text, "rest");
    // The last field, "rest", is still taken; after it nothing remains and TakeField returns
    // false.
    EXPECT_TRUE(tools::TakeField(text, out, sizeof out));
    EXPECT_FALSE(tools::TakeField(text, out, sizeof out));
}
