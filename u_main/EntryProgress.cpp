/*
 * Scales one entry's 64-bit size and running byte count by a shared power-of-two shift, so the
 * constructor fixes Max and Add reports Position.
 */
#include "EntryProgress.h"

#include <climits>

// The shift is the smallest that fits the size in int: a size of 2^32 needs shift 2, giving Max
// 2^30.
EntryProgress::EntryProgress(std::uint32_t sizeLow, std::uint32_t sizeHigh)
    : size_((static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow) {
    while ((size_ >> shift_) > static_cast<std::uint64_t>(INT_MAX)) ++shift_;
}

int EntryProgress::Add(int blockSize) {
    if (blockSize > 0) done_ += static_cast<std::uint64_t>(blockSize);
    // Clamping to the size keeps Position at or below Max when the blocks add up to more than the
    // reported size.
    const std::uint64_t done = done_ < size_ ? done_ : size_;
    return static_cast<int>(done >> shift_);
}
