// The uninstall log, uninstall.uif in the destination folder, which the
// uninstaller reads to know what to remove. Every line is an 11-character
// tag followed directly by its value, in the ANSI code page, ending in
// CR LF:
//   "TARGETDIR: " destination folder     (first line)
//   "APPNAME:   " application name       (second line)
//   "FIL:       " a file to remove       (any number)
//   "DIR:       " a folder to remove     (any number)
// The log is best effort: when it cannot be created or written, the
// installation goes on and writes to it have no effect.
#pragma once

#include "TextFile.h"

#include <string>

class UninstallLog {
public:
    static constexpr const char* FileName = "uninstall.uif";

    // Starts a fresh log at destDir + "uninstall.uif" (destDir ends in a
    // backslash). A log of an earlier installation into the same folder is
    // hidden, and the system refuses to create a file anew over a hidden
    // one, so its hidden and system attributes are cleared first. When the
    // file still cannot be created the log stays closed.
    void Open(const std::string& destDir);

    void WriteTargetDir(const std::string& destDir) { Line("TARGETDIR: ", destDir); }
    void WriteAppName(const std::string& appName) { Line("APPNAME:   ", appName); }
    void LogDir(const std::string& path) { Line("DIR:       ", path); }
    void LogFile(const std::string& path) { Line("FIL:       ", path); }

    // Writes out the buffered lines and closes the file. Safe to call on a
    // log that is not open.
    void Close();
    // Gives the file the hidden attribute and no other. The log is closed
    // first; a failure is ignored, and a file this log did not create is
    // left alone.
    void Hide();

    bool IsOpen() const { return file_.IsOpen(); }
    // The file's full path once Open has been called, even when it failed.
    const std::string& Path() const { return path_; }

private:
    void Line(const char* tag, const std::string& value);

    TextFile file_;
    std::string path_;
    bool created_ = false;
};
