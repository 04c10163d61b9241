// Small questions about files and folders that several parts of the
// program ask.
#pragma once

#include <string>

// True when `path` names an existing folder (not a file). A trailing
// backslash is allowed; an empty path is no folder.
bool FolderExists(const std::string& path);

// `path` made full against the current folder, as a file call would read
// it; `path` as given when the system cannot make a full form of it that
// fits MAX_PATH.
std::string FullPathName(const std::string& path);

// The full path of the running program file. Throws Win32Error when the
// system cannot tell.
std::string ProgramFile();

// The folder of the running program file, with a trailing backslash.
// Throws Win32Error when the system cannot tell.
std::string ProgramFolder();
