#include "win32/Bitmap.h"

#include "win32/ScopedGetDC.h"
#include "win32/Win32Error.h"

TBitmap::TBitmap() {
    if (!dc_) throw Win32Error("CreateCompatibleDC");
    canvas_.SetHandle(dc_.Get());
}

TBitmap::~TBitmap() {
    // The canvas font and the bitmap leave the DC before either is deleted.
    canvas_.SetHandle(nullptr);
    selection_.reset();
}

void TBitmap::SetSize(int width, int height) {
    if (width == width_ && height == height_ && (bitmap_ || Empty())) return;
    selection_.reset();
    bitmap_.Reset();
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    if (Empty()) return;
    ScopedGetDC screen(nullptr);
    bitmap_.Reset(CreateCompatibleBitmap(screen.Get(), width_, height_));
    if (!bitmap_) {
        width_ = height_ = 0;
        throw Win32Error("CreateCompatibleBitmap");
    }
    selection_ = std::make_unique<ScopedSelectObject>(dc_.Get(), bitmap_.Get());
}

void TBitmap::Assign(TBitmap& source) {
    if (&source == this) return;
    SetSize(source.Width(), source.Height());
    if (!Empty()) BitBlt(dc_.Get(), 0, 0, width_, height_, source.dc_.Get(), 0, 0, SRCCOPY);
}
