// Where an archive entry really lands, for the uninstall log.
//
// The uninstaller deletes what the log names, so a log line must never name
// anything outside the destination folder, whatever names an archive holds.
// The UnRAR library reports an entry's stored name in FileName (separators
// turned into backslashes, and on Windows ':' turned into '_'), but when it
// extracts, it first drops whatever could leave the destination: everything
// up to the last "\..\", then any leading drive, server share, backslashes
// and dots, and a lone "..". Windows builds of the library then trim
// trailing dots and blanks from every part of the path. So a stored
// "..\..\evil.txt" is written as <dest>\evil.txt, while FileName still
// says "..\..\evil.txt".
#pragma once

#include <string>

// The name below the destination folder under which the library writes the
// entry stored as `fileName` (as FileName reports it). Both '\' and '/'
// count as separators, as they do for Windows.
std::string ExtractedEntryName(const std::string& fileName);

// True when the destination folder followed by `name` names something
// strictly inside that folder under Windows path rules: no leading
// separator, no drive or stream colon, and no part made only of dots and
// blanks other than ".", with ".." never climbing above the start. An empty
// name, or one that comes back to the folder itself, is not inside.
bool EntryStaysInside(const std::string& name);
