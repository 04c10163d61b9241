// Where an archive entry really lands, and what the uninstall log may say
// about it.
//
// The uninstaller deletes what the log names: a line that names something
// other than what was written deletes the wrong thing, and nothing outside
// the destination folder may ever be named. A missing line only leaves a
// file behind, so where the written name is not known for certain, or has no
// exact form in the log's ANSI text, the entry gets no line.
//
// The rules are the UnRAR library's (6.2) for extraction on Windows. They
// work on the UTF-16 name that the library reports (FileNameW), in which it
// has already turned '/' into '\' and ':' into '_'. Working on UTF-16 text,
// no byte of a double-byte code page can be taken for a separator. Before it
// writes an entry, the library
//  1. drops whatever could leave the destination: everything up to the last
//     "\..\", then any leading drive, server share, backslashes and dots, and
//     a lone "..";
//  2. trims trailing dots and blanks from every part of the path, except
//     that a part "." keeps its dot ("..", left inside a path, becomes ".");
//  3. puts '_' before every part that is a reserved device name (CON, PRN,
//     AUX, NUL, COM and LPT followed by one digit), in any letter case, alone
//     or, before Windows 11, also followed by a dot and more ("aux.txt"
//     becomes "_aux.txt");
//  4. when the system refuses the name because it holds one of ? * < > | "
//     or a character below 32, as Windows always does, writes it again with
//     each of them replaced by '_'.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Whether the system takes "aux.txt" and the like as device names; the
// library asks the system's version: every Windows before 11 does.
struct EntryNameRules {
    bool devicesWithExtension = true;
};

#ifdef _WIN32
// The rules of the system the program runs on, as the library finds them.
EntryNameRules SystemEntryNameRules();
#endif

// The name below the destination folder under which the library writes the
// entry it reports as `fileName`. Both '\' and '/' count as separators.
std::wstring ExtractedEntryName(std::wstring_view fileName, const EntryNameRules& rules = {});

// True when the destination folder followed by `name` names something
// strictly inside that folder under Windows path rules: no leading
// separator, no drive or stream colon, and no part made only of dots and
// blanks other than ".", with ".." never climbing above the start. An empty
// name, or one that comes back to the folder itself, is not inside.
bool EntryStaysInside(std::wstring_view name);

// The longest name, in ANSI bytes, that the library's header record holds
// (its FileName field less the closing zero).
constexpr std::size_t kLoggableNameBytes = 259;

enum class EntryLogVerdict {
    Logged,          // the line names exactly what is written
    Outside,         // written nowhere, or not strictly inside the folder
    NotInCodePage,   // the written name has no exact ANSI form
    TooLong,         // longer than kLoggableNameBytes in ANSI
};

struct EntryLogName {
    EntryLogVerdict verdict;
    std::string name;  // ANSI, below the destination folder; only when Logged
};

// The exact ANSI form of a UTF-16 text, or nothing (WideToAnsiExact on
// Windows).
using ExactAnsi = std::function<std::optional<std::string>(std::wstring_view)>;

// What the uninstall log says about the entry the library reports as
// `fileName`: the name it writes, in ANSI, or why the entry gets no line.
EntryLogName LoggedEntryName(std::wstring_view fileName, const EntryNameRules& rules, const ExactAnsi& toAnsi);
