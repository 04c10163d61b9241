#include "Settings.h"

#include "Exception.h"

#include <windows.h>

#include <cstring>

std::string WinDir;
std::string SetupDir;
std::string DestDir;
std::string AppName;
std::string AppVersion;
std::string FolderName;
std::string MainExe;

namespace {

// Closes the key on every way out of GetProgramFilesDir.
class ScopedKey {
public:
    explicit ScopedKey(HKEY key) : key_(key) {}
    ~ScopedKey() { RegCloseKey(key_); }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_;
};

}  // namespace

void AddBackslash(std::string& path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
}

void GetProgramFilesDir(std::string& path) {
    path.clear();
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ,
                      &raw) != ERROR_SUCCESS)
        throw Exception("Could not access registry");
    ScopedKey key(raw);

    char buffer[MAX_PATH] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueExA(key.get(), "ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return;
    // A stored string need not carry its terminator; the text ends at the
    // first zero within the bytes read.
    path.assign(buffer, strnlen(buffer, size));
    AddBackslash(path);
}

int GetColorDepth() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}
