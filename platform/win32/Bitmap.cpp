/*
 * Keeps a screen-compatible bitmap selected into the bitmap's own memory DC, with the canvas
 * drawing on that DC. SetSize rebuilds the bitmap. CreateMask derives a monochrome mask from the
 * transparent colour, and Assign copies size, picture and settings. The selection is undone before
 * the bitmap handle is deleted, an order kept by the resets in SetSize and the destructor.
 */
#include "win32/Bitmap.h"

#include "win32/ScopedGetDC.h"
#include "win32/Win32Error.h"

TBitmap::TBitmap() {
    // A DC that could not be made shows up as an empty handle.
    if (!dc_) throw Win32Error("CreateCompatibleDC");
    canvas_.SetHandle(dc_.Get());
}

TBitmap::~TBitmap() {
    // The canvas font and the bitmap leave the DC before either is deleted.
    canvas_.SetHandle(nullptr);
    selection_.reset();
}

void TBitmap::SetSize(int width, int height) {
    // The same size keeps the picture; any other size loses it.
    if (width == width_ && height == height_ && (bitmap_ || Empty())) return;
    // The bitmap leaves the DC before the old handle is deleted.
    selection_.reset();
    bitmap_.Reset();
    // Negative sizes become 0, e.g. SetSize(-5, 10) gives an empty 0x10 bitmap with no handle.
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    if (Empty()) return;
    ScopedGetDC screen(nullptr);
    bitmap_.Reset(CreateCompatibleBitmap(screen.Get(), width_, height_));
    if (!bitmap_) {
        // On failure the bitmap is left empty, not with a size it has no pixels for.
        width_ = height_ = 0;
        throw Win32Error("CreateCompatibleBitmap");
    }
    selection_ = std::make_unique<ScopedSelectObject>(dc_.Get(), bitmap_.Get());
}

COLORREF TBitmap::TransparentColor() const {
    if (transparentMode_ == tmFixed) return ColorToRGB(transparentColor_);
    BITMAP info{};
    // Automatic mode uses the lower-left pixel (x 0, y height-1). It gives white for an empty or
    // monochrome bitmap, or when the bitmap's details cannot be read.
    if (Empty() || !GetObjectA(bitmap_.Get(), sizeof info, &info) || info.bmBitsPixel == 1) return RGB(255, 255, 255);
    return GetPixel(dc_.Get(), 0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    transparentMode_ = tmFixed;
}

BitmapHandle TBitmap::CreateMask() const {
    if (Empty()) return BitmapHandle();
    BitmapHandle mask(CreateBitmap(width_, height_, 1, 1, nullptr));
    MemoryDC maskDC;
    if (!mask || !maskDC) throw Win32Error("CreateBitmap");
    ScopedSelectObject selected(maskDC.Get(), mask.Get());
    // A copy from colour to monochrome turns the source's background colour
    // into 1 and every other colour into 0.
    const COLORREF oldBack = SetBkColor(dc_.Get(), TransparentColor());
    BitBlt(maskDC.Get(), 0, 0, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
    SetBkColor(dc_.Get(), oldBack);
    return mask;
}

void TBitmap::Assign(TBitmap& source) {
    if (&source == this) return;
    transparentMode_ = source.transparentMode_;
    transparentColor_ = source.transparentColor_;
    SetSize(source.Width(), source.Height());
    // When the sizes match, SetSize keeps the old picture, but this copy overwrites all of it.
    if (!Empty()) BitBlt(dc_.Get(), 0, 0, width_, height_, source.dc_.Get(), 0, 0, SRCCOPY);
}
