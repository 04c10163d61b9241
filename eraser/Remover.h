// Carries out a removal plan: the files and the shortcut in log order, the
// folders deepest first and each only when empty, then the log, then the
// installation folder when empty, then the uninstall entry when it is ours.
//
// Nothing here decides what may be removed (the plan did); this only meets
// the file system as it is now. A listed file that cannot be removed now
// (in use, access denied) keeps the log and the entry, so that the user can
// run the uninstaller again later; a folder that holds files the user added
// stays, and does not keep the log.
#pragma once

#include "RemovalPlan.h"
#include "UninstallEntry.h"

#include <functional>
#include <string>
#include <vector>

struct LeftItem {
    std::wstring path;
    std::string reason;
};

struct RemovalOutcome {
    int removed = 0;                   // files, shortcut and folders removed (or already gone)
    std::vector<LeftItem> left;        // listed, still there, may go on another run
    std::vector<LeftItem> kept;        // stays for good: folders that hold the user's files, and the like
    bool logRemoved = false;
    bool targetRemoved = false;
    UninstallEntryResult entry = UninstallEntryResult::Missing;
    std::string entryProblem;
};

class Remover {
public:
    // Told before each step: steps done so far, all steps, what comes next.
    using Progress = std::function<void(int done, int total, const std::wstring& current)>;

    Remover(const RemovalPlan& plan, Progress progress);
    RemovalOutcome Run();

    int StepCount() const;

private:
    void RemoveFile(const PlannedRemoval& item);
    void RemoveFolder(const std::wstring& folder);
    void RemoveLog();
    // Whether the installation folder still leads where it led when the
    // plan was made; when it does not (moved away and replaced by a link
    // since), says so once and from then on nothing more is removed.
    bool TargetUnchanged();
    // The first folder between the installation folder and `path` that is a
    // link to somewhere else (a junction or symbolic link), or empty.
    std::wstring LinkOnTheWay(const std::wstring& path) const;
    // Whether `path` (below the installation folder, or the shortcut) really
    // is where its name says, and not a link to another file or folder.
    bool IsWhereItSays(const std::wstring& path) const;
    void Step(const std::wstring& current);

    const RemovalPlan& plan_;
    Progress progress_;
    RemovalOutcome outcome_;
    int done_ = 0;
    bool targetChanged_ = false;
};
