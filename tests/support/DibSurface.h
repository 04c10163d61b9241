// A 32-bit top-down DIB section selected into a memory DC, for pixel tests:
// paint into Dc(), then read pixels straight from memory as COLORREF values
// (0x00BBGGRR), which compare directly with GetSysColor and RGB().
// SamePicture compares two surfaces pixel for pixel.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

class DibSurface {
public:
    DibSurface(int width, int height, COLORREF fill = RGB(0x12, 0x34, 0x56)) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        if (!dc_ || !bitmap_) throw std::runtime_error("cannot create a DIB section");
        old_ = SelectObject(dc_, bitmap_);
        Fill(fill);
    }
    ~DibSurface() {
        if (!dc_) return;
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibSurface(DibSurface&& other) noexcept
        : width_(other.width_), height_(other.height_), dc_(other.dc_), bitmap_(other.bitmap_), old_(other.old_),
          bits_(other.bits_) {
        other.dc_ = nullptr;
        other.bitmap_ = nullptr;
        other.old_ = nullptr;
        other.bits_ = nullptr;
    }
    DibSurface& operator=(DibSurface&&) = delete;
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(COLORREF color) {
        GdiFlush();
        for (int i = 0; i < width_ * height_; ++i) bits_[i] = ToDib(color);
    }

    COLORREF Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the surface");
        GdiFlush();
        const std::uint32_t v = bits_[y * width_ + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    // Counts the pixels of `color` in [left, right) x [top, bottom).
    int Count(COLORREF color, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += Pixel(x, y) == color;
        return n;
    }

    // True when every pixel of [left, right) x [top, bottom) has `color`.
    bool AllOf(COLORREF color, int left, int top, int right, int bottom) const {
        return Count(color, left, top, right, bottom) == (right - left) * (bottom - top);
    }

private:
    static std::uint32_t ToDib(COLORREF c) {
        return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
    }

    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

inline std::string Hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lx", static_cast<unsigned long>(c));
    return text;
}

// Pixel for pixel equality of two surfaces of one size.
inline ::testing::AssertionResult SamePicture(const DibSurface& actual, const DibSurface& expected) {
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if (actual.Pixel(x, y) != expected.Pixel(x, y))
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << "): "
                                                     << Hex(actual.Pixel(x, y)) << " instead of "
                                                     << Hex(expected.Pixel(x, y));
    return ::testing::AssertionSuccess();
}
