// Sets one system colour for the life of the object. Under Wine the colour
// scheme belongs to the whole session, not to this process: a test that
// uses this must run alone (ctest RUN_SERIAL).
#pragma once

#include <windows.h>

class SysColorOverride {
public:
    SysColorOverride(int index, COLORREF colour) : index_(index), old_(GetSysColor(index)) {
        SetSysColors(1, &index_, &colour);
    }
    ~SysColorOverride() { SetSysColors(1, &index_, &old_); }
    SysColorOverride(const SysColorOverride&) = delete;
    SysColorOverride& operator=(const SysColorOverride&) = delete;

private:
    int index_;
    COLORREF old_;
};
