#include "Arith.h"

#include <gtest/gtest.h>

#include <climits>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct MulDivCase {
    int x, y, z, expected;
};

// Halves away from zero in every sign combination, the overflow and
// division-by-zero results, and the band and colour values of the banner.
const MulDivCase kMulDivCases[] = {
    {1, 1, 2, 1},            // 0.5 -> 1
    {-1, 1, 2, -1},          // -0.5 -> -1
    {1, -1, 2, -1},
    {-1, -1, 2, 1},
    {1, 1, -2, -1},
    {3, 1, 2, 2},            // 1.5 -> 2
    {5, 1, 2, 3},            // 2.5 -> 3, not the even 2
    {1, 1, 3, 0},            // 0.33 -> 0
    {2, 1, 3, 1},            // 0.67 -> 1
    {0, -5, 3, 0},
    {1, 100, 3, 33},         // W=100 N=3 band edges 33 and 67
    {2, 100, 3, 67},
    {1, 255, 2, 128},        // black to white in 3 bands: 127.5 -> 128
    {1, -255, 2, -128},      // white to black: 255 - 128 = 127
    {1, 257, 48, 5},         // the 257-px 48-band banner: 5.35 -> 5
    {2, 257, 48, 11},        // 10.7 -> 11
    {1, 257, 2, 129},        // 128.5 -> 129
    {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    {INT_MIN, 1, 1, -1},     // -2147483648 is reported as overflow
    {INT_MAX, 2, 1, -1},
    {INT_MAX, -2, 1, -1},
    {65536, 65536, 2, -1},
    {65536, 65536, 4, 1073741824},
    {7, 3, 0, -1},
    {0, 0, 0, -1},
    {INT_MIN, -1, -1, -1},
    {INT_MIN, 1, -2, 1073741824},
};

TEST(ArithMulDiv, RoundsHalvesAwayFromZeroAndReportsOverflow) {
    for (const auto& c : kMulDivCases) {
        EXPECT_EQ(Arith::MulDiv(c.x, c.y, c.z), c.expected) << c.x << " * " << c.y << " / " << c.z;
    }
}

#ifdef _WIN32
// The banner's arithmetic is the platform's scaled division: ours must agree
// with kernel32's everywhere, not only on the hand-picked cases.
TEST(ArithMulDiv, AgreesWithTheSystemMulDiv) {
    for (const auto& c : kMulDivCases) {
        if (c.x == INT_MIN || c.z == INT_MIN) continue;  // negation there is undefined in the system's own code
        EXPECT_EQ(Arith::MulDiv(c.x, c.y, c.z), ::MulDiv(c.x, c.y, c.z)) << c.x << " * " << c.y << " / " << c.z;
    }
    unsigned seed = 12345;
    auto next = [&seed](int span) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % (2u * span + 1)) - span;
    };
    for (int i = 0; i < 20000; ++i) {
        const int span = (i % 2) ? 600 : 1 << 22;
        const int x = next(span), y = next(span), z = next(span / 3 + 1);
        ASSERT_EQ(Arith::MulDiv(x, y, z), ::MulDiv(x, y, z)) << x << " * " << y << " / " << z;
    }
}
#endif

TEST(ArithDivRoundHalfEven, TiesGoToTheEvenNeighbour) {
    struct Case {
        long long num, den, expected;
    } cases[] = {
        {1, 2, 0}, {3, 2, 2}, {5, 2, 2}, {7, 2, 4}, {-1, 2, 0}, {-3, 2, -2},
        {3, -2, -2}, {5, 4, 1}, {7, 4, 2}, {10, 3, 3}, {11, 3, 4},
        {0, 7, 0}, {269LL * 50, 100, 134}, {269LL * 10000000, 20000000, 134},
        {4294967295LL * 2147483647LL, 4294967295LL, 2147483647LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Arith::DivRoundHalfEven(c.num, c.den), c.expected) << c.num << " / " << c.den;
    }
}

TEST(ArithGauge, PercentRoundsHalvesToEven) {
    struct Case {
        int min, max, position, expected;
    } cases[] = {
        {0, 8, 1, 12},                // 12.5
        {0, 8, 3, 38},                // 37.5
        {0, 8, 5, 62},                // 62.5
        {0, 100, 50, 50},
        {0, 100, 0, 0},
        {0, 100, 100, 100},
        {5, 5, 5, 0},                 // empty range
        {-10, 10, 0, 50},
        {0, 20000000, 10000000, 50},
        {0, 50000000, 12345678, 25},  // 24.69
        {INT_MIN, INT_MAX, 0, 50},    // a range wider than 2^31 does not wrap
        {INT_MIN, INT_MAX, INT_MAX, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Arith::GaugePercent(c.min, c.max, c.position), c.expected)
            << c.position << " in " << c.min << ".." << c.max;
    }
}

TEST(ArithGauge, BarLengthIsExactForLargeRanges) {
    struct Case {
        int min, max, position, extent, expected;
    } cases[] = {
        {0, 100, 50, 269, 134},               // 134.5 -> 134
        {0, 100, 100, 269, 269},
        {0, 20000000, 10000000, 269, 134},    // product far beyond 32 bits
        {0, 50000000, 25000001, 269, 135},    // 134.5000054 -> 135
        {0, 50000000, 49999999, 269, 269},
        {0, 50000000, 1, 269, 0},
        {0, 8, 1, 4, 0},                      // 0.5 -> 0
        {0, 8, 3, 4, 2},                      // 1.5 -> 2
        {7, 7, 7, 269, 0},
        {-100, 100, 0, 16, 8},
        {INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX, 0, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Arith::GaugeBarLength(c.min, c.max, c.position, c.extent), c.expected)
            << c.position << " in " << c.min << ".." << c.max << " over " << c.extent;
    }
}

TEST(ArithGradient, BandsCoverTheWidthAndColoursRunFromStartToEnd) {
    EXPECT_EQ(Arith::GradientBandLeft(1, 400, 2), 200);
    EXPECT_EQ(Arith::GradientBandLeft(1, 257, 48), 5);
    EXPECT_EQ(Arith::GradientBandLeft(2, 257, 48), 11);

    EXPECT_EQ(Arith::GradientChannel(0, 255, 1, 3), 128);
    EXPECT_EQ(Arith::GradientChannel(255, 0, 1, 3), 127);
    EXPECT_EQ(Arith::GradientChannel(77, 200, 0, 1), 77);

    // Every band count and width: bands tile [0, W) in order, the first band
    // has the start colour and the last the end colour, all within 0..255.
    for (int count = 1; count <= 255; ++count) {
        for (int width : {1, 7, 100, 257, 273, 400}) {
            EXPECT_EQ(Arith::GradientBandLeft(0, width, count), 0);
            EXPECT_EQ(Arith::GradientBandLeft(count, width, count), width);
            for (int i = 0; i < count; ++i) {
                ASSERT_LE(Arith::GradientBandLeft(i, width, count), Arith::GradientBandLeft(i + 1, width, count));
            }
        }
        for (int start : {0, 128, 255}) {
            for (int end : {0, 1, 212, 255}) {
                EXPECT_EQ(Arith::GradientChannel(start, end, 0, count), start);
                if (count >= 2) {
                    EXPECT_EQ(Arith::GradientChannel(start, end, count - 1, count), end);
                }
                for (int i = 0; i < count; ++i) {
                    const int v = Arith::GradientChannel(start, end, i, count);
                    ASSERT_GE(v, 0);
                    ASSERT_LE(v, 255);
                }
            }
        }
    }
}

}  // namespace
