// Controls: the visible components of a form.
//
// A TControl has a rectangle in its parent's client coordinates, visibility,
// an enabled state, a caption, a colour and a font. Its font follows the
// parent's while ParentFont is set (the default); changing the control's
// own font clears ParentFont. Windowed controls derive from TWinControl,
// window-less ones from TGraphicControl.
//
// Messages. Every message for a control goes through its WindowProc hook,
// which by default calls the virtual WndProc; Perform sends a message the
// same way. A component may replace the hook (keeping the old one to pass
// messages on): the form object's own requests, such as reading or writing
// its caption, are made with Perform and so pass through the hook too.
#pragma once

#include "Component.h"
#include "win32/Color.h"
#include "win32/Font.h"
#include "win32/Message.h"

#include <windows.h>

#include <string>

class TWinControl;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// The MK_* key and button flags of the mouse message.
using TShiftState = UINT;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    // The rectangle in the parent's client coordinates.
    RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
    // The client area, at (0, 0).
    virtual RECT ClientRect() const { return RECT{0, 0, width_, height_}; }

    TWinControl* Parent() const { return parent_; }
    // Hands the control to a parent (or takes it from one, with nullptr).
    // A windowed control gets its window here when the parent has one.
    virtual void SetParent(TWinControl* parent);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // True when this control and every parent up to the top are visible.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& text) { SetText(text); }

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont& Font() { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);

    // Asks for a later repaint of the control.
    virtual void Invalidate() = 0;

    // Sends a message through the control's hook, as if from the system.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // The message hook. Default: the control's WndProc.
    TWndMethod WindowProc;

    TNotifyEvent OnClick;
    virtual void Click() { OnClick(this); }

    // The control's default handling of a message; overrides handle what
    // they know and pass the rest to the inherited WndProc.
    virtual void WndProc(TMessage& message);

    // Window-less controls that take part in mouse input get the mouse
    // messages over their rectangle from the parent.
    bool MouseInput() const { return mouseInput_; }
    // A left, right or middle press makes the parent capture the mouse for
    // this control until the release.
    bool CapturesMouse() const { return captureMouse_; }

protected:
    virtual std::string GetText() const { return text_; }
    virtual void SetText(const std::string& text);
    // The message's last resort; windowed controls call the system.
    virtual void DefaultHandler(TMessage&) {}

    virtual void MouseDown(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseMove(TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseUp(TMouseButton, TShiftState, int /*x*/, int /*y*/) {}

    virtual void BoundsChanged(const RECT& /*old*/) {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void TextChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    // Takes the parent's font (ParentFont only).
    void ApplyParentFont();

    void SetMouseInput(bool value) { mouseInput_ = value; }
    void SetCapturesMouse(bool value) { captureMouse_ = value; }
    // A click is a left press and release inside the control; controls that
    // decide about clicks themselves (speed buttons) turn this off.
    void SetClickEvents(bool value) { clickEvents_ = value; }

    std::string text_;

private:
    friend class TWinControl;
    void FontAttributesChanged(TObject*);

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    TFont font_;
    bool parentFont_ = true;
    bool applyingParentFont_ = false;
    bool mouseInput_ = true;
    bool captureMouse_ = true;
    bool clickEvents_ = true;
    bool leftPressed_ = false;
};
