// What the uninstaller will remove, decided before anything is touched.
//
// The log is only a text file in a folder the user may write to: it could
// be damaged, edited, or made by someone else. So every line is judged on
// its own, on its fully normalised path, and removed only when it lies
// inside the installation folder the log names (or is the one shortcut in
// a Start-menu programs folder); every other line is refused and reported.
// The installation folder itself must be a plain folder of its own, never
// one the system or the user's profile depends on; otherwise the whole log
// is refused.
#pragma once

#include "UninstallLogReader.h"

#include <string>
#include <string_view>
#include <vector>

// The folders of this system that a log may never claim.
struct SystemFolders {
    std::wstring windows;                        // nothing inside it is an installation folder
    std::vector<std::wstring> protectedFolders;  // never an installation folder, nor inside one
    std::vector<std::wstring> programsFolders;   // where the shortcut may lie
    // The running user's profile. The folder that holds it holds every
    // other user's profile as well, and what is protected in this one is
    // protected at the same place in theirs.
    std::wstring profile;
    // Every path above is a full path with a trailing backslash.

    // The folders of the running system and user.
    static SystemFolders OfThisSystem();
};

struct PlannedRemoval {
    enum Kind { File, Shortcut, Folder };
    Kind kind;
    std::wstring path;  // full, normalised
    int line;
};

struct RefusedLine {
    int line;
    std::wstring path;  // as the log writes it
    std::string reason;
};

struct RemovalPlan {
    std::string appName;
    std::wstring targetDir;  // full, normalised, with a trailing backslash
    std::wstring targetReal; // where it really led when judged (see RealFolderOf), or empty
    std::wstring logPath;    // full, normalised
    std::vector<PlannedRemoval> files;    // files and the shortcut, in log order
    std::vector<PlannedRemoval> folders;  // deepest first
    std::vector<RefusedLine> refused;
};

// Names and paths compare as the file system compares names: ordinally,
// without regard to case.
bool SameText(std::wstring_view a, std::wstring_view b);
// Whether `path` lies below `folder`, which ends with a backslash.
bool StrictlyInside(std::wstring_view path, std::wstring_view folder);

// Where a full, normalised path of a file or folder really leads, after
// every link, junction, substituted drive and short name on the way (the
// file itself may be a link): a full path ("\\server\share\..." for a
// network one), or empty when it cannot be opened.
std::wstring RealPathOf(const std::wstring& path);
// The same for a folder, with a trailing backslash.
std::wstring RealFolderOf(const std::wstring& folder);

// Judges every line of `log`, read from the file `logPath`. Throws
// Exception when the log as a whole must not be acted on: its installation
// folder is a drive root, a system or profile folder (or holds one), lies
// in the Windows folder, or is not the folder the log itself lies in; by
// its name or by where it really leads.
RemovalPlan MakeRemovalPlan(const UninstallLogContents& log, const std::wstring& logPath,
                            const SystemFolders& system);
