/*
 * Checks the reading of numbers with thousands separators: UngroupNumberText strips well-placed
 * commas and surrounding blanks, and TryStrToFloatGrouped turns such text into a double.
 */
#include "platform/rtl/grouped_numbers.h"

#include <gtest/gtest.h>

using namespace qv::rtl;

// One to three digits must come before the first comma and exactly three after each, so 1234,567
// and 1,2 are refused. Text without commas passes as it is.
TEST(RtlGroupedNumbers, GroupsOfThreeAreDroppedAndAnythingElseIsNoNumber) {
    struct Case {
        const char* text;
        const char* plain;  // null: no number
    } cases[] = {
        {"120,070.66", "120070.66"}, {"123,890.16", "123890.16"}, {"-1,234", "-1234"},
        {" 1,234,567.5 ", "1234567.5"}, {"999", "999"}, {"12.5", "12.5"}, {"0", "0"},
        {"1,2", nullptr}, {"12,34.5", nullptr}, {"1234,567", nullptr}, {",123", nullptr},
        {"1,234,56", nullptr}, {"1,234.5,6", nullptr}, {"1,234元", nullptr}, {"-,123", nullptr},
        {"", nullptr}, {"abc", nullptr},
    };
    for (const Case& c : cases) {
        QString plain;
        EXPECT_EQ(UngroupNumberText(c.text, &plain), c.plain != nullptr) << c.text;
        if (c.plain) EXPECT_EQ(plain, c.plain) << c.text;
    }
    double v = 0;
    ASSERT_TRUE(TryStrToFloatGrouped("120,070.66", v));
    EXPECT_DOUBLE_EQ(v, 120070.66);
    EXPECT_FALSE(TryStrToFloatGrouped("12,34", v));
}
