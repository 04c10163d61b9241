// Owner of one GDI object (font, brush, pen, bitmap, region): deleted with
// DeleteObject when the owner goes. Move-only, so a copy can never delete an
// object twice. The object must not be selected into a device context when
// its owner dies; ScopedSelectObject guarantees that for objects it selects.
#pragma once

#include <windows.h>

#include <utility>

template <class T>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(T handle) : handle_(handle) {}
    ~GdiObject() { Reset(); }

    GdiObject(GdiObject&& other) noexcept : handle_(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    T Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

    void Reset(T handle = nullptr) {
        if (handle_) DeleteObject(handle_);
        handle_ = handle;
    }
    // Gives up ownership; the caller deletes the object.
    T Release() { return std::exchange(handle_, nullptr); }

private:
    T handle_ = nullptr;
};

using FontHandle = GdiObject<HFONT>;
using BrushHandle = GdiObject<HBRUSH>;
using PenHandle = GdiObject<HPEN>;
using BitmapHandle = GdiObject<HBITMAP>;
using RegionHandle = GdiObject<HRGN>;
