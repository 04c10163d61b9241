/*
 * Implements the base control. Its setters do nothing on an unchanged value and otherwise call a
 * virtual change hook. It tracks the parent font and turns mouse messages into MouseDown,
 * MouseMove, MouseUp and Click. Every message, including those made by Perform, passes through
 * WindowProc, then WndProc, then DefaultHandler.
 */
#include "win32/Control.h"

#include "Exception.h"
#include "ScopedFlag.h"
#include "win32/WinControl.h"

#include <windowsx.h>

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // The hook calls the virtual WndProc, so overrides in derived classes take effect through it.
    WindowProc = TWndMethod([this](TMessage& message) { WndProc(message); });
    font_.OnChange = TNotifyEvent(this, &TControl::FontAttributesChanged);
}

TControl::~TControl() {
    // A control that still has a parent leaves the parent's list when destroyed.
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    RECT old = BoundsRect();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // BoundsChanged receives the rectangle from before the change.
    BoundsChanged(old);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw Exception("A control cannot be its own parent");
    if (parent_) parent_->RemoveControl(this);
    // parent_ is not assigned here; the check below reads whatever the parent's remove and insert
    // calls left in it.
    if (parent) parent->InsertControl(this);
    if (parent_ && parentFont_) ApplyParentFont();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    VisibleChanged();
}

bool TControl::Showing() const {
    // Walks up the parent chain; one hidden ancestor is enough to make the control not showing.
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    EnabledChanged();
}

void TControl::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    TextChanged();
}

void TControl::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    ColorChanged();
}

void TControl::SetParentFont(bool value) {
    if (value == parentFont_) return;
    parentFont_ = value;
    if (parentFont_ && parent_) ApplyParentFont();
}

void TControl::ApplyParentFont() {
    // applyingParentFont_ is set during the Assign, so the resulting change notice keeps
    // ParentFont.
    ScopedFlag applying(applyingParentFont_);
    font_.Assign(parent_->Font());
}

void TControl::FontAttributesChanged(TObject*) {
    // Any font change that does not come from the parent means the control now has a font of its
    // own.
    if (!applyingParentFont_) parentFont_ = false;
    FontChanged();
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Result starts at 0, which is returned if no handler sets it.
    TMessage message{msg, wParam, lParam, 0};
    WindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& m) {
    // GET_X_LPARAM keeps the sign, so positions left of or above the control come out negative.
    const int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    const TShiftState shift = static_cast<TShiftState>(m.WParam);
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A double click counts as a press, so the release after it can also make a click.
        leftPressed_ = true;
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_LBUTTONUP: {
        const bool wasPressed = leftPressed_;
        leftPressed_ = false;
        MouseUp(mbLeft, shift, x, y);
        // A click needs a press that reached this control and a release inside it. For a 75x25
        // control, a release at (80, 10) gives MouseUp but no Click.
        if (clickEvents_ && wasPressed && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
        break;
    }
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
    // Every message, handled or not, ends in DefaultHandler.
    DefaultHandler(m);
}
