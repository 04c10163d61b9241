// The "Current File" gauge's scale around the sizes where 32-bit counts
// break: 2^31 (int) and 2^32 (the low half of the library's size).
#include "EntryProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

TEST(EntryProgressTest, ScalesEveryEntrySizeIntoTheGaugesRange) {
    const std::uint64_t k2G = 1ull << 31, k4G = 1ull << 32;
    for (std::uint64_t size : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1000}, k2G - 1, k2G, k2G + 1,
                               k4G - 1, k4G, k4G + 1, 5 * k4G + 12345, ~std::uint64_t{0}}) {
        SCOPED_TRACE(size);
        EntryProgress progress(static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size >> 32));
        const int max = progress.Max();
        ASSERT_GE(max, 0);
        // Within int range, the gauge counts bytes as they are.
        // Beyond it, at least half the range is used, so a percent is never
        // lost to the scale.
        if (size <= static_cast<std::uint64_t>(INT_MAX)) {
            EXPECT_EQ(static_cast<std::uint64_t>(max), size);
        } else {
            EXPECT_GT(max, INT_MAX / 2);
        }

        // Blocks as the library delivers them, at most 2^31 - 1 bytes each,
        // past the 32-bit marks; the position follows the bytes in step.
        std::uint64_t done = 0;
        int position = 0;
        while (done < size && done < 3 * k4G) {
            const int block = static_cast<int>(std::min<std::uint64_t>(size - done, 0x40000000));
            done += block;
            const int next = progress.Add(block);
            ASSERT_GE(next, position);
            ASSERT_LE(next, max);
            position = next;
            const double expected = static_cast<double>(done) / static_cast<double>(size);
            EXPECT_NEAR(static_cast<double>(position) / max, expected, 1e-6) << done;
        }
        if (done == size) {
            EXPECT_EQ(position, max);
        }
    }
}

}  // namespace
