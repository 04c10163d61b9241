#include "SystemRegistration.h"

#include "Exception.h"
#include "UninstallLog.h"

#include <objidl.h>
#include <shlobj.h>

#include <memory>

const char* const UninstallKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

namespace {

// Minimal owners for the handles of this file. They belong with the
// framework's wrappers in platform/win32 once those offer them.
class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() {
        if (key_) RegCloseKey(key_);
    }
    // Out-parameter for the Reg* call that opens the key; empty before it.
    HKEY* Receive() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

template <class I>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    void** Receive() { return reinterpret_cast<void**>(&p_); }
    I* operator->() const { return p_; }
    I* Get() const { return p_; }

private:
    I* p_ = nullptr;
};

struct ItemIdListFree {
    void operator()(ITEMIDLIST* pidl) const { CoTaskMemFree(pidl); }
};

// The messages carry this file's name, the unit the user can report.
std::string SourceFileName() {
    std::string path = __FILE__;
    std::string::size_type slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Exception AssertionFailure(int step) {
    return Exception("Assertion failure (" + SourceFileName() + ", line " + std::to_string(step) + ")");
}

std::wstring ToWide(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::string ToAnsi(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
    return text;
}

void CheckHr(HRESULT hr, const char* what) {
    if (FAILED(hr)) throw Exception(what);
}

// The value with its terminating zero byte, as the uninstall list expects.
LONG SetString(HKEY key, const char* name, const std::string& value) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}

}  // namespace

bool GetProgramsFolder(HWND owner, std::string& folder) {
    ITEMIDLIST* received = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_PROGRAMS, &received)) || !received) return false;
    std::unique_ptr<ITEMIDLIST, ItemIdListFree> pidl(received);
    char buffer[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(pidl.get(), buffer) || !buffer[0]) return false;
    folder = buffer;
    return true;
}

void CreateShellIcon(HWND owner, const RegistrationSettings& settings, const LogFileEvent& logFile,
                     const ProgramsFolderLookup& programsFolder) noexcept {
    try {
        ComPtr<IUnknown> object;
        CheckHr(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                 IID_IUnknown, object.Receive()),
                "Cannot create the shell link object");
        ComPtr<IShellLinkA> link;
        CheckHr(object->QueryInterface(IID_IShellLinkA, link.Receive()), "No IShellLinkA");
        ComPtr<IPersistFile> file;
        CheckHr(object->QueryInterface(IID_IPersistFile, file.Receive()), "No IPersistFile");

        link->SetArguments("");
        link->SetPath((settings.DestDir + settings.MainExe).c_str());
        link->SetDescription(settings.AppName.c_str());
        link->SetWorkingDirectory(settings.DestDir.c_str());

        std::string folder;
        if (!programsFolder || !programsFolder(owner, folder)) return;
        // The folder and its backslash are held to 255 characters.
        std::string path = folder.substr(0, 255) + "\\";
        path = path.substr(0, 255) + settings.FolderName + ".lnk";
        std::wstring widePath = ToWide(path);

        // Logged before the save: a save that fails leaves a line naming a
        // file the uninstaller will simply not find.
        logFile(ToAnsi(widePath));
        file->Save(widePath.c_str(), FALSE);
    } catch (...) {
        // The shortcut is a convenience: the run goes on without it.
    }
}

void RegisterUninstall(const RegistrationSettings& settings) {
    const std::string uninstaller = settings.WinDir + "eraser.exe";
    if (!CopyFileA((settings.SetupDir + "SETUP.UNI").c_str(), uninstaller.c_str(), FALSE))
        throw Exception("Could not move uninstall executable to windows directory!");

    RegKey parent;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKeyPath, 0, KEY_CREATE_SUB_KEY, parent.Receive()) != ERROR_SUCCESS)
        throw AssertionFailure(146);
    RegKey entry;
    if (RegCreateKeyExA(parent.Get(), settings.AppName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, entry.Receive(), nullptr) != ERROR_SUCCESS)
        throw AssertionFailure(147);
    if (SetString(entry.Get(), "DisplayName", settings.AppName + " " + settings.AppVersion) != ERROR_SUCCESS)
        throw AssertionFailure(149);
    // No part is quoted, blanks included: this is the command line the
    // uninstaller is written for.
    const std::string command = uninstaller + " KILL " + settings.DestDir + UninstallLog::FileName;
    if (SetString(entry.Get(), "UnInstallString", command) != ERROR_SUCCESS) throw AssertionFailure(151);
}
