// BeginPaint/EndPaint for one WM_PAINT.
#pragma once

#include <windows.h>

// The constructor calls BeginPaint and the destructor calls EndPaint for one WM_PAINT; copying is
// disabled so EndPaint runs once.
class PaintDC {
public:
    explicit PaintDC(HWND window) : window_(window), dc_(BeginPaint(window, &ps_)) {}
    ~PaintDC() { EndPaint(window_, &ps_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;

    HDC Get() const { return dc_; }
    const RECT& PaintRect() const { return ps_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT ps_{};
    // Declared after ps_, so ps_ is zeroed before BeginPaint fills it.
    HDC dc_;
};
