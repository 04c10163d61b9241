// Conversions between the program's 8-bit texts, which are in the system's
// ANSI code page (CP_ACP), and the system's UTF-16 texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every ANSI text has a UTF-16 form; throws Win32Error if the system
// refuses the conversion all the same.
std::wstring AnsiToWide(std::string_view text);

// UTF-16 to ANSI where an inexact result is acceptable (texts shown to the
// user): letters outside the code page become the system's best fit or its
// default character. Throws Win32Error if the system refuses.
std::string WideToAnsi(std::wstring_view text);

// UTF-16 to ANSI only when the result names exactly the same text: nothing
// when a character has no form of its own in the code page (no best fit, no
// default character). Use it where the text must lead back to the same
// file, as names in a log do.
std::optional<std::string> WideToAnsiExact(std::wstring_view text);
