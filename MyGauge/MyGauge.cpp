/*
 * Draws a progress bar whose setters repaint only when the visible result moves. Each range setter
 * takes a snapshot of the picture (bar length and percentage shown) before it touches Min, Max or
 * Position. It then clamps the three fields back into order and compares the new picture with the
 * snapshot before it invalidates. Paint composes the background, sunken frame, bar and optional
 * percentage in the member bitmap, then copies it to the control's canvas in one draw.
 */
#include "MyGauge.h"

#include "Arith.h"

#include <windows.h>

#include <cstdio>

namespace {
// DrawEdge with EDGE_SUNKEN and BF_ADJUST takes two pixels off every side.
constexpr int kEdgeWidth = 2;
}  // namespace

TMyGauge::TMyGauge(TComponent* owner) : TGraphicControl(owner), FBitmap(std::make_unique<TBitmap>()) {
    SetOpaque(true);
    SetMouseInput(false);
    SetCapturesMouse(false);
    SetClickEvents(false);
    SetBounds(Left(), Top(), 140, 30);
    SetColor(clBlue);
}

TMyGauge::~TMyGauge() = default;

int TMyGauge::GetPercent() const { return Arith::GaugePercent(FMin, FMax, FPosition); }

TMyGauge::Picture TMyGauge::CurrentPicture() const {
    // Both frame sides come off, so this extent equals the one Paint measures after DrawEdge
    // shrinks the rectangle; a gauge 140 pixels wide gives 136.
    const int extent = (FVertical ? Height() : Width()) - 2 * kEdgeWidth;
    // With the text hidden the percentage is pinned at -1, so a change that moves only the
    // percentage asks for no repaint.
    return Picture{Arith::GaugeBarLength(FMin, FMax, FPosition, extent), FShowText ? GetPercent() : -1};
}

void TMyGauge::InvalidateIfChanged(const Picture& before) {
    if (!(CurrentPicture() == before)) Invalidate();
}

void TMyGauge::SetMin(int value) {
    if (value == FMin) return;
    // Taken before any field changes; taken afterwards, it would already equal the result and
    // nothing would repaint.
    const Picture before = CurrentPicture();
    FMin = value;
    // A range of 0..100 at Position 0, given SetMin(150), becomes 150..150 at 150.
    if (FMax < FMin) FMax = FMin;
    if (FPosition < FMin) FPosition = FMin;
    InvalidateIfChanged(before);
}

void TMyGauge::SetMax(int value) {
    if (value == FMax) return;
    const Picture before = CurrentPicture();
    FMax = value;
    if (FMax < FMin) FMin = FMax;
    if (FPosition > FMax) FPosition = FMax;
    InvalidateIfChanged(before);
}

void TMyGauge::SetPosition(int value) {
    if (value == FPosition) return;
    const Picture before = CurrentPicture();
    FPosition = value;
    if (FPosition > FMax) FPosition = FMax;
    if (FPosition < FMin) FPosition = FMin;
    InvalidateIfChanged(before);
}

void TMyGauge::SetShowText(bool value) {
    if (value == FShowText) return;
    FShowText = value;
    Invalidate();
}

void TMyGauge::SetVertical(bool value) {
    if (value == FVertical) return;
    FVertical = value;
    Invalidate();
}

void TMyGauge::Paint() {
    FBitmap->SetSize(Width(), Height());
    TCanvas& canvas = FBitmap->Canvas();
    canvas.Font().Assign(Font());
    HDC dc = canvas.Handle();

    RECT r = ClientRect();
    canvas.SetBrushColor(clWindow);
    canvas.FillRect(r);
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);

    const int extent = FVertical ? r.bottom - r.top : r.right - r.left;
    const int length = Arith::GaugeBarLength(FMin, FMax, FPosition, extent);
    if (FVertical)
        r.top = r.bottom - length;
    else
        r.right = r.left + length;
    // A gauge smaller than its frame has no inner area; an inverted
    // rectangle must not reach FillRect, which would fill it mirrored.
    if (r.right > r.left && r.bottom > r.top) {
        canvas.SetBrushColor(Color());
        canvas.FillRect(r);
    }

    if (FShowText) {
        char text[16];
        // Writes text such as "42 %"; the returned length goes to DrawTextExA, so only the written
        // characters are drawn.
        const int textLength = std::snprintf(text, sizeof text, "%d %%", GetPercent());
        r = ClientRect();
        SetBkMode(dc, TRANSPARENT);
        // The bitmap's canvas lives as long as the gauge: resolve a system
        // text colour now rather than when the font was last selected.
        SetTextColor(dc, ColorToRGB(Font().Color()));
        DrawTextExA(dc, text, textLength, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER, nullptr);
    }

    Canvas().Draw(0, 0, *FBitmap);
}
