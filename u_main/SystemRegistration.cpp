#include "SystemRegistration.h"

#include "Exception.h"
#include "UninstallLog.h"
#include "win32/CodePage.h"
#include "win32/ComPtr.h"
#include "win32/RegKey.h"

#include <objidl.h>
#include <shlobj.h>

#include <memory>

const char* const UninstallKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

namespace {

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
                                 IID_IUnknown, reinterpret_cast<void**>(object.Put())),
                "Cannot create the shell link object");
        ComPtr<IShellLinkA> link = object.As<IShellLinkA>(IID_IShellLinkA);
        if (!link) throw Exception("No IShellLinkA");
        ComPtr<IPersistFile> file = object.As<IPersistFile>(IID_IPersistFile);
        if (!file) throw Exception("No IPersistFile");

        link->SetArguments("");
        link->SetPath((settings.DestDir + settings.MainExe).c_str());
        link->SetDescription(settings.AppName.c_str());
        link->SetWorkingDirectory(settings.DestDir.c_str());

        std::string folder;
        if (!programsFolder || !programsFolder(owner, folder)) return;
        // The folder and its backslash are held to 255 characters.
        std::string path = folder.substr(0, 255) + "\\";
        path = path.substr(0, 255) + settings.FolderName + ".lnk";
        const std::wstring widePath = AnsiToWide(path);

        // Logged before the save: a save that fails leaves a line naming a
        // file the uninstaller will simply not find.
        logFile(WideToAnsi(widePath));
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
    if (parent.Open(HKEY_LOCAL_MACHINE, UninstallKeyPath, KEY_CREATE_SUB_KEY) != ERROR_SUCCESS)
        throw AssertionFailure(146);
    RegKey entry;
    if (entry.Create(parent.Get(), settings.AppName, KEY_ALL_ACCESS) != ERROR_SUCCESS) throw AssertionFailure(147);
    if (SetString(entry.Get(), "DisplayName", settings.AppName + " " + settings.AppVersion) != ERROR_SUCCESS)
        throw AssertionFailure(149);
    // No part is quoted, blanks included: this is the command line the
    // uninstaller is written for.
    const std::string command = uninstaller + " KILL " + settings.DestDir + UninstallLog::FileName;
    if (SetString(entry.Get(), "UnInstallString", command) != ERROR_SUCCESS) throw AssertionFailure(151);
}
