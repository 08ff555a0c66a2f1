#include "tests/platform/pascal/script_harness.h"

#include <gtest/gtest.h>

using qv::pascal::test::THarness;

TEST(PascalSmoke, Hello)
{
    THarness h;
    EXPECT_EQ(h.Run("program T; var i: Integer; begin for i := 1 to 3 do writeln(IntToStr(i)); end."), "1|2|3");
}
