#include "UninstallLog.h"

#include "Exception.h"
#include "win32/FileSystem.h"

#include <windows.h>

void UninstallLog::Open(const std::string& destDir) {
    Close();
    path_ = destDir + FileName;
    created_ = false;
    // A folder of that name is left alone: the log then cannot be written.
    if (!FolderExists(path_)) {
        const DWORD attributes = GetFileAttributesA(path_.c_str());
        const DWORD blocking = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & blocking)) {
            const DWORD rest = attributes & ~blocking;
            SetFileAttributesA(path_.c_str(), rest ? rest : FILE_ATTRIBUTE_NORMAL);
        }
    }
    try {
        file_.Rewrite(path_);
        created_ = true;
    } catch (const Exception&) {
        // No log: the run goes on, and the lines it writes go nowhere.
    }
}

void UninstallLog::Line(const char* tag, const std::string& value) {
    if (!file_.IsOpen()) return;
    try {
        file_.WriteLn(tag + value);
    } catch (const Exception&) {
    }
}

void UninstallLog::Close() {
    try {
        file_.Close();
    } catch (const Exception&) {
    }
}

void UninstallLog::Hide() {
    Close();
    if (created_) SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_HIDDEN);
}
