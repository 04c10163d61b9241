// The "Current File" gauge's scale for one entry. The gauge counts in int,
// while an entry may hold up to 2^64 - 1 bytes: the library reports the size
// in two 32-bit halves, and the byte count of one entry passes 2^31 in the
// component's 32-bit Position. Size and count are therefore both divided by
// the smallest power of two that brings the size within int range, so the
// percentage stays right and Max is never negative (a negative Max would
// pull the gauge's Min below 0 for every later entry).
#pragma once

#include <cstdint>

class EntryProgress {
public:
    EntryProgress() = default;
    // The entry's unpacked size, from its low and high halves.
    EntryProgress(std::uint32_t sizeLow, std::uint32_t sizeHigh);

    // The gauge's Max for this entry: 0 to 2^31 - 1.
    int Max() const { return static_cast<int>(size_ >> shift_); }
    // Adds a block the library unpacked and gives the gauge's Position: 0 to
    // Max.
    int Add(int blockSize);

private:
    std::uint64_t size_ = 0;
    std::uint64_t done_ = 0;
    unsigned shift_ = 0;
};
