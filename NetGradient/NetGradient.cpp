/*
 * Renders a banner of colour bands with a caption, drawing either inside a paint or at once when a
 * setter asks. Most setters store their value and call DrawNow, which draws at once unless the
 * banner is hidden; some also Invalidate so that a later paint redraws. DrawGradient fills the
 * bands into a temporary bitmap, copies it to the canvas and writes the caption over it with a
 * clear brush. A guard returns any DC taken outside a paint.
 */
#include "NetGradient.h"

#include "Arith.h"
#include "win32/Bitmap.h"

#include <windows.h>

TNetGradient::TNetGradient(TComponent* owner) : TGraphicControl(owner), FFont(std::make_unique<TFont>()) {
    SetParentFont(false);
    SetBounds(Left(), Top(), 400, 25);
    FFont->SetStyle(fsBold);
}

TNetGradient::~TNetGradient() = default;

void TNetGradient::SetAutoSize(bool value) {
    FAutoSize = value;
    Invalidate();
}

void TNetGradient::DrawNow() {
    if (Visible()) {
        DrawGradient();
        return;
    }
    // A hidden banner must not leave its picture on the parent, where nothing
    // would paint over it again; it still needs a parent like a shown one.
    Canvas();
    // Canvas() is still fetched, so a hidden banner meets the same parent requirement as a shown
    // one, and its DC is returned at once unless a paint owns it.
    if (!Painting()) ReleaseCanvasDC();
}

void TNetGradient::SetBeginColor(TColor value) {
    FBeginColor = value;
    DrawNow();
    Invalidate();
}

void TNetGradient::SetEndColor(TColor value) {
    FEndColor = value;
    DrawNow();
    Invalidate();
}

void TNetGradient::SetFillDirection(TFillDirection value) {
    if (value == FFillDirection) return;
    FFillDirection = value;
    DrawNow();
    Invalidate();
}

void TNetGradient::SetNumberOfColors(int value) {
    // 0 becomes 1 and 300 becomes 255, so the value always fits the uint8_t field.
    FNumberOfColors = static_cast<std::uint8_t>(value < 1 ? 1 : value > 255 ? 255 : value);
    Invalidate();
}

void TNetGradient::SetFont(const TFont& value) {
    if (&value == FFont.get()) return;
    FFont->Assign(value);
    DrawNow();
}

void TNetGradient::SetText(const std::string& text) {
    FCaption = text;
    DrawNow();
}

void TNetGradient::SetTextTop(int value) {
    FTextTop = value;
    DrawNow();
}

void TNetGradient::SetTextLeft(int value) {
    FTextLeft = value;
    DrawNow();
}

void TNetGradient::Paint() { DrawGradient(); }

void TNetGradient::DrawGradient() {
    // Outside a paint the canvas holds a DC of the parent window; it goes
    // back when this draw is done, whatever happens.
    struct ReleaseAfterDraw {
        TNetGradient* banner;
        // Also runs when a draw step throws, so the parent's DC is not kept past the draw.
        ~ReleaseAfterDraw() {
            if (!banner->Painting()) banner->ReleaseCanvasDC();
        }
    } release{this};
    TCanvas& canvas = Canvas();

    const int width = Width(), height = Height();
    TBitmap bitmap;
    bitmap.SetSize(width, height);

    const bool leftToRight = FFillDirection == fdLeftToRight;
    // For right-to-left the colours swap, so band 0 is always the leftmost and takes the start
    // colour; ColorToRGB turns system colours such as clBtnFace into plain RGB before the channels
    // are split.
    const COLORREF start = ColorToRGB(leftToRight ? FBeginColor : FEndColor);
    const COLORREF end = ColorToRGB(leftToRight ? FEndColor : FBeginColor);
    const int count = FNumberOfColors;
    TCanvas& bands = bitmap.Canvas();
    for (int i = 0; i < count; ++i) {
        // Band i ends where band i+1 begins, so neighbouring bands meet on one edge.
        const RECT band{Arith::GradientBandLeft(i, width, count), 0, Arith::GradientBandLeft(i + 1, width, count),
                        height};
        const int red = Arith::GradientChannel(GetRValue(start), GetRValue(end), i, count);
        const int green = Arith::GradientChannel(GetGValue(start), GetGValue(end), i, count);
        const int blue = Arith::GradientChannel(GetBValue(start), GetBValue(end), i, count);
        bands.SetBrushColor(static_cast<TColor>(RGB(red, green, blue)));
        bands.FillRect(band);
    }
    canvas.Draw(0, 0, bitmap);

    // A clear brush leaves the bands visible behind the caption's letters.
    canvas.SetBrushStyle(bsClear);
    canvas.Font().Assign(*FFont);
    canvas.TextOut(FTextLeft, FTextTop, FCaption);
}
