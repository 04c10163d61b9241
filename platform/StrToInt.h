// Integers written as text, the way configuration values are read: decimal
// with optional leading blanks and sign, or hexadecimal with a "$" prefix or,
// when the text is longer than two characters, a "0x"/"0X" prefix. The whole
// text must parse; nothing may follow the digits.
#pragma once

#include <string>

// True and the value in `value` when `text` parses as a whole and fits a
// 32-bit signed integer (hexadecimal up to eight digits, taken as the bit
// pattern); otherwise false and `value` untouched.
bool TryStrToInt(const std::string& text, int& value);

// The parsed value, or `def` when the text does not parse.
int StrToIntDef(const std::string& text, int def);
