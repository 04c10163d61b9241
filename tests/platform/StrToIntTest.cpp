#include "StrToInt.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Case {
    const char* text;
    bool parses;
    int value;
};

class StrToIntTest : public ::testing::TestWithParam<Case> {};

TEST_P(StrToIntTest, ParsesWholeTextOrNothing) {
    const Case& c = GetParam();
    int value = 777;
    EXPECT_EQ(TryStrToInt(c.text, value), c.parses) << '"' << c.text << '"';
    EXPECT_EQ(value, c.parses ? c.value : 777) << '"' << c.text << '"';
    EXPECT_EQ(StrToIntDef(c.text, -5), c.parses ? c.value : -5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrToIntTest,
    ::testing::Values(
        Case{"12", true, 12}, Case{"  -3", true, -3}, Case{"+7", true, 7}, Case{"007", true, 7},
        Case{"$10", true, 16}, Case{"0x10", true, 16}, Case{"0X1f", true, 31}, Case{"-$10", true, -16},
        Case{"$FFFFFFFF", true, -1}, Case{"2147483647", true, INT_MAX},
        Case{"-2147483648", true, INT_MIN},
        // Not a whole number: nothing is taken from a partial parse.
        Case{"", false, 0}, Case{"   ", false, 0}, Case{"-", false, 0}, Case{"$", false, 0},
        Case{"0x", false, 0}, Case{"12abc", false, 0}, Case{"12 ", false, 0}, Case{"1.5", false, 0},
        Case{"x10", false, 0}, Case{"$1G", false, 0}, Case{"0x10z", false, 0},
        // A hexadecimal letter is no decimal digit, not even the first one.
        Case{"1a", false, 0},
        // Out of range is not a number either, rather than a wrapped one.
        Case{"2147483648", false, 0}, Case{"-2147483649", false, 0}, Case{"$100000000", false, 0},
        Case{"99999999999999999999999", false, 0}));

}  // namespace
