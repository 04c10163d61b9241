/*
 * Implements the uninstall log as an in-memory list of lines plus a count of those already in the
 * file. Line appends, Flush writes the unwritten tail, Drop truncates the file and rewrites the
 * kept lines, and Close flushes, commits and closes. Every write failure goes through Fail, which
 * forgets the lines, closes the handle, deletes the file and throws, so a log is either whole or
 * absent.
 */
#include "UninstallLog.h"

#include "win32/Win32Error.h"

#include <windows.h>

#include <algorithm>

namespace {

std::string WhatFailed(const std::string& path) { return "Could not write the uninstall log " + path; }

}  // namespace

UninstallLog::~UninstallLog() {
    try {
        // Close can throw through Fail, and a destructor must not let that escape, so the error is
        // swallowed here.
        Close();
    } catch (const std::exception&) {
    }
}

void UninstallLog::Open(const std::string& destDir) {
    // All state is reset first, so a log opened a second time starts with no lines, and Hide stays
    // disarmed until this file is closed whole.
    file_.Close();
    lines_.clear();
    flushed_ = 0;
    written_ = false;
    path_ = destDir + FileName;
    const DWORD attributes = GetFileAttributesA(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (attributes & FILE_ATTRIBUTE_READONLY) throw Win32Error(WhatFailed(path_), ERROR_ACCESS_DENIED);
        const DWORD blocking = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if (attributes & blocking) {
            // Only the blocking bits are removed and the rest is kept. For example, hidden plus
            // archive leaves archive, while hidden alone becomes FILE_ATTRIBUTE_NORMAL.
            const DWORD rest = attributes & ~blocking;
            if (!SetFileAttributesA(path_.c_str(), rest ? rest : FILE_ATTRIBUTE_NORMAL))
                throw Win32Error(WhatFailed(path_));
        }
    }
    file_ = KernelHandle(CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) throw Win32Error(WhatFailed(path_));
}

void UninstallLog::Line(const char* tag, const std::string& value) {
    // Without an open file (never opened, or closed after a failure) lines are discarded, so
    // LineCount numbers only lines of an open log.
    if (!file_) return;
    lines_.push_back(tag + value + "\r\n");
}

void UninstallLog::Flush() {
    std::string pending;
    for (std::size_t n = flushed_; n < lines_.size(); ++n) pending += lines_[n];
    std::string::size_type done = 0;
    while (done < pending.size()) {
        // The text is written in chunks of at most 1 << 20 bytes, so the DWORD size cannot
        // overflow however long the pending text is.
        const DWORD size = static_cast<DWORD>(std::min<std::string::size_type>(pending.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file_.Get(), pending.data() + done, size, &written, nullptr)) Fail(GetLastError());
        // A write that takes less than it was given without an error is a
        // full disk.
        if (written == 0) Fail(ERROR_DISK_FULL);
        done += written;
    }
    // This is reached only after every byte went out; an earlier Fail has already cleared the
    // lines and thrown.
    flushed_ = lines_.size();
}

void UninstallLog::Drop(const std::vector<std::size_t>& lineNumbers) {
    if (!file_ || lineNumbers.empty()) return;
    // Numbers past the end are ignored, and a duplicate number marks the same line twice with no
    // further effect.
    std::vector<bool> dropped(lines_.size());
    for (std::size_t n : lineNumbers)
        if (n < dropped.size()) dropped[n] = true;
    std::vector<std::string> kept;
    for (std::size_t n = 0; n < lines_.size(); ++n)
        if (!dropped[n]) kept.push_back(std::move(lines_[n]));
    lines_ = std::move(kept);
    // The file is emptied and every kept line is written again from the start, because a dropped
    // line may sit anywhere in it.
    if (SetFilePointer(file_.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(file_.Get()))
        Fail(GetLastError());
    flushed_ = 0;
    Flush();
}

void UninstallLog::Close() {
    if (!file_) return;
    Flush();
    if (!FlushFileBuffers(file_.Get())) Fail(GetLastError());
    if (!CloseHandle(file_.Detach())) Fail(GetLastError());
    // This is set only after a successful close, so Hide touches only a file this log wrote
    // completely.
    written_ = true;
}

void UninstallLog::Hide() {
    if (written_) SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

void UninstallLog::Fail(unsigned long error) {
    lines_.clear();
    flushed_ = 0;
    file_.Close();
    // The result of the delete is not checked: the thrown error reports the write failure.
    DeleteFileA(path_.c_str());
    throw Win32Error(WhatFailed(path_), error);
}
