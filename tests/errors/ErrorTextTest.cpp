// The message catalogue's texts in their shared buffer, the detail a sink adds, the sink itself
// and the status-to-error table. The texts a dialog shows are in the transcripts as well.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "errors/ErrorSink.h"
#include "errors/ErrorText.h"

using namespace errors;

namespace {

TEST(ErrorText, OneLineForEachKindOfCodeWithinTheBufferAndTheSinkKeepsItsText)
{
    ErrorSink detail;
    detail.SetError(1, 5, "unexpected '}'");
    ErrorSink empty;
    const std::tuple<std::uint32_t, IError*, const char*> cases[] = {
        {0x60000000u, nullptr, "Ok"},
        {0xE0050421u, nullptr, "Error (0xe0050421) from Tessel driver: IDSTATUS_RESULT_NOTOWER"},
        {0xA1000204u, nullptr, "Error (0xa1000204) from Wisp: unknown"},
        {0xE0010001u, nullptr, "Error (0xe0010001) from KivoError: "},
        {0xE0000001u, nullptr, "Error (0xe0000001): unknown"},
        {0xE0070001u, nullptr, "Error (0xe0070001): unknown facility"},
        {0xE0050001u, nullptr, "Error (0xe0050001) from Tessel unknown module"},
        {0xE0050476u, nullptr, "Error (0xe0050476) from Tessel driver: unknown"},
        {0xE2000064u, nullptr, "Error (0xe2000064) from Wisp USB Port: Unspecified USB problem"},
        // A detail code takes the sink's text in place of its own, empty or not.
        {0xE0050801u, &detail, "Error (0xe0050801) from Tessel compiler: unexpected '}'"},
        {0xE0050801u, &empty, "Error (0xe0050801) from Tessel compiler: "},
        {0xE0050814u, &detail,
         "Error (0xe0050814) from Tessel compiler: internal compiler error (invalid token): "
         "unexpected '}'"},
        {0xE005081Au, &detail,
         "Error (0xe005081a) from Tessel compiler: no more tasks available in target PBrick"},
        // Others append a non-empty sink text; the communication stack's never do.
        {0xE0060006u, &detail, "Error (0xe0060006) from BLT: Unknown opcode: unexpected '}'"},
        {0xE0060006u, &empty, "Error (0xe0060006) from BLT: Unknown opcode"},
        {0xE1000204u, &detail, "Error (0xe1000204) from Wisp: Retry count exceeded"},
    };
    for (const auto& [value, sink, text] : cases) {
        EXPECT_STREQ(GetErrorText(static_cast<std::int32_t>(value), sink), text)
            << std::hex << value;
    }

    // The sink keeps 255 characters; a text with a long detail fills the buffer exactly (every
    // packed value with any detail stays within the buffer: fuzz/ErrorTextFuzzer's).
    detail.SetError(0, 0, std::string(300, 'z').c_str());
    EXPECT_EQ(std::string(detail.GetText()), std::string(255, 'z'));
    const std::string cut = GetErrorText(static_cast<std::int32_t>(0xE0060006u), &detail);
    EXPECT_EQ(cut.size(), static_cast<std::size_t>(kErrorTextSize - 1));
    EXPECT_EQ(cut.rfind("Error (0xe0060006) from BLT: Unknown opcode: zz", 0), 0u);

    // The sink's reset keeps the text, and a null text keeps the earlier one.
    static_cast<IError&>(empty).SetError(16, 42, "count");
    empty.Reset();
    EXPECT_EQ(empty.GetValue(), 0);
    EXPECT_EQ(empty.GetPosition(), 0);
    empty.SetError(1, 7, nullptr);
    EXPECT_EQ(empty.GetPosition(), 7);
    EXPECT_STREQ(empty.GetText(), "count");
}

TEST(StatusToError, MapsTheBrickStatusNumbers)
{
    const std::uint32_t packed[] = {0xE0050425u, 0u,          0xE0050420u, 0xE0050401u,
                                    0xE0050421u, 0xE005040Bu, 0xE0050402u, 0xE0050422u,
                                    0xE0050424u, 0xE0050403u, 0xE0050404u, 0xE1000204u,
                                    0xE005040Au, 0xE0050420u, 0xE0050423u, 0xE0050420u};
    for (std::int32_t status = 0; status < 16; ++status) {
        EXPECT_EQ(static_cast<std::uint32_t>(StatusToError(status)), packed[status]) << status;
    }
    EXPECT_EQ(static_cast<std::uint32_t>(StatusToError(99)), 0xE0050420u);
    EXPECT_EQ(static_cast<std::uint32_t>(StatusToError(-1)), 0xE0050420u);
}

} // namespace
