// The command line the installer registers for this program:
//   <Windows folder>eraser.exe KILL <installation folder>uninstall.uif
// Nothing in it is quoted, so the log's path is simply the rest of the line
// after "KILL" and may contain blanks; a quoted path is accepted as well.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The arguments of a whole command line: what follows the program's name.
// When the line starts with `programPath` itself (unquoted, even with
// blanks in it, compared without regard to case) the rest follows that;
// otherwise the name ends at its closing quote or at the first blank.
std::wstring_view ArgumentsOf(std::wstring_view commandLine, std::wstring_view programPath);

// The log's path from the arguments: "KILL", one or more blanks, then the
// path, which must name a file called uninstall.uif. Nothing when the
// arguments are anything else.
std::optional<std::wstring> LogPathFromArguments(std::wstring_view arguments);

// The log's path named by a registered uninstall command (the text after
// the first " KILL "), or nothing.
std::optional<std::wstring> LogPathOfUninstallCommand(std::wstring_view command);

// The file name the installer gives its log.
constexpr std::wstring_view kUninstallLogName = L"uninstall.uif";
