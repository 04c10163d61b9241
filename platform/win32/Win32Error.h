// An exception for a failed system call: it captures GetLastError() when it
// is constructed, so throw it right after the call that failed, before
// anything else can overwrite the thread's last-error value.
#pragma once

#include "Exception.h"

#include <windows.h>

#include <string>

class Win32Error : public Exception {
public:
    // The message is `what`, a colon and the system's text for the error.
    explicit Win32Error(const std::string& what);
    Win32Error(const std::string& what, DWORD code);

    DWORD Code() const { return code_; }

    // The system's message text for `code`, without the trailing line break.
    static std::string SystemText(DWORD code);

private:
    DWORD code_;
};
