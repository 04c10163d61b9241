// A drawing surface over a device context that the canvas does not own (a
// window's paint DC, a bitmap's memory DC). The canvas keeps its font
// selected into the DC, with the font's colour as text colour, for as long
// as it is attached, so code that draws through Handle() directly
// (DrawTextExA, DrawEdge) uses the canvas font too. Brush and pen are
// made for each operation. Detach (or destroy) the canvas before the DC
// goes away: that puts the DC's original font back.
#pragma once

#include "win32/Color.h"
#include "win32/Font.h"
#include "win32/ScopedSelectObject.h"

#include <windows.h>

#include <memory>
#include <string>

class TBitmap;

enum TBrushStyle { bsSolid, bsClear };

class TCanvas {
public:
    TCanvas();
    explicit TCanvas(HDC dc);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Attaches to another DC (or to none with nullptr).
    void SetHandle(HDC dc);
    // The DC, with the canvas font and text colour selected.
    HDC Handle();
    bool HandleAllocated() const { return dc_ != nullptr; }

    TFont& Font() { return font_; }

    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color);
    TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(TBrushStyle style) { brushStyle_ = style; }
    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor color) { penColor_ = color; }

    // Fills with the brush colour (nothing with a clear brush).
    void FillRect(const RECT& rect);
    // A one-pixel frame in the brush colour.
    void FrameRect(const RECT& rect);
    // A one-pixel line in the pen colour, end point excluded.
    void Line(int x1, int y1, int x2, int y2);
    // Text at (x, y) as its top-left corner; the background is the brush
    // colour, or left as it is with a clear brush.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    // Copies the whole bitmap with its top-left corner at (x, y).
    void Draw(int x, int y, TBitmap& bitmap);

private:
    void SelectFont();
    void FontChanged(TObject*);

    HDC dc_ = nullptr;
    TFont font_;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = bsSolid;
    TColor penColor_ = clBlack;
    std::unique_ptr<ScopedSelectObject> fontSelection_;
};
