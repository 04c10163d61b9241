// Registration of the installed application with the system, the two steps
// near the end of the installation run:
//  - CreateShellIcon: a shortcut FolderName + ".lnk" in the current user's
//    Start-menu programs folder, pointing at DestDir + MainExe, recorded in
//    the uninstall log before it is saved. It never fails visibly.
//  - RegisterUninstall: SETUP.UNI copied to WinDir + "eraser.exe", and the
//    entry, key AppName under the system's Uninstall key (UninstallKeyPath
//    below HKEY_LOCAL_MACHINE), whose command runs it on the log. It stops at the first
//    failure with an Exception; its registry failures read
//    "Assertion failure (SystemRegistration.cpp, line N)", where N tells
//    which step failed: 146 opening the Uninstall key, 147 creating the
//    application's key, 149 writing DisplayName, 151 writing
//    UnInstallString.
// Both take the installer's settings explicitly (folders with a trailing
// backslash) so that the form's operations forward to them in one line.
#pragma once

#include "Event.h"

#include <windows.h>

#include <functional>
#include <string>

struct RegistrationSettings {
    std::string WinDir;
    std::string SetupDir;
    std::string DestDir;
    std::string AppName;
    std::string AppVersion;
    std::string FolderName;
    std::string MainExe;
};

// Receives the shortcut's path, to be written to the uninstall log.
using LogFileEvent = TEvent<void(const std::string& path)>;

// Fills `folder` with the current user's Start-menu programs folder (no
// trailing backslash) and returns true, or returns false when the system
// cannot name it.
using ProgramsFolderLookup = std::function<bool(HWND owner, std::string& folder)>;
bool GetProgramsFolder(HWND owner, std::string& folder);

// Creates the Start-menu shortcut. When the programs folder cannot be
// determined, nothing is logged and nothing is saved.
void CreateShellIcon(HWND owner, const RegistrationSettings& settings, const LogFileEvent& logFile,
                     const ProgramsFolderLookup& programsFolder = GetProgramsFolder) noexcept;

// Copies the uninstaller and writes the uninstall entry; throws Exception.
void RegisterUninstall(const RegistrationSettings& settings);

// The uninstall entry's parent key under HKEY_LOCAL_MACHINE, as opened.
extern const char* const UninstallKeyPath;
