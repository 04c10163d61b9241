// The entry of an application in the system's list of installed software,
// HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<AppName>.
//
// Names are not unique: another product may have been installed under the
// same name later, and its entry then runs the uninstaller on its own log.
// So an entry is ours only when its UnInstallString names this very log.
#pragma once

#include <string>

enum class UninstallEntryResult { Removed, Missing, NotOurs, Failed };

// Removes the entry of `appName` when its uninstall command names the log
// `logPath` (a full path; compared without regard to case). `problem` gets
// the system's text when the result is Failed.
UninstallEntryResult RemoveUninstallEntry(const std::string& appName, const std::wstring& logPath,
                                          std::string& problem);
