/*
 * Parses integer text: leading blanks, an optional sign, an optional "$" or "0x" prefix, then
 * digits that must run to the end. Digits accumulate in 64 bits against a limit that depends on
 * base and sign, and the result is folded into a 32-bit pattern, so hex values wrap into
 * negatives.
 */
#include "StrToInt.h"

#include <cstdint>

namespace {

// -1 for a character that is not a digit at all or is a hex letter in base 10.
int DigitValue(char c, int base) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return -1;
    return v < base ? v : -1;
}

}  // namespace

bool TryStrToInt(const std::string& text, int& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (n > 2 && i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return false;  // a sign or prefix without digits

    // Decimal may reach 2^31 for the negative limit; hexadecimal is a 32-bit
    // pattern. 64 bits hold both limits without overflow while accumulating.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t acc = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) return false;
        acc = acc * base + static_cast<unsigned>(d);
        if (acc > limit) return false;
    }
    // For "-2147483648", acc is 0x80000000 and negating the 32-bit pattern leaves it unchanged,
    // giving INT_MIN; "$FFFFFFFF" gives -1, and "-$1" also gives -1.
    std::uint32_t bits = static_cast<std::uint32_t>(acc);
    if (negative) bits = 0u - bits;
    value = static_cast<int>(static_cast<std::int32_t>(bits));
    return true;
}

int StrToIntDef(const std::string& text, int def) {
    int value;
    return TryStrToInt(text, value) ? value : def;
}
