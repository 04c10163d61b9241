/*
 * The label measures its text with its font on a screen DC and paints it transparently over the
 * parent. Resizing is skipped while loading, and Loaded applies it once the layout has been read.
 */
#include "win32/Label.h"

#include "win32/ScopedGetDC.h"
#include "win32/ScopedSelectObject.h"

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    // This size holds only until AutoSize measures the text.
    SetBounds(0, 0, 65, 17);
    SetMouseInput(false);
}

void TLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::TextChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::AdjustBounds() {
    if (!autoSize_ || Loading()) return;
    // Empty text is measured as one space, so an empty label keeps the height of a line instead of
    // none.
    const std::string text = text_.empty() ? std::string(" ") : text_;
    // The screen DC serves even when the label has no parent window yet.
    ScopedGetDC screen(nullptr);
    ScopedSelectObject font(screen.Get(), Font().Handle());
    RECT r{0, 0, 0, 0};
    DrawTextA(screen.Get(), text.c_str(), static_cast<int>(text.size()), &r, kTextFormat | DT_CALCRECT);
    // With DT_CALCRECT and r starting at (0,0), right and bottom hold the text's width and height;
    // the position is kept.
    SetBounds(Left(), Top(), r.right, r.bottom);
}

void TLabel::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(Font());
    HDC dc = canvas.Handle();
    // The parent's surface shows through between the glyphs.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? Font().Color() : clGrayText));
    RECT r = ClientRect();
    DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &r, kTextFormat);
}
