/*
 * Answers path questions through the ANSI Win32 calls: folder existence from file attributes, a
 * full path from GetFullPathNameA with the input as fallback, and the program's own path from
 * GetModuleFileNameA into a buffer that doubles until the name fits.
 */
#include "win32/FileSystem.h"

#include "win32/Win32Error.h"

#include <windows.h>

bool FolderExists(const std::string& path) {
    if (path.empty()) return false;
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullPathName(const std::string& path) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : path;
}

std::string ProgramFile() {
    // The module path may exceed MAX_PATH; grow until it fits.
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0) throw Win32Error("Cannot find the program's own file");
        // A result equal to the buffer size means the name was cut off: 260 characters into a
        // 260-character buffer retries with 520.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string ProgramFolder() {
    const std::string path = ProgramFile();
    // Cutting after the last separator keeps the trailing backslash, so "C:\App\setup.exe" gives
    // "C:\App\".
    return path.substr(0, path.find_last_of("\\/:") + 1);
}
