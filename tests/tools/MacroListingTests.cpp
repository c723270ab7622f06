/*
 * Checks the macro listing filter against a table of listings. Each case's listing goes through
 * Filter, which collects every line the filter hands its callback, and the collected lines must
 * equal the case's expected ones in order. The cases cover declared names, block selection, hidden
 * records, line ends and lines cut to their buffers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/MacroListing.h"

namespace {

using Lines = std::vector<std::string>;

// The filter must report success for every case. Each line is copied by its given length, so it
// need not be terminated.
Lines Filter(const std::string& listing, std::size_t blockNameSize = 64)
{
    Lines lines;
    EXPECT_TRUE(tools::FilterMacroListing(
        listing.c_str(), blockNameSize,
        [&](const char* line, std::int32_t length) { lines.emplace_back(line, length); }));
    return lines;
}

// Declares the name count ahead of the block main that most cases filter; a case appends its own
// records after this head.
const std::string kHead = "250,main\r\n251,0,count\r\n303,main\r\n";

struct FilterCase {
    const char* what;
    std::string listing;
    Lines expected;
    // Stays 64 except in the case that shows a block name cut to a smaller buffer.
    std::size_t blockNameSize = 64;
};

} // namespace

TEST(MacroListingFilter, Cases)
{
    // Thirty declared names, more than the filter keeps: the expected lines show the 24th still
    // resolving to n24 while the 25th stays numeric.
    std::string manyNames = "250,main\r\n";
    for (int i = 1; i <= 30; ++i)
        manyNames += "251,0,n" + std::to_string(i) + "\r\n";
    const FilterCase cases[] = {
        {"nine-record example",
         "250,main\r\n251,0,count\r\n303,main\r\n231,99,1,5\r\n233,99,1,99,1\r\n233,2,7,x\r\n"
         "12,3\r\n407\r\n9,9\r\n",
         {"231,count\r\n", "233,count,count\r\n", "233,2,7,x\r\n", "12,3\r\n"}},
        {"pairs naming nothing stay numeric",
         kHead + "231,99,0,5\r\n231,99,2,6\r\n407\r\n",
         {"231,99,0,5\r\n", "231,99,2,6\r\n"}},
        {"record of a number only", kHead + "12\r\n407\r\n", {"12,\r\n"}},
        {"block start matches by prefix",
         "250,main\r\n303,mainloop\r\n5,a\r\n407\r\n303,x\r\n6\r\n",
         {"5,a\r\n"}},
        {"hidden records", kHead + "107,a\r\n307,b\r\n6,c\r\n407\r\n", {"6,c\r\n"}},
        // The declaration is the last record: the first pass must see it, and the second too.
        {"last record without line end",
         "250,main\r\n303,main\r\n231,99,1,5\r\n251,0,count",
         {"231,count\r\n", "251,0,count\r\n"}},
        {"listing read through a text handle",
         "250,main\n251,0,count\n303,main\n231,99,1,5\n407\n",
         {"231,count\r\n"}},
        // The second pair is kept as written when it names nothing, and the line still ends.
        {"233 with a plain second pair",
         kHead + "233,99,1,2,5,setv\r\n233,99,1\r\n407\r\n",
         {"233,count,2,5,setv\r\n", "233,count,\r\n"}},
        {"names beyond the table",
         manyNames + "303,main\r\n231,99,24,0\r\n231,99,25,0\r\n407\r\n",
         {"231,n24\r\n", "231,99,25,0\r\n"}},
        {"long name and long first field",
         "250,main\r\n251," + std::string(40, 'f') +
             ",abcdefghijklmnop\r\n303,main\r\n231,99,1,0\r\n",
         {"231,abcdefghi\r\n"}},
        {"block name cut to its buffer", "250,mainblock\r\n303,mainzzz\r\n1,a\r\n", {"1,a\r\n"}, 5},
        {"no matching block", "250,main\r\n5,a\r\n407\r\n", {}},
        {"long line cut, keeping its line end",
         "250,main\r\n303,main\r\n17," + std::string(1000, 'q') + "\r\n",
         {"17," + std::string(tools::kListingLineSize - 6, 'q') + "\r\n"}},
    };
    // A failure names its case through what.
    for (const FilterCase& c : cases)
        EXPECT_EQ(Filter(c.listing, c.blockNameSize), c.expected) << c.what;
}
