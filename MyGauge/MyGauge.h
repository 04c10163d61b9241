// TMyGauge: a window-less progress bar. A sunken box filled in proportion
// to Position within Min..Max, with the percentage written across the
// middle in the control's font and font colour, over bar and background
// alike. The bar is the control's Color.
//
// The installation run moves Position once per unpacked block, so painting
// is kept cheap: the picture is composed in a bitmap kept for the gauge's
// life and copied in one BitBlt; the gauge is opaque, so its parent never
// erases under it; the setters never draw, they only invalidate the
// gauge's own rectangle, and only when the picture would change at all
// (an equal value, or a new value that leaves both the bar length and the
// percentage as they were, asks for no repaint).
#pragma once

#include "win32/Bitmap.h"
#include "win32/GraphicControl.h"

#include <memory>

class TMyGauge : public TGraphicControl {
public:
    // 140 x 30, horizontal, with text, range 0..100 at 0, bar clBlue.
    explicit TMyGauge(TComponent* owner);
    ~TMyGauge() override;

    bool Vertical() const { return FVertical; }
    void SetVertical(bool value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool value);
    int Min() const { return FMin; }
    // Raises Max and Position to stay within the range when needed.
    void SetMin(int value);
    int Max() const { return FMax; }
    // Lowers Min and Position to stay within the range when needed.
    void SetMax(int value);
    int Position() const { return FPosition; }
    // Clamped into Min..Max (the upper bound applied first).
    void SetPosition(int value);

    // 0..100: where Position lies in Min..Max, halves to even; 0 for an
    // empty range.
    int Percent() const { return GetPercent(); }

protected:
    void Paint() override;

private:
    // The values that fully decide the picture at the current size: the bar
    // length and the percentage shown (-1 when no text is drawn).
    struct Picture {
        int barLength;
        int percentShown;
        bool operator==(const Picture& other) const {
            return barLength == other.barLength && percentShown == other.percentShown;
        }
    };
    Picture CurrentPicture() const;
    int GetPercent() const;
    void InvalidateIfChanged(const Picture& before);

    std::unique_ptr<TBitmap> FBitmap;
    bool FVertical = false;
    bool FShowText = true;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};
