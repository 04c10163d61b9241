/*
 * Keeps the canvas font selected into whatever DC the canvas is attached to, and selects it again
 * when the DC or the font changes. A fresh GDI brush or pen is made for each fill, frame or line.
 * Text calls go through Handle() so the font is in place, while fills and lines use dc_ directly.
 */
#include "win32/Canvas.h"

#include "win32/Bitmap.h"
#include "win32/GdiObject.h"

// Every change to the font selects it again into an attached DC.
TCanvas::TCanvas() { font_.OnChange = TNotifyEvent(this, &TCanvas::FontChanged); }

TCanvas::TCanvas(HDC dc) : TCanvas() { SetHandle(dc); }

TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::SetHandle(HDC dc) {
    if (dc == dc_) return;
    // Undoing the old selection first gives the old DC its own font back before the canvas
    // switches.
    fontSelection_.reset();
    dc_ = dc;
    if (dc_) SelectFont();
}

HDC TCanvas::Handle() {
    // A missing selection while attached is made here, so callers always get the canvas font.
    if (dc_ && !fontSelection_) SelectFont();
    return dc_;
}

void TCanvas::SelectFont() {
    // The previous selection first, so the DC's own font is what comes back.
    fontSelection_.reset();
    fontSelection_ = std::make_unique<ScopedSelectObject>(dc_, font_.Handle());
    // The text colour follows the font colour, e.g. a red font makes TextOut draw red text.
    SetTextColor(dc_, ColorToRGB(font_.Color()));
}

void TCanvas::FontChanged(TObject*) {
    if (dc_) SelectFont();
}

void TCanvas::SetBrushColor(TColor color) {
    brushColor_ = color;
    // Setting a colour also makes the brush solid, so a clear brush draws again.
    brushStyle_ = bsSolid;
}

void TCanvas::FillRect(const RECT& rect) {
    if (!dc_ || brushStyle_ == bsClear) return;
    // The brush exists only for this call and is deleted at its end.
    BrushHandle brush(CreateSolidBrush(ColorToRGB(brushColor_)));
    ::FillRect(dc_, &rect, brush.Get());
}

void TCanvas::FrameRect(const RECT& rect) {
    if (!dc_ || brushStyle_ == bsClear) return;
    BrushHandle brush(CreateSolidBrush(ColorToRGB(brushColor_)));
    ::FrameRect(dc_, &rect, brush.Get());
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
    if (!dc_) return;
    PenHandle pen(CreatePen(PS_SOLID, 1, ColorToRGB(penColor_)));
    // The pen is selected only for this line, and the DC's previous pen comes back at scope end.
    ScopedSelectObject selected(dc_, pen.Get());
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    HDC dc = Handle();
    if (!dc) return;
    if (brushStyle_ == bsClear) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, ColorToRGB(brushColor_));
    }
    ::TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()));
}

int TCanvas::TextWidth(const std::string& text) {
    SIZE size{};
    if (HDC dc = Handle()) GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    // Without a DC the size stays zero, so 0 is returned.
    return size.cx;
}

int TCanvas::TextHeight(const std::string& text) {
    SIZE size{};
    if (HDC dc = Handle()) GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cy;
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
    if (!dc_ || bitmap.Empty()) return;
    // The source is the bitmap's own canvas DC, where the bitmap is selected.
    BitBlt(dc_, x, y, bitmap.Width(), bitmap.Height(), bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
}
