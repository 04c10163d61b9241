// The device context of a window's client area (GetDC), or of the whole
// screen for a null window, released at the end of the scope. Move-only.
// ScopedGetWindowDC: the same for the whole window, frame included
// (GetWindowDC; origin at the window rectangle's top-left corner).
#pragma once

#include <windows.h>

#include <utility>

class ScopedGetDC {
public:
    explicit ScopedGetDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~ScopedGetDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    ScopedGetDC(ScopedGetDC&& other) noexcept
        : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
    ScopedGetDC& operator=(ScopedGetDC&&) = delete;
    ScopedGetDC(const ScopedGetDC&) = delete;
    ScopedGetDC& operator=(const ScopedGetDC&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

class ScopedGetWindowDC {
public:
    explicit ScopedGetWindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
    ~ScopedGetWindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    ScopedGetWindowDC(ScopedGetWindowDC&& other) noexcept
        : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
    ScopedGetWindowDC& operator=(ScopedGetWindowDC&&) = delete;
    ScopedGetWindowDC(const ScopedGetWindowDC&) = delete;
    ScopedGetWindowDC& operator=(const ScopedGetWindowDC&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};
