/*
 * Defines the installer's global settings and the helpers that fill and check them. The folder
 * routines keep a trailing backslash, the Program Files folder comes from the registry, the colour
 * depth comes from a screen DC, and the extra-file count comes from section Uninstall.
 */
#include "Settings.h"

#include "Exception.h"
#include "win32/IniFile.h"
#include "win32/RegKey.h"
#include "win32/ScopedGetDC.h"

#include <windows.h>

#include <cstring>

std::string WinDir;
std::string SetupDir;
std::string DestDir;
std::string AppName;
std::string AppVersion;
std::string FolderName;
std::string MainExe;

void AddBackslash(std::string& path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
}

void GetProgramFilesDir(std::string& path) {
    path.clear();
    RegKey key;
    // Only a failure to open the key throws; a missing or non-string value returns with `path`
    // still empty from the clear above.
    if (key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", KEY_READ) != ERROR_SUCCESS)
        throw Exception("Could not access registry");

    char buffer[MAX_PATH] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(key.Get(), "ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return;
    // A stored string need not carry its terminator; the text ends at the
    // first zero within the bytes read.
    path.assign(buffer, strnlen(buffer, size));
    AddBackslash(path);
}

int GetColorDepth() {
    const ScopedGetDC screen(nullptr);
    return GetDeviceCaps(screen.Get(), BITSPIXEL);
}

int ReadExtraFileCount(const TIniFile& ini) {
    // A missing or unparseable key reads as 0; for example 10001 throws, while -5 returns 0.
    const int count = ini.ReadInteger("Uninstall", "files", 0);
    if (count > kMaxExtraFiles)
        throw Exception("Section Uninstall names " + std::to_string(count) + " extra files, more than " +
                        std::to_string(kMaxExtraFiles));
    return count < 0 ? 0 : count;
}
