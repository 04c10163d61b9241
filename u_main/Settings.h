// The installer's global settings and the path routines of the installer.
// The folders carry a trailing backslash; the other settings are the values
// of section Setup of SETUP.INI. Start-up fills them, the installation run
// and the registration read them, and the program empties them at its end.
#pragma once

#include <string>

class TIniFile;

extern std::string WinDir;
extern std::string SetupDir;
extern std::string DestDir;
extern std::string AppName;
extern std::string AppVersion;
extern std::string FolderName;
extern std::string MainExe;

// Appends "\" to a non-empty path that does not end in one.
void AddBackslash(std::string& path);

// Sets `path` to the machine's Program Files folder with a trailing
// backslash. Throws Exception("Could not access registry") when the key that
// holds it cannot be opened. A missing value, or one that is not a string or
// does not fit 260 bytes, leaves `path` empty.
void GetProgramFilesDir(std::string& path);

// Bits per pixel of the screen.
int GetColorDepth();

// The most extra files that section Uninstall may name. A package holds its
// files in the archive; a larger count is a damaged configuration, not a
// list to walk.
constexpr int kMaxExtraFiles = 10000;

// Key "files" of section Uninstall: the number of extra files, 0 when the
// key is missing or does not parse, and no extra files for a count of 0 or
// less. Throws Exception when the count is above kMaxExtraFiles.
int ReadExtraFileCount(const TIniFile& ini);
