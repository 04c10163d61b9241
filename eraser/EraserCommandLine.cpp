/*
 * Splits eraser.exe's command line and pulls the uninstall log's path out of it. ArgumentsOf drops
 * the program's name, and LogPathFromArguments checks for "KILL <path>" where the path ends in
 * uninstall.uif. LogPathOfUninstallCommand applies the same check to a registered command,
 * starting at its first " KILL ". Everything works on views of the caller's text; only a path that
 * passes is copied into its own std::wstring.
 */
#include "EraserCommandLine.h"

namespace {

// Only space and tab count as blanks, both for separating arguments and for trimming.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view TrimBlanks(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Letters of the ASCII range only: enough for "KILL" and our file name, and
// independent of the user's locale.
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - L'a' + L'A');
        if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - L'a' + L'A');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::wstring_view ArgumentsOf(std::wstring_view commandLine, std::wstring_view programPath) {
    // With programPath "C:\Windows\eraser.exe", the line "c:\windows\eraser.exe KILL x" yields "
    // KILL x". The check on the following character turns down "C:\Windows\eraser.exe2", which
    // then falls through to the quote and blank rules.
    if (!programPath.empty() && commandLine.size() >= programPath.size() &&
        EqualsIgnoringCase(commandLine.substr(0, programPath.size()), programPath) &&
        (commandLine.size() == programPath.size() || IsBlank(commandLine[programPath.size()])))
        return commandLine.substr(programPath.size());
    std::size_t end = 0;
    // A quoted name with no closing quote takes the whole line, which leaves no arguments.
    if (!commandLine.empty() && commandLine[0] == L'"') {
        end = commandLine.find(L'"', 1);
        end = end == std::wstring_view::npos ? commandLine.size() : end + 1;
    } else {
        while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
    }
    // The returned view keeps its leading blanks; LogPathFromArguments trims them itself.
    return commandLine.substr(end);
}

std::optional<std::wstring> LogPathFromArguments(std::wstring_view arguments) {
    arguments = TrimBlanks(arguments);
    constexpr std::wstring_view kKill = L"KILL";
    // "KILL" on its own (size 4) and "KILLX" are both refused, because a blank must follow the
    // keyword.
    if (arguments.size() <= kKill.size() || !EqualsIgnoringCase(arguments.substr(0, kKill.size()), kKill) ||
        !IsBlank(arguments[kKill.size()]))
        return std::nullopt;
    std::wstring_view path = TrimBlanks(arguments.substr(kKill.size()));
    // The quotes are removed only when they stand at both ends; a quote left anywhere else refuses
    // the path.
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
    if (path.find(L'"') != std::wstring_view::npos) return std::nullopt;
    // A bare "uninstall.uif" with no folder has no separator and is refused.
    const std::size_t nameStart = path.find_last_of(L"\\/");
    if (nameStart == std::wstring_view::npos || !EqualsIgnoringCase(path.substr(nameStart + 1), kUninstallLogName))
        return std::nullopt;
    return std::wstring(path);
}

std::optional<std::wstring> LogPathOfUninstallCommand(std::wstring_view command) {
    // The leading blank in the search makes kill + 1 point at "KILL" itself.
    const std::size_t kill = command.find(L" KILL ");
    if (kill == std::wstring_view::npos) return std::nullopt;
    return LogPathFromArguments(command.substr(kill + 1));
}
