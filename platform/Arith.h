// Integer arithmetic shared by the painted controls. Portable, so that the
// rounding rules are tested natively as well as under Windows.
//
// Two rounding rules meet here and must not be confused:
//  - MulDiv rounds halves away from zero (the platform's scaled division);
//    the gradient banner's band edges and colours use it.
//  - the gauge rounds halves to the even neighbour, both its percentage and
//    its bar length.
#pragma once

#include <cstdint>

namespace Arith {

// x * y / z with a 64-bit intermediate, rounded to the nearest integer,
// halves away from zero. Returns -1 when z is 0 or the result does not fit
// in a 32-bit signed integer (-2147483648 included), as kernel32's MulDiv.
int MulDiv(int x, int y, int z);

// num / den rounded to the nearest integer, halves to the even neighbour.
// den must not be 0.
std::int64_t DivRoundHalfEven(std::int64_t num, std::int64_t den);

// The gauge's percentage of `position` in min..max: 0 when min == max,
// otherwise (position - min) / (max - min) * 100 in extended precision,
// rounded halves to even. Callers keep min <= position <= max, which puts
// the result in 0..100.
int GaugePercent(int min, int max, int position);

// The gauge's bar length over an inner extent of `extent` pixels:
// (position - min) * extent / (max - min), rounded halves to even, 0 when
// min == max. Exact for every 32-bit position, range and extent.
int GaugeBarLength(int min, int max, int position, int extent);

// Band i of `count` bands across `width` pixels covers columns
// [BandLeft(i), BandLeft(i + 1)).
inline int GradientBandLeft(int i, int width, int count) { return MulDiv(i, width, count); }

// One colour channel (0..255) of band i of `count`, going from `start` to
// `end`: start + MulDiv(i, end - start, count - 1); the start itself when
// there is only one band.
int GradientChannel(int start, int end, int i, int count);

}  // namespace Arith
