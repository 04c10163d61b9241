#include "Destination.h"

#include "EntryName.h"
#include "Exception.h"
#include "win32/CodePage.h"
#include "win32/FileSystem.h"
#include "win32/Win32Error.h"

#include <windows.h>

#include <cwchar>

namespace {

// Characters that no Windows file or folder name may hold.
bool IsReserved(wchar_t c) { return c < 32 || std::wcschr(L"<>:\"/\\|?*", c) != nullptr; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The length of the part of a full path that is never created: "C:\" of a
// drive, "\\server\share\" of a network share (without the last backslash
// when nothing follows the share). 0 when the path is not full.
std::wstring::size_type RootLength(const std::wstring& path) {
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') return 3;
    if (path.compare(0, 2, L"\\\\") != 0) return 0;
    const std::wstring::size_type server = path.find(L'\\', 2);
    if (server == std::wstring::npos || server == 2 || server + 1 == path.size()) return 0;
    const std::wstring::size_type share = path.find(L'\\', server + 1);
    if (share == server + 1) return 0;
    return share == std::wstring::npos ? path.size() : share + 1;
}

}  // namespace

void CheckDestination(const std::string& typed) {
    std::string::size_type length = typed.size();
    if (length > 0 && typed.back() == '\\') --length;
    if (length > kMaxDestinationLength)
        throw Exception("The destination folder's path is too long (" + std::to_string(length) +
                        " characters): it may have at most " + std::to_string(kMaxDestinationLength) + ".");
    const std::wstring wide = AnsiToWide(typed);
    for (std::wstring::size_type i = 0; i < wide.size(); ++i) {
        const wchar_t c = wide[i];
        if (c == L'\\' || (c == L':' && i == 1)) continue;
        if (IsReserved(c))
            throw Exception("The destination \"" + typed +
                            "\" holds a character that a folder name may not hold (< > : \" / | ? * or a "
                            "control character).");
    }
    if (RootLength(wide) == 0)
        throw Exception("The destination \"" + typed +
                        "\" is not a full path. Please type it with its drive, as in C:\\Program Files\\Name, "
                        "or as a network path, as in \\\\server\\share\\Name.");
}

void CheckFolderName(const std::string& name) {
    if (name.empty()) return;
    const std::wstring wide = AnsiToWide(name);
    for (wchar_t c : wide)
        if (IsReserved(c)) throw Exception("FolderName holds a character that a folder name may not hold");
    if (!EntryStaysInside(wide)) throw Exception("FolderName does not name a folder of its own");
}

void ForceDirectories(const std::string& path) {
    if (path.empty()) throw Exception("Unable to create directory");
    const std::wstring wide = AnsiToWide(path);
    // A level ends at each backslash below the root and at the end of the
    // path. Walking down, rather than up from the innermost level, keeps the
    // work to the levels that exist or can be made, however many a pasted
    // text holds.
    for (std::wstring::size_type end = RootLength(wide) + 1; end <= wide.size(); ++end) {
        if (end < wide.size() && wide[end] != L'\\') continue;
        if (wide[end - 1] == L'\\') continue;
        const std::string level = WideToAnsi(wide.substr(0, end));
        if (FolderExists(level)) continue;
        if (!CreateDirectoryA(level.c_str(), nullptr)) {
            const DWORD error = GetLastError();
            // Another program may have made it in the meantime.
            if (FolderExists(level)) continue;
            throw Win32Error("Could not create the folder " + level, error);
        }
    }
}
