// TNetGradient: a window-less banner. Its rectangle is filled with
// NumberOfColors vertical bands of solid colour running from BeginColor to
// EndColor (or the other way round), and a one-line caption is written over
// it at (TextLeft, TextTop) in the banner's own font.
//
// Some setters draw at once, straight onto the parent window, instead of
// waiting for a repaint (see each one below): the banner therefore needs a
// parent before those properties are set, or the draw fails with
// "Control '<Name>' has no parent window".
//
// The caption and the font are the banner's own: the inherited Caption
// reads and writes the same text, and the font never follows the parent's.
#pragma once

#include "win32/Font.h"
#include "win32/GraphicControl.h"

#include <cstdint>
#include <memory>
#include <string>

enum TFillDirection : std::uint8_t { fdLeftToRight, fdRightToLeft };

class TNetGradient : public TGraphicControl {
public:
    // 400 x 25, clGray to clBtnFace in 255 bands, caption "TNetGradient"
    // in the default font made bold, at (12, 5).
    explicit TNetGradient(TComponent* owner);
    ~TNetGradient() override;

    bool AutoSize() const { return FAutoSize; }
    // Stored only: neither the size nor the picture depends on it. Repaints.
    void SetAutoSize(bool value);
    TColor BeginColor() const { return FBeginColor; }
    // Draws now, then repaints.
    void SetBeginColor(TColor value);
    TColor EndColor() const { return FEndColor; }
    // Draws now, then repaints.
    void SetEndColor(TColor value);
    TFillDirection FillDirection() const { return FFillDirection; }
    // An equal value does nothing; otherwise draws now, then repaints.
    void SetFillDirection(TFillDirection value);
    int NumberOfColors() const { return FNumberOfColors; }
    // 1..255 bands; a value outside is brought to the nearer end. Repaints.
    void SetNumberOfColors(int value);
    // The caption's font. Changing its attributes in place shows at the next
    // paint; SetFont shows at once.
    TFont& Font() { return *FFont; }
    // Copies `value`'s attributes and draws now (passing Font() itself does
    // nothing).
    void SetFont(const TFont& value);
    int TextTop() const { return FTextTop; }
    // Draws now.
    void SetTextTop(int value);
    int TextLeft() const { return FTextLeft; }
    // Draws now.
    void SetTextLeft(int value);
    // Caption() and SetCaption() are the inherited ones; SetCaption draws now.

    // Draws the whole banner on its canvas: during a paint on the paint DC,
    // otherwise straight onto the parent window.
    void DrawGradient();

protected:
    void Paint() override;
    std::string GetText() const override { return FCaption; }
    void SetText(const std::string& text) override;

private:
    // The setters' immediate draw: DrawGradient, unless the banner is hidden.
    void DrawNow();

    TFillDirection FFillDirection = fdLeftToRight;
    TColor FBeginColor = clGray;
    TColor FEndColor = clBtnFace;
    bool FAutoSize = false;
    std::uint8_t FNumberOfColors = 255;
    std::unique_ptr<TFont> FFont;
    std::string FCaption = "TNetGradient";
    int FTextTop = 5;
    int FTextLeft = 12;
};
