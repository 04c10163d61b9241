// What the user and the caller learn at the end: the summary box's text and
// the program's exit code.
//
// Exit codes (also in the README):
//   0  everything the log lists was removed, with the log and the entry
//   1  the user answered No: nothing was changed
//   2  the command line is not "KILL <folder>\uninstall.uif": nothing changed
//   3  the log cannot be read, is not an uninstall log, or names a folder
//      that must never be removed: nothing was changed
//   4  listed files are still there (in use, access denied): the log and the
//      entry were kept, so that running the uninstaller again finishes
//   5  done, but something stayed for good: folders that hold files the user
//      added, lines of the log that were refused, or an entry that could
//      not be removed
//   6  an unexpected error stopped the program
#pragma once

#include "RemovalPlan.h"
#include "Remover.h"

#include <string>

enum EraserExitCode {
    kExitRemoved = 0,
    kExitDeclined = 1,
    kExitUsage = 2,
    kExitBadLog = 3,
    kExitRunAgain = 4,
    kExitPartly = 5,
    kExitFailed = 6,
};

EraserExitCode ExitCodeOf(const RemovalPlan& plan, const RemovalOutcome& outcome);

// The text of the summary box: what was removed, and by name what stayed
// and why.
std::wstring SummaryText(const RemovalPlan& plan, const RemovalOutcome& outcome);
