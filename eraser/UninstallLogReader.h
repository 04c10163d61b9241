// The uninstall log as the installer writes it, read back: 8-bit ANSI text,
// every line (the last one too) ended by CR LF, every line an 11-character
// tag and a value. The first line is "TARGETDIR: " with the installation
// folder, the second "APPNAME:   " with the application's name, then any
// number of "FIL:       " and "DIR:       " lines with full paths.
//
// Anything else is not a log this program may act on: a damaged or foreign
// file must never be half understood and half removed, so the reader
// accepts the whole file or nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LogEntry {
    enum Kind { File, Folder };
    Kind kind;
    std::string path;  // as written, ANSI
    int line;          // 1-based line number in the log
};

struct UninstallLogContents {
    std::string targetDir;
    std::string appName;
    std::vector<LogEntry> entries;  // in log order
};

// Parses the bytes of a log. Throws Exception with a message that says what
// is wrong and where (for example "line 3 has no known tag").
UninstallLogContents ParseUninstallLog(std::string_view bytes);

// Logs larger than this are refused unread: no installation lists that much.
constexpr std::size_t kMaxUninstallLogSize = 32u * 1024 * 1024;
