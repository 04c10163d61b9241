// sysprobe: reads (and for one test, restricts) system state under Wine for
// the end-to-end tests of the installation run, from the Windows side, the
// way the installed software's users would see it. Prints JSON on stdout;
// texts are 8-bit ANSI, bytes >= 0x7F written as \u00XX.
//
//   sysprobe value <HKLM subkey> <name>   a registry value: type and bytes
//   sysprobe link <file.lnk>              a shortcut loaded back: its target,
//                                         working folder, arguments, description
//   sysprobe attributes <path>            GetFileAttributesA of the path
//   sysprobe deny-subkeys <HKLM subkey>   lets nobody create subkeys of the key
//                                         (for as long as the server runs);
//                                         prints the key's previous DACL as hex
//   sysprobe restore-dacl <HKLM subkey> <hex>   puts that DACL back
//   sysprobe text <height> <bold 0|1> <text>    how the forms' font ("MS Sans
//                                         Serif") draws the text: rows of '#'
//                                         (ink) and '.', cropped to the ink
//   sysprobe run <command line>           starts the command line as it stands
//                                         (CreateProcess without a program
//                                         name, as the system's list of
//                                         installed software does), waits,
//                                         prints {"exit": code}
//   sysprobe hold <path>                  opens the file without letting
//                                         others delete it, prints "held",
//                                         and keeps it open until stdin ends
// Exit code 0 on success, 1 when the thing asked for is missing or a call
// fails, 2 on bad usage.
#include "Json.h"

#include <windows.h>

#include <aclapi.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Hex(const BYTE* data, DWORD size) {
    std::string out;
    char pair[3];
    for (DWORD i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        out += pair;
    }
    return out;
}

class Key {
public:
    Key(const char* path, REGSAM access) {
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

int Value(const char* path, const char* name) {
    Key key(path, KEY_QUERY_VALUE);
    if (!key.Get()) return 1;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 1;
    std::vector<BYTE> data(size + 1);
    if (RegQueryValueExA(key.Get(), name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return 1;
    std::printf("{\"type\": %lu, \"hex\": \"%s\"}\n", type, Hex(data.data(), size).c_str());
    return 0;
}

template <class I>
struct Releaser {
    I* p = nullptr;
    Releaser() = default;
    Releaser(const Releaser&) = delete;
    Releaser& operator=(const Releaser&) = delete;
    ~Releaser() {
        if (p) p->Release();
    }
};

int Link(const char* file) {
    if (FAILED(CoInitialize(nullptr))) return 1;
    int result = 1;
    {
        Releaser<IShellLinkA> link;
        Releaser<IPersistFile> persist;
        wchar_t wide[MAX_PATH] = {};
        MultiByteToWideChar(CP_ACP, 0, file, -1, wide, MAX_PATH);
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void**>(&link.p))) &&
            SUCCEEDED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist.p))) &&
            SUCCEEDED(persist.p->Load(wide, STGM_READ))) {
            char path[MAX_PATH] = {}, folder[MAX_PATH] = {}, arguments[MAX_PATH] = {}, description[MAX_PATH] = {};
            link.p->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
            link.p->GetWorkingDirectory(folder, MAX_PATH);
            link.p->GetArguments(arguments, MAX_PATH);
            link.p->GetDescription(description, MAX_PATH);
            std::printf("{\"path\": %s, \"workdir\": %s, \"arguments\": %s, \"description\": %s}\n",
                        Json(path).c_str(), Json(folder).c_str(), Json(arguments).c_str(),
                        Json(description).c_str());
            result = 0;
        }
    }
    CoUninitialize();
    return result;
}

int Attributes(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 1;
    std::printf("%lu\n", attributes);
    return 0;
}

// Everyone may do everything with the key except create subkeys below it.
int DenySubkeys(const char* path) {
    Key key(path, READ_CONTROL | WRITE_DAC);
    if (!key.Get()) return 1;
    DWORD size = 0;
    RegGetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    std::vector<BYTE> saved(size);
    if (RegGetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, saved.data(), &size) != ERROR_SUCCESS) return 1;

    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) return 1;
    EXPLICIT_ACCESSA entries[2] = {};
    entries[0].grfAccessPermissions = KEY_CREATE_SUB_KEY;
    entries[0].grfAccessMode = DENY_ACCESS;
    entries[1].grfAccessPermissions = KEY_ALL_ACCESS;
    entries[1].grfAccessMode = GRANT_ACCESS;
    for (auto& e : entries) {
        e.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        e.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        e.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    }
    PACL acl = nullptr;
    int result = 1;
    if (SetEntriesInAclA(2, entries, nullptr, &acl) == ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR sd;
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
        if (RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS) {
            std::printf("%s\n", Hex(saved.data(), size).c_str());
            result = 0;
        }
        LocalFree(acl);
    }
    FreeSid(everyone);
    return result;
}

int RestoreDacl(const char* path, const std::string& hex) {
    Key key(path, WRITE_DAC);
    if (!key.Get() || hex.size() % 2) return 1;
    std::vector<BYTE> saved;
    for (std::string::size_type i = 0; i < hex.size(); i += 2)
        saved.push_back(static_cast<BYTE>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, saved.data()) == ERROR_SUCCESS ? 0 : 1;
}

// Draws black on white in a screen-compatible bitmap, as a label or gauge
// draws on its form, and prints the ink.
int Text(int height, bool bold, const std::string& text) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HFONT font = CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             "MS Sans Serif");
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
    const int width = r.right + 2, rows = r.bottom + 2;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, rows);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, rows};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    OffsetRect(&r, 1, 1);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_NOPREFIX);

    int left = width, right = -1, top = rows, bottom = -1;
    std::vector<std::string> ink(rows, std::string(width, '.'));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96) {
                ink[y][x] = '#';
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    for (int y = top; y <= bottom; ++y) std::printf("%s\n", ink[y].substr(left, right - left + 1).c_str());

    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bottom >= 0 ? 0 : 1;
}

int Run(const std::string& commandLine) {
    std::string line = commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("{\"exit\": %lu}\n", code);
    return 0;
}

int Hold(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    CloseHandle(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "value" && argc == 4) return Value(argv[2], argv[3]);
    if (command == "link" && argc == 3) return Link(argv[2]);
    if (command == "attributes" && argc == 3) return Attributes(argv[2]);
    if (command == "deny-subkeys" && argc == 3) return DenySubkeys(argv[2]);
    if (command == "restore-dacl" && argc == 4) return RestoreDacl(argv[2], argv[3]);
    if (command == "text" && argc == 5) return Text(std::atoi(argv[2]), std::atoi(argv[3]) != 0, argv[4]);
    if (command == "run" && argc == 3) return Run(argv[2]);
    if (command == "hold" && argc == 3) return Hold(argv[2]);
    std::fprintf(stderr, "usage: see the head of SysProbe.cpp\n");
    return 2;
}
