/*
 * Keeps a font description whose setters store a value only when it differs and then call Changed.
 * Changed drops the cached GDI font and fires OnChange, and Handle builds a new GDI font only on
 * the next request.
 */
#include "win32/Font.h"

TFont::TFont() = default;

void TFont::SetName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == height_) return;
    height_ = height;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}

void TFont::SetCharset(BYTE charset) {
    if (charset == charset_) return;
    charset_ = charset;
    Changed();
}

bool TFont::SameAs(const TFont& other) const {
    return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ && color_ == other.color_ &&
           charset_ == other.charset_;
}

void TFont::Assign(const TFont& source) {
    // Comparing all five attributes first means that copying an equal font fires no event.
    if (&source == this || SameAs(source)) return;
    name_ = source.name_;
    height_ = source.height_;
    style_ = source.style_;
    color_ = source.color_;
    charset_ = source.charset_;
    Changed();
}

// The handle is reset before OnChange fires, so a handler that calls Handle already gets a font
// with the new attributes.
void TFont::Changed() {
    handle_.Reset();
    OnChange(this);
}

HFONT TFont::Handle() const {
    // handle_ is mutable so that this const getter can create and cache the font. If CreateFontA
    // fails, the next call tries again.
    if (!handle_) {
        // A negative height asks for the character height, not the cell.
        handle_.Reset(CreateFontA(-height_, 0, 0, 0, (style_ & fsBold) ? FW_BOLD : FW_NORMAL, (style_ & fsItalic) != 0,
                                  (style_ & fsUnderline) != 0, (style_ & fsStrikeOut) != 0, charset_,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, name_.c_str()));
    }
    // A stock font is never deleted, so it can stand in without an owner.
    return handle_ ? handle_.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
