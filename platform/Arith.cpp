#include "Arith.h"

#include <cmath>
#include <limits>

namespace Arith {

int MulDiv(int x, int y, int z) {
    if (z == 0) return -1;
    std::int64_t product = std::int64_t{x} * y;
    std::int64_t divisor = z;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // |product| < 2^62 and divisor <= 2^31, so adding half the divisor
    // cannot overflow; division truncates towards zero, which turns the
    // added half into rounding away from zero.
    const std::int64_t half = divisor / 2;
    const std::int64_t q = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (q > std::numeric_limits<int>::max() || q < -std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(q);
}

std::int64_t DivRoundHalfEven(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    std::int64_t q = num / den;
    std::int64_t r = num % den;  // same sign as num
    if (r < 0) {
        q -= 1;
        r += den;
    }
    // Now num = q * den + r with 0 <= r < den; compare r with den / 2
    // without forming 2 * r, which could overflow for huge den.
    const std::int64_t rest = den - r;
    if (r > rest || (r == rest && (q & 1) != 0)) q += 1;
    return q;
}

int GaugePercent(int min, int max, int position) {
    if (min == max) return 0;
    // The differences are formed in 64 bits so that a range wider than
    // 2^31 still gives a sensible quotient instead of a wrapped one.
    const long double offset = static_cast<long double>(std::int64_t{position} - min);
    const long double range = static_cast<long double>(std::int64_t{max} - min);
    const long double percent = offset / range * 100.0L;
    // nearbyintl rounds in the default mode: to nearest, ties to even.
    return static_cast<int>(std::nearbyintl(percent));
}

int GaugeBarLength(int min, int max, int position, int extent) {
    if (min == max) return 0;
    // |position - min| < 2^32 and |extent| < 2^31: the product fits in 63 bits.
    const std::int64_t offset = std::int64_t{position} - min;
    const std::int64_t range = std::int64_t{max} - min;
    return static_cast<int>(DivRoundHalfEven(offset * extent, range));
}

int GradientChannel(int start, int end, int i, int count) {
    if (count < 2) return start;
    return start + MulDiv(i, end - start, count - 1);
}

}  // namespace Arith
