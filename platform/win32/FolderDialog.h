// The modal folder-selection dialog, "Select Directory": a path field in
// which any folder may be typed, including one that does not exist yet, a
// list of the listed folder's parent and sub-folders to navigate with a
// double click, a drive list, and OK/Cancel.
//
// Confirming a folder that does not exist asks "The specified directory does
// not exist. Create it?": Yes closes the dialog with that folder, No keeps
// it open. The dialog itself never creates a folder; that is the caller's
// business. A path that names an existing file is refused.
#pragma once

#include <windows.h>

#include <string>

// Opens the dialog at `directory` (or at its nearest existing parent when it
// does not exist) and returns true on OK with the chosen folder, as a full
// path without trailing backslash except for a drive's root, in `directory`.
// On Cancel returns false and leaves `directory` as it was. A relative typed
// path is taken relative to the listed folder.
bool SelectDirectory(HWND owner, std::string& directory);
