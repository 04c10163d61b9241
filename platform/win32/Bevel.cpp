/*
 * Keeps the bevel's shape and style and repaints only when one of them actually changes. Each
 * shape is drawn as one-pixel lines in two button colours on the canvas of the graphic control
 * base.
 */
#include "win32/Bevel.h"

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 50, 50);
    // The parent does not pass the bevel the mouse messages over its rectangle.
    SetMouseInput(false);
}

void TBevel::SetShape(TBevelShape shape) {
    if (shape == shape_) return;
    shape_ = shape;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
    if (style == style_) return;
    style_ = style;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas& canvas = Canvas();
    // Lowered: shadow outside top and left, highlight inside; raised swaps.
    const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = Width(), h = Height();
    // Line leaves out its end point, so each call covers (x1, y1) up to but not including (x2,
    // y2).
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        canvas.SetPenColor(color);
        canvas.Line(x1, y1, x2, y2);
    };
    auto box = [&](TColor topLeft, TColor bottomRight, int left, int top, int right, int bottom) {
        line(topLeft, left, bottom, left, top);
        line(topLeft, left, top, right, top);
        line(bottomRight, right, top, right, bottom);
        // Running to left - 1 makes the bottom edge include column left, so the lower-left corner
        // takes the bottom-right colour; for a 0..49 box the bottom line covers x 49 down to 0.
        line(bottomRight, right, bottom, left - 1, bottom);
    };
    switch (shape_) {
    case bsBox:
        // The outline sits on the last pixels inside, e.g. 0..49 for a 50-pixel-wide bevel.
        box(first, second, 0, 0, w - 1, h - 1);
        break;
    case bsFrame:
        // Two single-colour boxes one pixel apart, so every edge shows a line of one colour beside
        // a line of the other.
        box(first, first, 0, 0, w - 2, h - 2);
        box(second, second, 1, 1, w - 1, h - 1);
        break;
    case bsTopLine:
        // The lines run to w because the end point is excluded, so they cover 0..w-1.
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        break;
    case bsSpacer:
        break;
    }
}
