// The Info report in its buffer, against a library that never ends a walk and fills every
// name to the last byte of its buffer. What the report says is a transcript's matter
// (tests/transcripts/tools).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/BrickAccess.h"
#include "tools/BrickQueries.h"
#include "tools/InfoReport.h"

namespace {

using tessel::Long;
using tessel::Short;
constexpr Long kFailed = static_cast<Long>(0xE0050402u);

class EndlessLibrary final : public tools::BrickAccess {
public:
    int endless = -1;       // the enumeration that never says "no more items"
    bool fillNames = false; // names fill their buffer without a terminator; else "COM<n>"

    Long Get(Long, Short property, Short* value, char* text, tessel::Size size) override
    {
        if (property != tessel::PropBrickType) {
            return kFailed;
        }
        *value = tessel::BrickOnyx2;
        std::snprintf(text, size, "Onyx2");
        return 0;
    }
    Long Info(Short, Short, Short* value) override
    {
        *value = 7;
        return 0;
    }
    Long FindFirst(Short type, Short* item, char* name, tessel::Size size) override
    {
        *item = 0;
        return FindNext(type, item, name, size);
    }
    Long FindNext(Short type, Short* item, char* name, tessel::Size size) override
    {
        if (type != endless) {
            return static_cast<Long>(tessel::kNoMoreItems);
        }
        ++*item;
        if (fillNames) {
            std::memset(name, 'p', size);
        } else {
            std::snprintf(name, size, "COM%d", *item);
        }
        return 0;
    }
    Long TranslateText(Short, std::int32_t, const char*, ReaderWriter**, IError*, ReaderWriter*,
                       ReaderWriter*) override
    {
        return kFailed;
    }
    Long ExecCode(Long, ReaderWriter*, Long*, ReaderWriter**, tessel::Callback, void*) override
    {
        return kFailed;
    }
    Long RunImmediate(Long, const char*, Long*) override { return kFailed; }
};

TEST(InfoReport, EndlessWalksAreCutAndTheReportStaysInItsBuffer)
{
    EndlessLibrary library;
    tools::BrickQueries queries(library);
    library.endless = tessel::EnumComPorts;
    library.fillNames = true;
    tools::InfoReport full(library, queries);
    EXPECT_TRUE(full.Build(3));
    EXPECT_EQ(std::strlen(full.text()), tools::InfoReport::kSize - 1);

    // 256 USB names fit, so the walk's own limit ends it.
    library.endless = tessel::EnumUsbPorts;
    library.fillNames = false;
    tools::InfoReport cut(library, queries);
    EXPECT_TRUE(cut.Build(3));
    const std::string text = cut.text();
    EXPECT_NE(text.find("COM256\r\n\t\t\t\r\n"), std::string::npos);
    EXPECT_EQ(text.find("COM257"), std::string::npos);
}

} // namespace
