/*
 * Implements the windowed control, starting with window creation on demand: the parent's window
 * first, then this one, then its windowed children. It binds each window to its object with a
 * window property and a replaced window procedure, and sends every message through StandardWndProc
 * into WindowProc; what is left over goes to the procedure the window had before. As a parent it
 * keeps controls_ (all children, in paint order) and tabList_ (windowed children, in keyboard
 * order). It routes mouse messages over window-less children to them, with captureControl_ holding
 * the captured one, and paints the window before painting those children over it. HandleDestroyed,
 * reached at WM_NCDESTROY, clears handle_.
 */
#include "win32/WinControl.h"

#include "win32/Application.h"
#include "win32/GdiObject.h"
#include "win32/GraphicControl.h"
#include "win32/PaintDC.h"
#include "win32/ScopedSaveDC.h"
#include "win32/Win32Error.h"

#include <windowsx.h>

#include <algorithm>

namespace {

const char kObjectProperty[] = "TWinControl.Object";
const char kOwnClassName[] = "TWinControl";

}  // namespace

const char* TWinControl::OwnWindowClass() {
    // Registration runs once per process; a class that is already registered counts as success,
    // and the result is kept for every later call.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &TWinControl::InitialWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kOwnClassName;
        return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) throw Win32Error("RegisterClass");
    return kOwnClassName;
}

namespace {

bool IsButtonUp(UINT msg) { return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP; }
bool IsButtonDown(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
           msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { SetClickEvents(false); }

TWinControl::~TWinControl() {
    if (handle_) {
        // DestroyWindow delivers WM_NCDESTROY to StandardWndProc, which normally clears handle_
        // through HandleDestroyed; if handle_ is still set afterwards, the cleanup runs here.
        DestroyWindow(handle_);
        if (handle_) HandleDestroyed();
    }
    // Children are freed by their owner; they only lose their parent here.
    for (TControl* c : controls_) c->parent_ = nullptr;
    controls_.clear();
    tabList_.clear();
}

TWinControl* TWinControl::FromHandle(HWND window) {
    return window ? static_cast<TWinControl*>(GetPropA(window, kObjectProperty)) : nullptr;
}

HWND TWinControl::Handle() {
    if (!handle_) {
        // The parent's window makes its children's windows, this one included.
        if (parent_ && !parent_->handle_) parent_->Handle();
        if (!handle_) CreateHandle();
    }
    return handle_;
}

void TWinControl::MakeCreateParams(CreateParams& params) {
    if (tabStop_) params.Style |= WS_TABSTOP;
}

void TWinControl::CreateHandle() {
    if (handle_) return;
    CreateParams params;
    if (parent_) params.ParentWindow = parent_->Handle();
    // The parent's Handle() may have created this window through its own child loop; going on
    // would make a second window.
    if (handle_) return;
    MakeCreateParams(params);
    // An empty class name selects the framework's own class, whose erasing and painting this
    // object handles in WndProc.
    ownClass_ = params.ClassName.empty();
    const char* className = ownClass_ ? OwnWindowClass() : params.ClassName.c_str();
    DWORD style = params.Style;
    if (visible_) style |= WS_VISIBLE;
    if (!enabled_) style |= WS_DISABLED;
    // A window of our own class binds itself to this object at WM_NCCREATE
    // (InitialWndProc), so the object sees its creation messages too; a
    // window of a system class can only be subclassed once it exists.
    HWND window = CreateWindowExA(params.ExStyle, className, text_.c_str(), style, left_, top_, width_, height_,
                                  params.ParentWindow, nullptr, GetModuleHandleA(nullptr), ownClass_ ? this : nullptr);
    if (!window) throw Win32Error(std::string("Cannot create window of class ") + className);
    // A system-class window is bound only now, by replacing its procedure; an own-class window was
    // bound at WM_NCCREATE, so handle_ already equals window.
    if (handle_ != window) Bind(window);
    // FALSE asks for no redraw while the font is set.
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
    HandleCreated();
    // Children are created last, once this window exists to be their parent window.
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
}

void TWinControl::Bind(HWND window) {
    handle_ = window;
    SetPropA(window, kObjectProperty, this);
    // SetWindowLongPtr returns the procedure it replaces, which DefaultHandler then calls.
    defaultProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWinControl::StandardWndProc)));
    // For an own-class window that is InitialWndProc; it is replaced by the system procedure
    // InitialWndProc would forward to, chosen the same way from the MDI-child extended style.
    if (defaultProc_ == &TWinControl::InitialWndProc)
        defaultProc_ = (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_MDICHILD) ? DefMDIChildProcA : DefWindowProcA;
}

LRESULT CALLBACK TWinControl::InitialWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only WM_GETMINMAXINFO comes before WM_NCCREATE; it gets the default
    // (an MDI child's is the system's MDI child procedure).
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // An MDI child's creation parameter comes wrapped by the MDI client.
        void* param = create->lpCreateParams;
        if ((create->dwExStyle & WS_EX_MDICHILD) && param)
            param = reinterpret_cast<void*>(static_cast<const MDICREATESTRUCTA*>(param)->lParam);
        // Only an object that has no window yet binds to the new window.
        if (auto* self = static_cast<TWinControl*>(param); self && !self->handle_) {
            self->Bind(window);
            // WM_NCCREATE goes through the standard procedure so the object handles it like any
            // later message.
            return StandardWndProc(window, msg, wParam, lParam);
        }
    }
    if (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_MDICHILD) return DefMDIChildProcA(window, msg, wParam, lParam);
    return DefWindowProcA(window, msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::StandardWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* self = FromHandle(window);
    // A window without the property has no object, for example after HandleDestroyed removed it,
    // so the message gets the system default.
    if (!self) return DefWindowProcA(window, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    try {
        self->WindowProc(message);
    } catch (const std::exception& e) {
        ShowUnhandledException(e);
    }
    // The object is cut loose only after WindowProc has seen WM_NCDESTROY, and only when handle_
    // still names this window.
    if (msg == WM_NCDESTROY && self->handle_ == window) self->HandleDestroyed();
    return message.Result;
}

void TWinControl::DefaultHandler(TMessage& m) {
    // Without a window or a previous procedure the message keeps Result 0.
    if (handle_ && defaultProc_) m.Result = CallWindowProcA(defaultProc_, handle_, m.Msg, m.WParam, m.LParam);
}

void TWinControl::HandleDestroyed() {
    // The canvas DCs of window-less children are released together with the window they were taken
    // from.
    for (TControl* c : controls_)
        if (auto* g = dynamic_cast<TGraphicControl*>(c)) g->ReleaseCanvasDC();
    // Once the property is removed, StandardWndProc no longer finds this object for later messages
    // of the window.
    if (handle_) RemovePropA(handle_, kObjectProperty);
    handle_ = nullptr;
    captureControl_ = nullptr;
}

void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_COMMAND:
        // A control's WM_COMMAND carries its window in lParam and the notification code in the
        // high word of wParam; menus and accelerators send lParam 0.
        if (m.LParam) {
            TWinControl* child = FromHandle(reinterpret_cast<HWND>(m.LParam));
            // A child that handles its own notification ends processing here; otherwise the
            // message goes on to this control's handlers.
            if (child && child != this && child->CommandNotify(HIWORD(m.WParam))) return;
        }
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(m.LParam);
        TWinControl* child = header ? FromHandle(header->hwndFrom) : nullptr;
        LRESULT result = 0;
        if (child && child != this && child->NotifyReflect(*header, result)) {
            m.Result = result;
            return;
        }
        break;
    }
    // Result 1 tells the system the background is erased; system-class windows keep their own
    // erasing.
    case WM_ERASEBKGND:
        if (ownClass_) {
            EraseBackground(reinterpret_cast<HDC>(m.WParam));
            m.Result = 1;
            return;
        }
        break;
    case WM_PAINT:
        if (ownClass_) {
            PaintHandler();
            return;
        }
        break;
    case WM_SETFOCUS:
        ChildFocused(this);
        break;
    case WM_CAPTURECHANGED:
        // The system has taken the capture away, so routing to the captured child stops.
        captureControl_ = nullptr;
        break;
    case WM_WINDOWPOSCHANGED: {
        // The system may move or size the window itself; keep the fields true.
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam);
        if (!(pos->flags & SWP_NOMOVE)) {
            left_ = pos->x;
            top_ = pos->y;
        }
        if (!(pos->flags & SWP_NOSIZE)) {
            width_ = pos->cx;
            height_ = pos->cy;
        }
        break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        // Once a window-less child has handled the message, it does not reach this control's own
        // handlers.
        if (RouteMouse(m)) return;
        break;
    default:
        break;
    }
    TControl::WndProc(m);
}

bool TWinControl::RouteMouse(TMessage& m) {
    TControl* target = captureControl_;
    // With no capture active, the target is the window-less child under the point in lParam, given
    // in client coordinates.
    if (!target) target = ControlAtPos(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
    if (!target) return false;
    DeliverMouse(target, m);
    return true;
}

void TWinControl::DeliverMouse(TControl* control, TMessage& m) {
    // Capture starts only on a press with none active, and only for a control that asks for it. It
    // ends on a release only when wParam shows no button still held, so releasing the left button
    // while the right is down keeps it.
    if (!captureControl_ && IsButtonDown(m.Msg) && control->CapturesMouse()) SetCaptureControl(control);
    // The last release ends the capture before the control hears of it: its
    // click may open a modal dialog or fail, and neither may find the mouse
    // still captured for it.
    if (IsButtonUp(m.Msg) && captureControl_ == control && !(m.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
        SetCaptureControl(nullptr);
    // Coordinates move to the child's origin: a press at (50, 30) over a child at Left 40, Top 20
    // reaches it as (10, 10).
    const int x = GET_X_LPARAM(m.LParam) - control->Left(), y = GET_Y_LPARAM(m.LParam) - control->Top();
    m.Result = control->Perform(m.Msg, m.WParam, MAKELPARAM(x, y));
}

void TWinControl::SetCaptureControl(TControl* control) {
    if (control) {
        // Handle() makes the window if needed; the system capture goes to this window, and
        // captureControl_ picks the child.
        SetCapture(Handle());
        captureControl_ = control;
    } else {
        captureControl_ = nullptr;
        // Capture is released only when this window holds it, so another window's capture is left
        // alone.
        if (handle_ && GetCapture() == handle_) ReleaseCapture();
    }
}

TControl* TWinControl::ControlAtPos(POINT point, bool allowDisabled) const {
    // Searched from last to first: later children paint later in PaintControls, so they lie on
    // top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        // Windowed children receive mouse messages in their own windows.
        if (dynamic_cast<TWinControl*>(c)) continue;
        if (!c->Visible() || !c->MouseInput() || (!c->Enabled() && !allowDisabled)) continue;
        RECT r = c->BoundsRect();
        if (PtInRect(&r, point)) return c;
    }
    return nullptr;
}

void TWinControl::EraseBackground(HDC dc) {
    // Restoring the saved state when the function returns undoes the clip exclusions made below.
    ScopedSaveDC saved(dc);
    // Opaque window-less children cover their rectangle completely: leaving
    // it alone spares them the flicker of an erase before every paint.
    for (TControl* c : controls_) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (g && g->Visible() && g->Opaque()) ExcludeClipRect(dc, g->Left(), g->Top(), g->Left() + g->Width(),
                                                               g->Top() + g->Height());
    }
    RECT r = ClientRect();
    BrushHandle brush(CreateSolidBrush(ColorToRGB(Color())));
    FillRect(dc, &r, brush.Get());
}

void TWinControl::PaintHandler() {
    // The window's own picture comes first, then the window-less children over it, but only those
    // that meet the rectangle being painted.
    PaintDC dc(handle_);
    PaintWindow(dc.Get());
    PaintControls(dc.Get(), dc.PaintRect());
}

void TWinControl::PaintControls(HDC dc, const RECT& clip) {
    for (TControl* c : controls_) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible()) continue;
        RECT bounds = g->BoundsRect(), common;
        if (!IntersectRect(&common, &bounds, &clip)) continue;
        // Each child paints at its own offset in the parent's client area.
        g->PaintTo(dc, g->Left(), g->Top());
    }
}

void TWinControl::InsertControl(TControl* control) {
    // controls_ keeps insertion order, which is paint order and, reversed, hit-test order.
    controls_.push_back(control);
    control->parent_ = this;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        // A windowed child is appended to the keyboard order and gets a window at once if this
        // control already has one; a window-less child only needs repainting.
        tabList_.push_back(w);
        if (handle_) w->CreateHandle();
    } else {
        control->Invalidate();
    }
}

void TWinControl::RemoveControl(TControl* control) {
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        if (w->handle_) {
            // A window cannot outlive its parent window: keep the text and
            // let the window go; a new parent makes a new one.
            w->text_ = w->GetText();
            DestroyWindow(w->handle_);
        }
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
    } else if (handle_ && control->Visible()) {
        RECT r = control->BoundsRect();
        InvalidateRect(handle_, &r, TRUE);
    }
    if (auto* g = dynamic_cast<TGraphicControl*>(control)) g->ReleaseCanvasDC();
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    // A removed child must not keep the mouse capture.
    if (captureControl_ == control) SetCaptureControl(nullptr);
    control->parent_ = nullptr;
    // Reported up the parent chain, where the form keeps its active control.
    ControlRemoved(control);
}

void TWinControl::ChildFocused(TWinControl* control) {
    if (parent_) parent_->ChildFocused(control);
}

void TWinControl::ControlRemoved(TControl* control) {
    if (parent_) parent_->ControlRemoved(control);
}

int TWinControl::TabOrder() const {
    if (!parent_) return -1;
    const auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    // Gives -1 when there is no parent or the control is not in its parent's list.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!parent_) return;
    auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped into the list left after removal: with three others, 10 becomes 3 (last) and -2
    // becomes 0 (first).
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool value) {
    if (value == tabStop_) return;
    tabStop_ = value;
    if (handle_) {
        LONG_PTR style = GetWindowLongPtrA(handle_, GWL_STYLE);
        // The existing window's style is changed in place instead of making a new window.
        SetWindowLongPtrA(handle_, GWL_STYLE, value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
}

bool TWinControl::CanFocus() const {
    if (!handle_) return false;
    // This control and every ancestor must be visible and enabled.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

void TWinControl::Invalidate() {
    if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Update() {
    if (handle_) UpdateWindow(handle_);
}

RECT TWinControl::ClientRect() const {
    RECT r{0, 0, Width(), Height()};
    // Before the window exists, the rectangle comes from the stored width and height.
    if (handle_) GetClientRect(handle_, &r);
    return r;
}

std::string TWinControl::GetText() const {
    if (!handle_) return text_;
    auto* self = const_cast<TWinControl*>(this);
    // WM_GETTEXTLENGTH counts no terminating null: for "Next" it gives 4, the buffer gets 5,
    // WM_GETTEXT copies 4 and the string is cut to 4. Zero or a negative answer gives an empty
    // string.
    LRESULT length = self->Perform(WM_GETTEXTLENGTH);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT copied = self->Perform(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

void TWinControl::SetText(const std::string& text) {
    // text_ is kept as well, so a window made later is created with this text.
    text_ = text;
    if (handle_) Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    TextChanged();
}

void TWinControl::BoundsChanged(const RECT&) {
    // Only position and size change; z-order and activation stay as they are.
    if (handle_) SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::VisibleChanged() {
    // SW_SHOWNA shows the window without activating it.
    if (handle_) ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged() {
    if (handle_) EnableWindow(handle_, Enabled());
    // A window-less child looks disabled with its parent: repaint them.
    Invalidate();
}

void TWinControl::ColorChanged() { Invalidate(); }

void TWinControl::FontChanged() {
    // TRUE makes the window redraw with the new font.
    if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
    // Children that follow the parent font take the change too.
    for (TControl* c : controls_)
        if (c->ParentFont()) c->ApplyParentFont();
}
