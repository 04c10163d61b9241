#include "Remover.h"

#include "win32/KernelHandle.h"
#include "win32/Win32Error.h"

#include <windows.h>

#include <utility>

namespace {

const char kNotEmpty[] = "holds files that were not installed with it";
const char kBehindLink[] = "lies behind a link to another folder";
const char kLink[] = "a link to another file or folder";

// The path exactly as checked: the system reads a "\\?\" path as it
// stands, without normalising it once more.
std::wstring Literal(const std::wstring& fullPath) { return L"\\\\?\\" + fullPath; }

// How many names (hard links) the file has, 0 when that cannot be told.
DWORD NamesOf(const std::wstring& path) {
    const KernelHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    return file && GetFileInformationByHandle(file.Get(), &information) ? information.nNumberOfLinks : 0;
}

bool IsGone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

std::string Reason(DWORD error) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "in use";
        case ERROR_ACCESS_DENIED:
            return "access denied";
        default:
            return Win32Error::SystemText(error);
    }
}

}  // namespace

Remover::Remover(const RemovalPlan& plan, Progress progress) : plan_(plan), progress_(std::move(progress)) {}

int Remover::StepCount() const { return static_cast<int>(plan_.files.size() + plan_.folders.size()) + 3; }

void Remover::Step(const std::wstring& current) {
    if (progress_) progress_(done_, StepCount(), current);
    ++done_;
}

RemovalOutcome Remover::Run() {
    for (const PlannedRemoval& item : plan_.files) {
        Step(item.path);
        if (TargetUnchanged()) RemoveFile(item);
    }
    for (const PlannedRemoval& item : plan_.folders) {
        Step(item.path);
        if (TargetUnchanged()) RemoveFolder(item.path);
    }
    Step(plan_.logPath);
    // With a listed file still there the log stays, and so does the entry
    // that runs the uninstaller on it: a second run can finish the work.
    if (TargetUnchanged() && outcome_.left.empty()) RemoveLog();
    Step(plan_.targetDir);
    if (outcome_.logRemoved) {
        const std::wstring target = plan_.targetDir.substr(0, plan_.targetDir.size() - 1);
        const DWORD attributes = GetFileAttributesW(Literal(target).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            outcome_.targetRemoved = true;
        } else if (RemoveDirectoryW(Literal(target).c_str())) {
            outcome_.targetRemoved = true;
        } else {
            const DWORD error = GetLastError();
            if (error == ERROR_DIR_NOT_EMPTY)
                outcome_.kept.push_back({plan_.targetDir, kNotEmpty});
            else
                outcome_.left.push_back({plan_.targetDir, Reason(error)});
        }
    }
    Step(L"");
    if (outcome_.logRemoved) outcome_.entry = RemoveUninstallEntry(plan_.appName, plan_.logPath, outcome_.entryProblem);
    if (progress_) progress_(done_, StepCount(), L"");
    return std::move(outcome_);
}

bool Remover::TargetUnchanged() {
    if (targetChanged_) return false;
    // The question may stay open for any time: the folder judged then must
    // be the folder that things are removed from now.
    if (SameText(RealFolderOf(plan_.targetDir), plan_.targetReal)) return true;
    targetChanged_ = true;
    outcome_.left.push_back({plan_.targetDir, "the folder was moved or replaced after the uninstall log was read"});
    return false;
}

bool Remover::IsWhereItSays(const std::wstring& path) const {
    const std::wstring expected =
        StrictlyInside(path, plan_.targetDir) ? plan_.targetReal + path.substr(plan_.targetDir.size()) : path;
    const std::wstring real = RealPathOf(path);
    return !real.empty() && SameText(real, expected);
}

std::wstring Remover::LinkOnTheWay(const std::wstring& path) const {
    for (std::size_t cut = path.find(L'\\', plan_.targetDir.size()); cut != std::wstring::npos;
         cut = path.find(L'\\', cut + 1)) {
        const std::wstring folder = path.substr(0, cut);
        const DWORD attributes = GetFileAttributesW(Literal(folder).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return folder;
    }
    return {};
}

void Remover::RemoveFile(const PlannedRemoval& item) {
    if (item.kind == PlannedRemoval::File && !LinkOnTheWay(item.path).empty()) {
        outcome_.kept.push_back({item.path, kBehindLink});
        return;
    }
    const std::wstring path = Literal(item.path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (IsGone(error))
            ++outcome_.removed;
        else
            outcome_.left.push_back({item.path, Reason(error)});
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        outcome_.kept.push_back({item.path, "a folder, listed as a file"});
        return;
    }
    // Not every system shows a link to a file as one, and some remove (or
    // change) what the link leads to instead of the link: leave it.
    if (!IsWhereItSays(item.path)) {
        outcome_.kept.push_back({item.path, kLink});
        return;
    }
    // A listed file is ours even when read-only; put the attribute back if
    // it stays after all.
    const bool readOnly = attributes & FILE_ATTRIBUTE_READONLY;
    // The attribute belongs to the file, not to the name: with another name
    // (a hard link, maybe outside), clearing it would change that one too.
    if (readOnly && NamesOf(path) != 1) {
        outcome_.kept.push_back({item.path, "read-only, and the same file has another name"});
        return;
    }
    if (readOnly) {
        const DWORD cleared = attributes & ~FILE_ATTRIBUTE_READONLY;
        SetFileAttributesW(path.c_str(), cleared ? cleared : FILE_ATTRIBUTE_NORMAL);
    }
    if (DeleteFileW(path.c_str())) {
        ++outcome_.removed;
        return;
    }
    const DWORD error = GetLastError();
    if (readOnly) SetFileAttributesW(path.c_str(), attributes);
    outcome_.left.push_back({item.path, Reason(error)});
}

void Remover::RemoveFolder(const std::wstring& folder) {
    if (!LinkOnTheWay(folder).empty()) {
        outcome_.kept.push_back({folder, kBehindLink});
        return;
    }
    const std::wstring path = Literal(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (IsGone(error))
            ++outcome_.removed;
        else
            outcome_.left.push_back({folder, Reason(error)});
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        outcome_.kept.push_back({folder, "a file, listed as a folder"});
        return;
    }
    // Removing a link to a folder should remove the link alone, but not
    // every file system keeps to that: leave it.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsWhereItSays(folder)) {
        outcome_.kept.push_back({folder, "a link to another folder"});
        return;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (RemoveDirectoryW(path.c_str())) {
        ++outcome_.removed;
        return;
    }
    const DWORD error = GetLastError();
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes);
    // Only an empty folder goes: one that holds files of the user's stays,
    // with them.
    if (error == ERROR_DIR_NOT_EMPTY)
        outcome_.kept.push_back({folder, kNotEmpty});
    else
        outcome_.left.push_back({folder, Reason(error)});
}

void Remover::RemoveLog() {
    const std::wstring path = Literal(plan_.logPath);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES && IsGone(GetLastError())) {
        outcome_.logRemoved = true;
        return;
    }
    if (!IsWhereItSays(plan_.logPath)) {
        outcome_.kept.push_back({plan_.logPath, kLink});
        return;
    }
    // The installer leaves its log hidden.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(path.c_str())) {
        outcome_.logRemoved = true;
        return;
    }
    const DWORD error = GetLastError();
    if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(path.c_str(), attributes);
    outcome_.left.push_back({plan_.logPath, Reason(error)});
}
