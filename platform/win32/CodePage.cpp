/*
 * Converts between ANSI-code-page text and UTF-16 text with two system calls each time: one
 * measures the result, the second fills a buffer of that size.
 */
#include "win32/CodePage.h"

#include "win32/Win32Error.h"

#include <windows.h>

std::wstring AnsiToWide(std::string_view text) {
    // Empty input returns early, since a zero length makes the measuring call fail.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The length is passed explicitly, so no terminating null is counted or written, and embedded
    // nulls are converted too.
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (n <= 0) throw Win32Error("Cannot convert an ANSI text to UTF-16");
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, &wide[0], n);
    return wide;
}

std::string WideToAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) throw Win32Error("Cannot convert a UTF-16 text to ANSI");
    std::string ansi(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, &ansi[0], n, nullptr, nullptr);
    return ansi;
}

std::optional<std::string> WideToAnsiExact(std::wstring_view text) {
    // Empty input counts as exact: an empty string, not nullopt.
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    // WC_NO_BEST_FIT_CHARS stops look-alike substitutions, so an unmappable character sets
    // usedDefault instead of becoming a similar letter.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr,
                                &usedDefault);
    if (n <= 0 || usedDefault) return std::nullopt;
    std::string ansi(n, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, &ansi[0], n, nullptr, &usedDefault);
    // The round trip is the final word: a code page may map two UTF-16 forms
    // onto one byte sequence.
    if (usedDefault || AnsiToWide(ansi) != text) return std::nullopt;
    return ansi;
}
