/*
 * Checks that ScopedFlag sets a bool, true unless another value is given, and restores the value
 * it found when its scope ends, whether nested or left through an exception.
 */
#include "ScopedFlag.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ScopedFlag, PutsBackThePreviousValueOnEveryWayOut) {
    bool flag = false;
    {
        ScopedFlag outer(flag);
        EXPECT_TRUE(flag);
        {
            // Nested guards unwind to what each found, not to false.
            ScopedFlag inner(flag, false);
            EXPECT_FALSE(flag);
        }
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);

    try {
        ScopedFlag guard(flag);
        throw std::runtime_error("left by an exception");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(flag);
}

}  // namespace
