// An off-screen drawing surface: a device-dependent bitmap in the screen's
// format, selected into a memory DC of its own, drawn on through Canvas().
// Made compatible with the screen DC, never with the memory DC (that gives
// a monochrome bitmap). Resizing discards the picture.
#pragma once

#include "Component.h"
#include "win32/Canvas.h"
#include "win32/GdiObject.h"
#include "win32/MemoryDC.h"
#include "win32/ScopedSelectObject.h"

#include <memory>

class TBitmap : public TObject {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    // Canvas over the bitmap; valid as long as the bitmap.
    TCanvas& Canvas() { return canvas_; }
    HBITMAP Handle() const { return bitmap_.Get(); }

    // Takes a copy of `source`'s size and picture.
    void Assign(TBitmap& source);

private:
    MemoryDC dc_;
    BitmapHandle bitmap_;
    std::unique_ptr<ScopedSelectObject> selection_;
    TCanvas canvas_;
    int width_ = 0;
    int height_ = 0;
};
