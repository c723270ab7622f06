// What the packed codes' own tables cannot show: fields too wide are masked, not rejected, and
// the severity alone decides the sign.
#include <gtest/gtest.h>

#include "tessel/ErrorValue.h"

TEST(ErrorValue, MasksOversizedFieldsAndNormalisesRawCodes)
{
    EXPECT_EQ(ErrorValue(0, 0x1FFF, 0, 0).facility(), 0xFFFu);
    EXPECT_EQ(ErrorValue(0, 0, 64, 0).module(), 0u);
    EXPECT_EQ(ErrorValue(0, 0, 0, 1024).code(), 0u);
    EXPECT_EQ(ErrorValue(0x10000000u).packedCode(), 0x20000000u);
    EXPECT_TRUE(ErrorValue(0u).succeeded());
    for (std::uint32_t severity = 0; severity < 4; ++severity) {
        const ErrorValue value(severity, 1, 2, 3);
        EXPECT_EQ(value.failed(), value.asLong() < 0) << severity;
    }
}

TEST(ErrorValue, CopiesCompareEqualAndSelfAssignmentKeepsTheCode)
{
    const ErrorValue original(3, 2, 0, 6);
    ErrorValue other(0, 2, 0, 0);
    other = original;
    other = other;
    EXPECT_TRUE(other == original);
    EXPECT_EQ(other.nestedError(), nullptr);
    ErrorValue* clone = original.clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(*clone == original);
    delete clone;
}
