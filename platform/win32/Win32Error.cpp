/*
 * Builds the message from the caller's text and the system's description of the code; the
 * one-argument constructor reads GetLastError() itself.
 */
#include "win32/Win32Error.h"

Win32Error::Win32Error(const std::string& what) : Win32Error(what, GetLastError()) {}

Win32Error::Win32Error(const std::string& what, DWORD code)
    : Exception(what + ": " + SystemText(code)), code_(code) {}

std::string Win32Error::SystemText(DWORD code) {
    char buffer[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                             buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // A code the system has no text for gives n of 0, so the number stands in the message instead.
    if (text.empty()) text = "system error " + std::to_string(code);
    return text;
}
