#include "RemovalPlan.h"

#include "Exception.h"
#include "win32/CodePage.h"
#include "win32/KernelHandle.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

bool SameText(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

namespace {

// `folder` ends with a backslash, so a match ends at a name boundary.
bool StartsWithFolder(std::wstring_view path, std::wstring_view folder) {
    return path.size() >= folder.size() && SameText(path.substr(0, folder.size()), folder);
}

}  // namespace

bool StrictlyInside(std::wstring_view path, std::wstring_view folder) {
    return path.size() > folder.size() && StartsWithFolder(path, folder);
}

namespace {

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
    // The remover hands this path to the system in the "\\?\" form, which
    // is taken as written. So it must need no more normalising: no part may
    // be "." or "..", which some systems make of "...", nor end in a dot or
    // blank, which the system drops everywhere else. Otherwise the path
    // checked here and the one removed could differ.
    for (std::size_t start = 3; start < full.size();) {
        const std::size_t cut = std::min(full.find(L'\\', start), full.size());
        const std::wstring_view part = std::wstring_view(full).substr(start, cut - start);
        if (part.empty()) return fail("has an empty folder name");
        if (part.back() == L'.' || part.back() == L' ')
            return fail("has a name part that is only dots or ends in a dot or blank");
        start = cut + 1;
    }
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

// A folder by its name and by where it really leads, when that differs.
std::vector<std::wstring> NameAndReal(const std::wstring& folder) {
    std::vector<std::wstring> forms = {folder};
    const std::wstring real = folder.empty() ? std::wstring() : RealFolderOf(folder);
    if (!real.empty() && !SameText(real, folder)) forms.push_back(real);
    return forms;
}

void CheckTargetDir(const std::wstring& target, const std::wstring& real, const std::wstring& logPath,
                    const SystemFolders& system) {
    if (target.size() <= 3) throw Exception("its installation folder " + Quoted(target) + " is a drive root");
    if (!SameText(ParentOf(logPath), target))
        throw Exception("it names " + Quoted(target) + " as its installation folder, but lies in " +
                        Quoted(ParentOf(logPath)));
    // A link or junction, a substituted drive or a short name may lead a
    // folder of one's own into the system's: judge where it leads as well,
    // against the system's folders by name and by where they lead.
    const std::vector<std::wstring> windows = NameAndReal(system.windows);
    std::vector<std::wstring> protectedFolders;
    for (const std::wstring& folder : system.protectedFolders)
        for (std::wstring& form : NameAndReal(folder)) protectedFolders.push_back(std::move(form));
    std::vector<std::wstring> forms = {target, WithBackslash(LongForm(target))};
    if (!real.empty()) forms.push_back(real);
    for (const std::wstring& form : forms) {
        if (form.size() < 3 || form[1] != L':' || form[2] != L'\\')
            throw Exception("its installation folder " + Quoted(target) + " leads to " + Quoted(form) +
                            ", which is not a folder on a drive of this computer");
        if (form.size() <= 3)
            throw Exception("its installation folder " + Quoted(target) + " leads to the drive root " + Quoted(form));
        for (const std::wstring& folder : windows)
            if (!folder.empty() && StartsWithFolder(form, folder))
                throw Exception("its installation folder " + Quoted(target) + " lies in the Windows folder");
        for (const std::wstring& folder : protectedFolders)
            if (StartsWithFolder(folder, form))
                throw Exception("its installation folder " + Quoted(target) + " is, or holds, the system's folder " +
                                Quoted(folder));
        // The same place in another user's profile (or the default or
        // public one) stands for the folder in the running user's.
        const std::wstring profiles = ParentOf(system.profile);
        if (profiles.empty() || !StrictlyInside(form, profiles)) continue;
        const std::wstring mapped = system.profile + form.substr(form.find(L'\\', profiles.size()) + 1);
        for (const std::wstring& folder : protectedFolders)
            if (StartsWithFolder(folder, mapped))
                throw Exception("its installation folder " + Quoted(target) +
                                " is, or holds, a folder of another user's profile");
    }
}

}  // namespace

std::wstring RealPathOf(const std::wstring& path) {
    const KernelHandle handle(CreateFileW((L"\\\\?\\" + WithoutBackslash(path)).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) return {};
    const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD size = GetFinalPathNameByHandleW(handle.Get(), nullptr, 0, flags);
    if (size == 0) return {};
    std::wstring real(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle.Get(), &real[0], size, flags);
    if (length == 0 || length >= size) return {};
    real.resize(length);
    constexpr std::wstring_view kLiteral = L"\\\\?\\", kNetwork = L"UNC\\";
    if (std::wstring_view(real).substr(0, kLiteral.size()) == kLiteral) real.erase(0, kLiteral.size());
    if (SameText(std::wstring_view(real).substr(0, kNetwork.size()), kNetwork))
        real.replace(0, kNetwork.size(), L"\\\\");
    return real;
}

std::wstring RealFolderOf(const std::wstring& folder) {
    const std::wstring real = RealPathOf(folder);
    return real.empty() ? real : WithBackslash(real);
}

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
                      CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP, CSIDL_COMMON_STARTUP, CSIDL_FONTS,
                      // The user's other folders: one of them as an installation
                      // folder would itself go once empty.
                      CSIDL_FAVORITES, CSIDL_COMMON_FAVORITES, CSIDL_MYMUSIC, CSIDL_COMMON_MUSIC, CSIDL_MYPICTURES,
                      CSIDL_COMMON_PICTURES, CSIDL_MYVIDEO, CSIDL_COMMON_VIDEO, CSIDL_TEMPLATES,
                      CSIDL_COMMON_TEMPLATES, CSIDL_SENDTO, CSIDL_RECENT, CSIDL_ADMINTOOLS, CSIDL_COMMON_ADMINTOOLS,
                      CSIDL_INTERNET_CACHE, CSIDL_COOKIES, CSIDL_HISTORY, CSIDL_RESOURCES}) {
        std::wstring folder = known(csidl);
        if (!folder.empty()) folders.protectedFolders.push_back(folder);
    }
    // Downloads has no CSIDL.
    constexpr GUID kDownloads = {0x374de290, 0x123f, 0x4565, {0x91, 0x64, 0x39, 0xc4, 0x92, 0x5e, 0x46, 0x7b}};
    wchar_t* downloads = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(kDownloads, 0, nullptr, &downloads)) && downloads && *downloads)
        folders.protectedFolders.push_back(WithBackslash(LongForm(downloads)));
    CoTaskMemFree(downloads);
    wchar_t temp[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, temp)) folders.protectedFolders.push_back(WithBackslash(LongForm(temp)));
    // The folder that holds every user's profile.
    folders.profile = known(CSIDL_PROFILE);
    if (!folders.profile.empty()) folders.protectedFolders.push_back(ParentOf(folders.profile));
    // The 64-bit Program Files and Common Files, which a 32-bit program is
    // not told of.
    for (const wchar_t* name : {L"ProgramW6432", L"CommonProgramW6432"})
        if (const wchar_t* native = _wgetenv(name); native && *native)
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
    plan.targetReal = RealFolderOf(plan.targetDir);
    // The remover checks every file against where the folder really leads.
    if (plan.targetReal.empty() &&
        GetFileAttributesW((L"\\\\?\\" + WithoutBackslash(plan.targetDir)).c_str()) != INVALID_FILE_ATTRIBUTES)
        throw Exception("where its installation folder " + Quoted(plan.targetDir) + " really leads cannot be told");
    CheckTargetDir(plan.targetDir, plan.targetReal, plan.logPath, system);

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
