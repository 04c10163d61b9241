// A font description (face name, character height in pixels, style,
// colour) and the GDI font made from it. The GDI font is created when
// Handle() is first asked for and made anew after any change; every change
// fires OnChange, which is how a control learns that it must repaint.
#pragma once

#include "Component.h"
#include "Event.h"
#include "win32/Color.h"
#include "win32/GdiObject.h"

#include <cstdint>
#include <string>

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

class TFont : public TObject {
public:
    // The framework's default font: "MS Sans Serif", 11 pixels, regular,
    // clWindowText.
    TFont();
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    // Character height in pixels (the cell height less internal leading).
    int Height() const { return height_; }
    void SetHeight(int height);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    BYTE Charset() const { return charset_; }
    void SetCharset(BYTE charset);

    // Copies every attribute of `source`; one OnChange if anything differed.
    void Assign(const TFont& source);
    bool SameAs(const TFont& other) const;

    // The GDI font for the current attributes. Owned by this object; valid
    // until the next change or the font's end.
    HFONT Handle() const;

    TNotifyEvent OnChange;

private:
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = 11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    BYTE charset_ = DEFAULT_CHARSET;
    mutable FontHandle handle_;
};
