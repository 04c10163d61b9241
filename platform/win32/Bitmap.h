// An off-screen drawing surface: a device-dependent bitmap in the screen's
// format, selected into a memory DC of its own, drawn on through Canvas().
// Made compatible with the screen DC, never with the memory DC (that gives
// a monochrome bitmap). Resizing discards the picture.
//
// Transparency: a bitmap drawn with a mask leaves the pixels of its
// transparent colour out. In the automatic mode (the default) that colour is
// the one of the lower-left pixel, or white for a monochrome bitmap; in the
// fixed mode it is the colour set with SetTransparentColor.
#pragma once

#include "Component.h"
#include "win32/Canvas.h"
#include "win32/GdiObject.h"
#include "win32/MemoryDC.h"
#include "win32/ScopedSelectObject.h"

#include <memory>

enum TTransparentMode { tmAuto, tmFixed };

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

    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
    // The colour left out when drawn with the mask (see above).
    COLORREF TransparentColor() const;
    // Sets the colour and the fixed mode.
    void SetTransparentColor(TColor color);
    // A new monochrome mask of the bitmap's size: 1 where the bitmap has its
    // transparent colour, 0 elsewhere. Empty for an empty bitmap.
    BitmapHandle CreateMask() const;

    // Takes a copy of `source`'s size, picture and transparency settings.
    void Assign(TBitmap& source);

private:
    MemoryDC dc_;
    BitmapHandle bitmap_;
    std::unique_ptr<ScopedSelectObject> selection_;
    TCanvas canvas_;
    int width_ = 0;
    int height_ = 0;
    TTransparentMode transparentMode_ = tmAuto;
    TColor transparentColor_ = clWhite;
};
