#include "RemovalPlan.h"

#include "Exception.h"
#include "win32/CodePage.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool SameText(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// `folder` ends with a backslash, so a match ends at a name boundary.
bool StartsWithFolder(std::wstring_view path, std::wstring_view folder) {
    return path.size() >= folder.size() && SameText(path.substr(0, folder.size()), folder);
}

bool StrictlyInside(std::wstring_view path, std::wstring_view folder) {
    return path.size() > folder.size() && StartsWithFolder(path, folder);
}

std::wstring WithBackslash(std::wstring path) {
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

std::wstring WithoutBackslash(std::wstring path) {
    if (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// The folder part of a path, with its trailing backslash.
std::wstring ParentOf(const std::wstring& path) {
    const std::size_t cut = WithoutBackslash(path).find_last_of(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

bool HasExtension(std::wstring_view path, std::wstring_view extension) {
    return path.size() > extension.size() && SameText(path.substr(path.size() - extension.size()), extension);
}

// Names the system keeps for devices, in every folder and with any
// extension ("nul.txt" is the null device as well).
bool IsDeviceName(std::wstring_view name) {
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (SameText(name, device)) return true;
    if (name.size() == 4 && (SameText(name.substr(0, 3), L"COM") || SameText(name.substr(0, 3), L"LPT"))) {
        const wchar_t n = name[3];
        return (n >= L'0' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3';
    }
    return false;
}

struct Normalised {
    std::wstring path;    // full path, empty when `problem` is set
    std::string problem;  // why the path is not acceptable at all
    bool climbs = false;  // it had a ".." part
};

// A path as written in the log, checked and made full. Only plain paths on
// a drive are accepted: no network or device namespace, no stream, no
// device, nothing the system would read differently from how it looks.
Normalised Normalise(std::wstring_view raw) {
    Normalised result;
    const auto fail = [&result](const char* problem) {
        result.problem = problem;
        return result;
    };
    if (raw.size() >= 2 && (raw[0] == L'\\' || raw[0] == L'/') && (raw[1] == L'\\' || raw[1] == L'/'))
        return fail("is a network or device path");
    const bool driveLetter = raw.size() >= 3 && ((raw[0] >= L'A' && raw[0] <= L'Z') || (raw[0] >= L'a' && raw[0] <= L'z'));
    if (!driveLetter || raw[1] != L':' || raw[2] != L'\\') return fail("is not a full path on a drive");
    if (raw.find(L':', 2) != std::wstring_view::npos) return fail("names an alternate data stream");
    for (wchar_t c : raw)
        if (c < 0x20 || std::wstring_view(L"*?\"<>|/").find(c) != std::wstring_view::npos)
            return fail("holds a character that no file name may hold");
    std::wstring_view rest = raw.substr(3);
    while (!rest.empty()) {
        const std::size_t cut = rest.find(L'\\');
        const std::wstring_view part = rest.substr(0, cut);
        if (part.empty()) return fail("has an empty folder name");
        if (part == L"..") result.climbs = true;
        if (IsDeviceName(part)) return fail("names a device");
        if (cut == std::wstring_view::npos) break;
        rest = rest.substr(cut + 1);
    }

    const std::wstring input(raw);
    const DWORD size = GetFullPathNameW(input.c_str(), 0, nullptr, nullptr);
    if (size == 0) return fail("cannot be made a full path");
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(input.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size) return fail("cannot be made a full path");
    full.resize(length);
    // The normalised form must still be a plain drive path (a device name
    // the checks above missed would come back in the device namespace).
    if (full.size() < 3 || full[1] != L':' || full[2] != L'\\' || full.find(L':', 2) != std::wstring::npos ||
        !SameText(full.substr(0, 1), raw.substr(0, 1)))
        return fail("does not stay a plain path on its drive");
    result.path = full;
    return result;
}

std::wstring LongForm(const std::wstring& path) {
    const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return path;
    std::wstring longPath(size, L'\0');
    const DWORD length = GetLongPathNameW(path.c_str(), &longPath[0], size);
    if (length == 0 || length >= size) return path;
    longPath.resize(length);
    return longPath;
}

std::string Quoted(const std::wstring& path) { return "\"" + WideToAnsi(path) + "\""; }

void CheckTargetDir(const std::wstring& target, const std::wstring& logPath, const SystemFolders& system) {
    if (target.size() <= 3) throw Exception("its installation folder " + Quoted(target) + " is a drive root");
    if (!SameText(ParentOf(logPath), target))
        throw Exception("it names " + Quoted(target) + " as its installation folder, but lies in " +
                        Quoted(ParentOf(logPath)));
    for (const std::wstring& form : {target, WithBackslash(LongForm(target))}) {
        if (!system.windows.empty() && StartsWithFolder(form, system.windows))
            throw Exception("its installation folder " + Quoted(target) + " lies in the Windows folder");
        for (const std::wstring& folder : system.protectedFolders)
            if (StartsWithFolder(folder, form))
                throw Exception("its installation folder " + Quoted(target) + " is, or holds, the system's folder " +
                                Quoted(folder));
    }
}

}  // namespace

SystemFolders SystemFolders::OfThisSystem() {
    SystemFolders folders;
    const auto known = [](int csidl) {
        wchar_t path[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || !path[0])
            return std::wstring();
        return WithBackslash(LongForm(path));
    };
    folders.windows = known(CSIDL_WINDOWS);
    for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86,
                      CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROFILE, CSIDL_APPDATA,
                      CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS,
                      CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU,
                      CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP, CSIDL_COMMON_STARTUP, CSIDL_FONTS}) {
        std::wstring folder = known(csidl);
        if (!folder.empty()) folders.protectedFolders.push_back(folder);
    }
    // The folder that holds every user's profile.
    const std::wstring profile = known(CSIDL_PROFILE);
    if (!profile.empty()) folders.protectedFolders.push_back(ParentOf(profile));
    // The 64-bit Program Files, which a 32-bit program is not told of.
    if (const wchar_t* native = _wgetenv(L"ProgramW6432"); native && *native)
        folders.protectedFolders.push_back(WithBackslash(LongForm(native)));
    for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
        std::wstring folder = known(csidl);
        if (!folder.empty()) folders.programsFolders.push_back(folder);
    }
    return folders;
}

RemovalPlan MakeRemovalPlan(const UninstallLogContents& log, const std::wstring& logPath,
                            const SystemFolders& system) {
    RemovalPlan plan;
    plan.appName = log.appName;

    const Normalised logFile = Normalise(logPath);
    if (!logFile.problem.empty()) throw Exception("its path " + logFile.problem);
    plan.logPath = logFile.path;

    const Normalised target = Normalise(AnsiToWide(log.targetDir));
    if (!target.problem.empty())
        throw Exception("its installation folder \"" + log.targetDir + "\" " + target.problem);
    plan.targetDir = WithBackslash(target.path);
    CheckTargetDir(plan.targetDir, plan.logPath, system);

    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const LogEntry& entry = log.entries[i];
        const std::wstring raw = AnsiToWide(entry.path);
        const auto refuse = [&](std::string reason) { plan.refused.push_back({entry.line, raw, std::move(reason)}); };
        const Normalised path = Normalise(raw);
        if (!path.problem.empty()) {
            refuse(path.problem);
            continue;
        }
        // The installation folder itself and the log are taken care of last.
        if (SameText(WithBackslash(path.path), plan.targetDir) || SameText(path.path, plan.logPath)) continue;
        const std::string outside = path.climbs ? "leaves the installation folder through \"..\""
                                                : "lies outside the installation folder";
        if (entry.kind == LogEntry::Folder) {
            const std::wstring folder = WithoutBackslash(path.path);
            if (StrictlyInside(folder, plan.targetDir))
                plan.folders.push_back({PlannedRemoval::Folder, folder, entry.line});
            else
                refuse(outside);
            continue;
        }
        if (path.path.back() == L'\\') {
            refuse("names a folder, not a file");
        } else if (StrictlyInside(path.path, plan.targetDir)) {
            plan.files.push_back({PlannedRemoval::File, path.path, entry.line});
        } else if (HasExtension(path.path, L".lnk")) {
            // The installer's shortcut: the log's last line, directly in a
            // Start-menu programs folder.
            const bool inPrograms = std::any_of(system.programsFolders.begin(), system.programsFolders.end(),
                                                [&](const std::wstring& f) { return SameText(ParentOf(path.path), f); });
            if (inPrograms && i + 1 == log.entries.size())
                plan.files.push_back({PlannedRemoval::Shortcut, path.path, entry.line});
            else
                refuse(inPrograms ? "is a shortcut, but not the installer's (the log's last line)"
                                  : "is a shortcut outside the Start menu's programs folders");
        } else {
            refuse(outside);
        }
    }

    const auto depth = [](const PlannedRemoval& r) { return std::count(r.path.begin(), r.path.end(), L'\\'); };
    std::stable_sort(plan.folders.begin(), plan.folders.end(),
                     [&](const PlannedRemoval& a, const PlannedRemoval& b) { return depth(a) > depth(b); });
    return plan;
}
