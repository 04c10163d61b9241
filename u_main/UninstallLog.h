// The uninstall log, uninstall.uif in the destination folder, which the
// uninstaller reads to know what to remove. Every line is an 11-character
// tag followed directly by its value, in the ANSI code page, ending in
// CR LF:
//   "TARGETDIR: " destination folder     (first line)
//   "APPNAME:   " application name       (second line)
//   "FIL:       " a file to remove       (any number)
//   "DIR:       " a folder to remove     (any number)
// The log is written whole or not at all: the installation must not go on
// as if it could be removed later when the log is missing or cut short.
// Every failure is a Win32Error whose message names the file and the
// system's reason. When writing fails, the file this log created is
// removed, so that no partial log names what was never installed.
#pragma once

#include "win32/KernelHandle.h"

#include <cstddef>
#include <string>
#include <vector>

class UninstallLog {
public:
    static constexpr const char* FileName = "uninstall.uif";

    UninstallLog() = default;
    UninstallLog(const UninstallLog&) = delete;
    UninstallLog& operator=(const UninstallLog&) = delete;
    // Writes out what is still kept and closes; a failure is lost here, so
    // callers that care call Close themselves.
    ~UninstallLog();

    // Starts a fresh log at destDir + "uninstall.uif" (destDir ends in a
    // backslash). A log of an earlier installation into the same folder is
    // hidden, and the system refuses to create a file anew over a hidden
    // one, so its hidden and system attributes are cleared first. A
    // read-only file is refused, as the system refuses it, even where the
    // file system would let it be replaced. Throws when the attributes
    // cannot be cleared or the file cannot be created.
    void Open(const std::string& destDir);

    // Lines are kept until Flush or Close writes them out.
    void WriteTargetDir(const std::string& destDir) { Line("TARGETDIR: ", destDir); }
    void WriteAppName(const std::string& appName) { Line("APPNAME:   ", appName); }
    void LogDir(const std::string& path) { Line("DIR:       ", path); }
    void LogFile(const std::string& path) { Line("FIL:       ", path); }

    // Writes the lines kept so far to the file. Throws when they cannot all
    // be written; the file is then closed and removed.
    void Flush();
    // Lines written since Open; the next line gets this number (from 0).
    std::size_t LineCount() const { return lines_.size(); }
    // Writes the file anew without the lines of the given numbers, the rest
    // in their order: for what was logged before it was made and then turned
    // out not to be there. Throws like Flush.
    void Drop(const std::vector<std::size_t>& lineNumbers);
    // Flushes, commits the file to the disk and closes it. Throws like
    // Flush, and when the system cannot commit or close the file. Closing a
    // log that is not open does nothing.
    void Close();
    // Gives the file the hidden attribute and no other, once it has been
    // closed whole. A failure is ignored, and a file this log did not
    // create is left alone.
    void Hide();

    bool IsOpen() const { return file_.Valid(); }
    // The file's full path once Open has been called, even when it failed.
    const std::string& Path() const { return path_; }

private:
    void Line(const char* tag, const std::string& value);
    // Closes and removes the file after a failed write, then throws.
    [[noreturn]] void Fail(unsigned long error);

    KernelHandle file_;
    std::string path_;
    std::vector<std::string> lines_;
    // Lines before this one are in the file.
    std::size_t flushed_ = 0;
    bool written_ = false;
};
