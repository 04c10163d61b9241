/*
 * Deletes the application's key from the machine's list of installed software, but only after
 * proving that the key points at this log. It opens the list, then the named key for reading
 * alone, and reads its UnInstallString. LogPathOfUninstallCommand takes the log path out of that
 * string, and its full form is compared with the full form of `logPath`. A missing list or key
 * gives Missing, any doubt about the string gives NotOurs, and a system error gives Failed with
 * its text in `problem`.
 */
#include "UninstallEntry.h"

#include "EraserCommandLine.h"
#include "RemovalPlan.h"
#include "win32/CodePage.h"
#include "win32/RegKey.h"
#include "win32/Win32Error.h"

#include <windows.h>

#include <vector>

namespace {

const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// GetFullPathNameW returns the size it needs when the buffer is too small, so a length at or above
// the buffer size means the result did not fit and is treated as failure (empty).
std::wstring FullPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 4] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    return length == 0 || length >= std::size(buffer) ? std::wstring() : std::wstring(buffer, length);
}

}  // namespace

UninstallEntryResult RemoveUninstallEntry(const std::string& appName, const std::wstring& logPath,
                                          std::string& problem) {
    const std::wstring name = AnsiToWide(appName);
    // An empty or path-like name would address the list itself or a key
    // below another entry.
    if (name.empty() || name.find(L'\\') != std::wstring::npos) {
        problem = "the name is empty or holds a backslash";
        return UninstallEntryResult::Failed;
    }

    RegKey list;
    LONG result = list.Open(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_ENUMERATE_SUB_KEYS | DELETE);
    // Without the list there can be no entry, so this is Missing rather than Failed.
    if (result == ERROR_FILE_NOT_FOUND) return UninstallEntryResult::Missing;
    if (result != ERROR_SUCCESS) {
        problem = Win32Error::SystemText(result);
        return UninstallEntryResult::Failed;
    }
    {
        // The inner scope ends this RegKey before the key it opened is deleted.
        RegKey entry;
        result = entry.Open(list.Get(), name, KEY_QUERY_VALUE);
        if (result == ERROR_FILE_NOT_FOUND) return UninstallEntryResult::Missing;
        if (result != ERROR_SUCCESS) {
            problem = Win32Error::SystemText(result);
            return UninstallEntryResult::Failed;
        }
        DWORD type = 0, size = 0;
        // This first call asks only for the type and size in bytes. A value of any other type,
        // such as REG_EXPAND_SZ, counts as not ours.
        if (RegQueryValueExW(entry.Get(), L"UnInstallString", nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return UninstallEntryResult::NotOurs;
        // One extra character, zero-filled, ends the text even when the stored value has no
        // terminator: 10 bytes give 6 wide characters. If the value grew between the two calls,
        // the read fails and gives NotOurs.
        std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(entry.Get(), L"UnInstallString", nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                             &size) != ERROR_SUCCESS)
            return UninstallEntryResult::NotOurs;
        const auto named = LogPathOfUninstallCommand(text.data());
        const std::wstring ours = FullPath(logPath);
        // A path that is not full names a log only from the folder this
        // program happens to run in.
        if (!named || ours.empty() || named->size() < 3 || (*named)[1] != L':' || (*named)[2] != L'\\')
            return UninstallEntryResult::NotOurs;
        // The named path has passed the drive-letter check, so a network path never gets here.
        // Both sides are made full so that "." and ".." segments resolve before the comparison,
        // which ignores case.
        const std::wstring theirs = FullPath(*named);
        if (theirs.empty() || !SameText(theirs, ours))
            return UninstallEntryResult::NotOurs;
    }
    // Any error in deleting gives Failed, with the system's text.
    result = RegDeleteKeyW(list.Get(), name.c_str());
    if (result != ERROR_SUCCESS) {
        problem = Win32Error::SystemText(result);
        return UninstallEntryResult::Failed;
    }
    return UninstallEntryResult::Removed;
}
