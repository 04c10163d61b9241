/*
 * Draws a custom caption bar over a form's own title. It subclasses the form's window, takes over
 * the form's WindowProc, and keeps the window text in FStoredCaption. PaintCaption paints a
 * gradient, the icon, the application name, the caption and its own system buttons into a memory
 * bitmap, then copies that onto the non-client area. RecalcLayout computes the caption, icon,
 * button and text rectangles that painting, hit testing and button placement all read. Non-client
 * mouse messages go to the buttons, the system menu or the system, with separate drag and menu
 * handling for a minimised window, and Detach undoes hook, style and buttons.
 */
#include "VegaCaption.h"

#include "Exception.h"
#include "VegaCaptionSystemButton.h"
#include "win32/Application.h"
#include "win32/GdiObject.h"
#include "win32/MemoryDC.h"
#include "win32/ScopedGetDC.h"
#include "win32/ScopedSelectObject.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

namespace {

// Shared by every bar: the thread mouse hook exists only while a minimised
// window's system menu is open, and tells whether a double click happened
// in that menu.
HHOOK MenuHook = nullptr;
// Set by MenuHookProc and cleared whenever a hook is installed; IconicButtonUp reads it after the
// menu closes.
bool DblClickSeen = false;

// Installs the menu hook for the thread of `window` into MenuHook and
// removes it at the end of the scope.
class ScopedMenuHook {
public:
    ScopedMenuHook(HOOKPROC proc, HWND window) {
        // Only the thread that owns the window is hooked. When the call fails, MenuHook stays null
        // and the destructor skips the unhook.
        MenuHook = SetWindowsHookExA(WH_MOUSE, proc, GetModuleHandleA(nullptr),
                                     GetWindowThreadProcessId(window, nullptr));
        // This is cleared with every new hook so that a double click from an earlier menu is not
        // counted again.
        DblClickSeen = false;
    }
    ~ScopedMenuHook() {
        if (MenuHook) UnhookWindowsHookEx(MenuHook);
        MenuHook = nullptr;
    }
    ScopedMenuHook(const ScopedMenuHook&) = delete;
    ScopedMenuHook& operator=(const ScopedMenuHook&) = delete;
};

RECT WindowRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// A position of a non-client mouse message (screen) in window coordinates.
POINT WindowPoint(HWND window, LPARAM position) {
    const RECT w = WindowRectOf(window);
    // For example, a window at (100,50) with the mouse at screen (130,60) gives (30,10), the
    // coordinates the caption rectangles use.
    return POINT{GET_X_LPARAM(position) - w.left, GET_Y_LPARAM(position) - w.top};
}

LPARAM CursorPosition() {
    POINT p{};
    GetCursorPos(&p);
    // Packs the screen cursor as a mouse lParam for WM_SYSCOMMAND; MAKELPARAM keeps only the low
    // 16 bits of each coordinate.
    return MAKELPARAM(p.x, p.y);
}

WINDOWPLACEMENT PlacementOf(HWND window) {
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires length to hold the structure's size.
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement;
}

// A point in screen coordinates in the client coordinates of the window's
// parent; unchanged for a window without one.
POINT InParent(HWND window, POINT p) {
    if (HWND parent = GetParent(window)) ScreenToClient(parent, &p);
    return p;
}

// These are the commands CommandForward resends as WM_SYSCOMMAND; any other WM_COMMAND goes to the
// previous procedure.
bool IsSystemMenuCommand(WPARAM command) {
    switch (command) {
    case SC_SIZE:
    case SC_MOVE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_CLOSE:
    case SC_RESTORE:
        return true;
    default:
        return false;
    }
}

// Text colour and background mode, put back at the end of the scope.
class ScopedTextLook {
public:
    // The setters return the previous colour and mode, which the destructor puts back.
    ScopedTextLook(HDC dc, COLORREF colour)
        : dc_(dc), colour_(SetTextColor(dc, colour)), mode_(SetBkMode(dc, TRANSPARENT)) {}
    ~ScopedTextLook() {
        SetBkMode(dc_, mode_);
        SetTextColor(dc_, colour_);
    }
    ScopedTextLook(const ScopedTextLook&) = delete;
    ScopedTextLook& operator=(const ScopedTextLook&) = delete;

private:
    HDC dc_;
    COLORREF colour_;
    int mode_;
};

// Owns an icon made by CopyImage and destroys it at scope end; a null icon is allowed and left
// alone.
class ScopedIcon {
public:
    explicit ScopedIcon(HICON icon) : icon_(icon) {}
    ~ScopedIcon() {
        if (icon_) DestroyIcon(icon_);
    }
    ScopedIcon(const ScopedIcon&) = delete;
    ScopedIcon& operator=(const ScopedIcon&) = delete;
    HICON Get() const { return icon_; }

private:
    HICON icon_;
};

// Makes the system recompute and redraw the frame without moving, sizing, reordering or activating
// the window.
constexpr UINT kFrameChangedFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
// Text stays on one line, centred vertically, and is cut with an ellipsis at the rectangle's right
// edge.
constexpr UINT kText = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
// For measuring only: DT_CALCRECT moves the rectangle's right edge to the text's width and draws
// nothing.
constexpr UINT kMeasure = DT_CALCRECT | DT_SINGLELINE | DT_VCENTER;

bool IsToolWindow(TBorderStyle style) { return style == bsToolWindow || style == bsSizeToolWin; }

}  // namespace

// The glyph exists from the start: the custom button draws when it gets its
// kind, before the rest of the component is there.
TVegaCaption::TVegaCaption(TComponent* owner) : TComponent(owner), FCustomGlyph(std::make_unique<TBitmap>()) {
    // The component works on the owner's window handle, border icons, caption and WindowProc, so
    // only a form can own it.
    auto* form = dynamic_cast<TForm*>(owner);
    if (!form) throw Exception("The VegaCaption's owner must be a Form!");
    FOwnerForm = form;
    // The border icons and the handle are copied once here, and RecalcLayout and PlaceButtons read
    // these copies.
    FFormIcons = form->BorderIcons();
    FFormHandle = form->Handle();

    FBtnClose = std::make_unique<TVegaCaptionSystemButton>(this);
    FBtnMinimize = std::make_unique<TVegaCaptionSystemButton>(this);
    FBtnMinimize->SetKind(sbkMinimize);
    FBtnMaximize = std::make_unique<TVegaCaptionSystemButton>(this);
    FBtnMaximize->SetKind(sbkMaximize);
    FBtnHelp = std::make_unique<TVegaCaptionSystemButton>(this);
    FBtnHelp->SetKind(sbkHelp);
    FBtnCustom = std::make_unique<TVegaCaptionSystemButton>(this);
    FBtnCustom->SetKind(sbkCustom);
    // Parenting the buttons to the form lets NCMouse hand mouse messages to them through the form.
    for (auto* b : {FBtnClose.get(), FBtnMinimize.get(), FBtnMaximize.get(), FBtnHelp.get(), FBtnCustom.get()})
        b->SetParent(form);

    FCustomGlyph->SetTransparentMode(tmAuto);
    FEnableCustomButton = false;
    FAutoDisable = true;

    // Attach can throw partway through. Detach undoes only the steps its flags mark as done, and
    // the exception then goes on to the caller.
    try {
        Attach();
    } catch (...) {
        Detach();
        throw;
    }
}

void TVegaCaption::Attach() {
    TForm* form = FOwnerForm;
    // Subclassing comes first, so from here on every window message passes through CaptionWndProc.
    FWndInstance = std::make_unique<WindowSubclass>(FFormHandle, TWndMethod(this, &TVegaCaption::CaptionWndProc));

    // The form asks its window through its message hook, which is not ours
    // yet: this is the window's own text.
    FStoredCaption = form->Caption();

    FCaptionFont = std::make_unique<TFont>();
    FCaptionFont->Assign(form->Font());
    // The caption is drawn in the form's font without styles, and the application name in the same
    // font made bold.
    FCaptionFont->SetStyle(0);
    FApplicationNameFont = std::make_unique<TFont>();
    FApplicationNameFont->Assign(form->Font());
    FApplicationNameFont->SetStyle(fsBold);

    // WS_SYSMENU is removed so the system draws no buttons or icon of its own under the bar. The
    // saved style is what Detach and the MDI child style switches put back.
    FSavedStyle = GetWindowLongA(FFormHandle, GWL_STYLE);
    SetWindowLongA(FFormHandle, GWL_STYLE, FSavedStyle & ~WS_SYSMENU);
    // Each flag is set right after its step, so Detach, which also runs when Attach throws, undoes
    // only completed steps.
    FStyleChanged = true;

    RecalcLayout();
    PaintCaption(IsFormActive());

    FSavedWindowProc = form->WindowProc;
    // From here on, text requests made through the form reach CaptionWndProc via FormWindowProc.
    form->WindowProc = TWndMethod(this, &TVegaCaption::FormWindowProc);
    FHookInstalled = true;
}

TVegaCaption::~TVegaCaption() { Detach(); }

void TVegaCaption::Detach() {
    // Undoes only what was done: a window destroyed before the component
    // has nothing left to put back.
    const bool windowAlive = FWndInstance && FWndInstance->Attached();
    FWndInstance.reset();
    if (FHookInstalled) {
        FOwnerForm->WindowProc = FSavedWindowProc;
        FHookInstalled = false;
    }
    // The style is restored and the frame redrawn only on a window that still exists.
    if (FStyleChanged && windowAlive) SetWindowLongA(FFormHandle, GWL_STYLE, FSavedStyle);
    FCaptionFont.reset();
    FApplicationNameFont.reset();
    if (FStyleChanged && windowAlive)
        SetWindowPos(FFormHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FStyleChanged = false;
    // The buttons go last, after nothing routes messages to this component any more.
    ReleaseButtons();
}

void TVegaCaption::Loaded() {
    TComponent::Loaded();
    if (FAutoDisable) {
        // Without a screen DC the depth is taken as 32 bits, which keeps the configured colours.
        HDC screen = GetDC(nullptr);
        const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
        if (screen) ReleaseDC(nullptr, screen);
        // Below 16 bits per pixel the bar becomes one band in the system's active caption colour
        // with the caption text colour.
        if (bits < 16) {
            FNumColors = 1;
            FActiveBeginColor = clActiveCaption;
            FActiveFontColor = clCaptionText;
            FActiveEndColor = FActiveBeginColor;
        }
    }
    if (!IsMDIChild() || !Application) return;
    // A new child may come maximised into a frame whose menu bar then
    // changes: the frame's bar and the child's are painted again.
    int count = 0;
    TForm* frame = nullptr;
    for (int i = 0; i < Application->FormCount(); ++i) {
        TForm* form = Application->Forms(i);
        if (form->FormStyle() == fsMDIForm) {
            ++count;
            frame = form;
        } else if (form->FormStyle() == fsMDIChild && form->WindowState() == wsMaximized) {
            ++count;
        }
    }
    // A count of two or more means a frame and at least one maximised child exist; only then is
    // the frame's bar repainted too.
    if (count >= 2 && frame) PostMessageA(frame->Handle(), WM_NCPAINT, 0, 0);
    // The form's own bar is always repainted once loading finishes, by a posted WM_NCPAINT.
    PostMessageA(FFormHandle, WM_NCPAINT, 0, 0);
}

void TVegaCaption::ReleaseButtons() {
    FBtnClose.reset();
    FBtnMinimize.reset();
    FBtnMaximize.reset();
    FBtnHelp.reset();
    FBtnCustom.reset();
}

// Each setter repaints only on a real change; the font setters below repaint every time, since
// Assign gives no comparison.
void TVegaCaption::SetColorField(TColor& field, TColor value) {
    if (field == value) return;
    field = value;
    FrameChanged();
}

void TVegaCaption::SetApplicationName(const std::string& value) {
    if (value == FApplicationName) return;
    FApplicationName = value;
    FrameChanged();
}

void TVegaCaption::SetApplicationNameFont(const TFont& value) {
    FApplicationNameFont->Assign(value);
    FrameChanged();
}

void TVegaCaption::SetCaptionFont(const TFont& value) {
    FCaptionFont->Assign(value);
    FrameChanged();
}

void TVegaCaption::SetNumColors(int value) {
    if (value == FNumColors) return;
    FNumColors = value;
    FrameChanged();
}

void TVegaCaption::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    FrameChanged();
}

void TVegaCaption::SetEnableCustomButton(bool value) {
    if (value == FEnableCustomButton) return;
    FEnableCustomButton = value;
    FrameChanged();
}

// Paints nothing itself: the frame change makes the system recompute and redraw the non-client
// area, which NCPaint turns into a repaint of the bar.
void TVegaCaption::FrameChanged() { SetWindowPos(FFormHandle, nullptr, 0, 0, 0, 0, kFrameChangedFlags); }

bool TVegaCaption::IsFormActive() const {
    const HWND active = GetActiveWindow();
    if (active == FFormHandle) return true;
    // An MDI child is never the active window itself: it shows active while
    // it is the active child of the active main form.
    if (!IsMDIChild() || !Application) return false;
    TForm* main = Application->MainForm();
    return main && main->ActiveMDIChild() == FOwnerForm && main->HandleAllocated() && active == main->Handle();
}

bool TVegaCaption::IsMDIChild() const { return FOwnerForm->FormStyle() == fsMDIChild; }

void TVegaCaption::CallOldWndProc(TMessage& m) { FWndInstance->CallPrevious(m); }

void TVegaCaption::SetStoredCaption(const char* text) {
    // A null text is stored as empty, and the window's own text is left as it was.
    FStoredCaption = text ? text : "";
    FrameChanged();
}

void TVegaCaption::CaptionWndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_DESTROY:
        // The buttons go before the window, so later calls to PlaceButtons find FBtnClose null and
        // stop.
        ReleaseButtons();
        CallOldWndProc(m);
        return;
    case WM_ACTIVATE:
        // The bar is repainted in the new state before the system's handling runs.
        PaintCaption(LOWORD(m.WParam) != WA_INACTIVE);
        CallOldWndProc(m);
        return;
    case WM_SETTEXT:
        // Never passed on: the window's own text stays as it was.
        SetStoredCaption(reinterpret_cast<const char*>(m.LParam));
        m.Result = 1;
        return;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(m.LParam);
        if (m.WParam == 0 || !buffer) {
            m.Result = 0;
            return;
        }
        // WParam counts the terminator. For example, a buffer of 6 receives "Setup" out of "Setup
        // wizard", and Result is 5, the count without the zero.
        const size_t n = std::min(FStoredCaption.size(), static_cast<size_t>(m.WParam) - 1);
        std::memcpy(buffer, FStoredCaption.data(), n);
        buffer[n] = '\0';
        m.Result = static_cast<LRESULT>(n);
        return;
    }
    case WM_GETTEXTLENGTH:
        // The length without the terminator, matching what WM_GETTEXT copies when the buffer is
        // large enough.
        m.Result = static_cast<LRESULT>(FStoredCaption.size());
        return;
    case WM_NCPAINT:
        NCPaint(m);
        return;
    case WM_SETICON:
        // The system's default processing repaints its own caption (without
        // WM_NCPAINT, under Wine as under Windows): the bar goes back on top.
        CallOldWndProc(m);
        PaintCaption(IsFormActive());
        return;
    case WM_NCACTIVATE:
        // An activation lets the system do its part (and paint its own
        // caption), which the bar then covers; a deactivation is never
        // passed on.
        if (m.WParam) CallOldWndProc(m);
        PaintCaption(m.WParam != 0);
        m.Result = 1;
        return;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_NCMBUTTONDBLCLK:
        NCMouse(m);
        return;
    case WM_COMMAND:
        CommandForward(m);
        return;
    case WM_SYSCOMMAND:
        // Only MDI children need their style switched around a system command; other forms get the
        // previous procedure's handling.
        if (IsMDIChild())
            MDIChildSysCommand(m);
        else
            CallOldWndProc(m);
        return;
    case WM_MOUSEMOVE:
        IconicMouseMove(m);
        // Drag tracking for a minimised window runs first, and the previous procedure then sees
        // the move as well.
        CallOldWndProc(m);
        return;
    case WM_LBUTTONUP:
        // Not passed on here; IconicButtonUp forwards the release itself unless it ends a press on
        // a minimised caption.
        IconicButtonUp(m);
        return;
    case WM_RBUTTONUP:
        // A right release anywhere but on the bar left of the buttons
        // cancels the menu a right press there asked for.
        FRightMenuPending = false;
        CallOldWndProc(m);
        return;
    default:
        CallOldWndProc(m);
        return;
    }
}

void TVegaCaption::FormWindowProc(TMessage& m) {
    // An MDI frame keeps its own text handling, and its bar is only repainted after its caption
    // changes.
    if (FOwnerForm->FormStyle() == fsMDIForm) {
        FSavedWindowProc(m);
        if (m.Msg == WM_SETTEXT) FrameChanged();
        return;
    }
    // Other forms answer text requests from the stored caption, not from the window text.
    if (m.Msg == WM_SETTEXT || m.Msg == WM_GETTEXT || m.Msg == WM_GETTEXTLENGTH) {
        CaptionWndProc(m);
        return;
    }
    FSavedWindowProc(m);
}

void TVegaCaption::RecalcLayout() {
    RECT w{};
    GetWindowRect(FFormHandle, &w);
    FBorderStyleCopy = FOwnerForm->BorderStyle();
    const TBorderStyle style = FBorderStyleCopy;

    // A minimised window always uses dialog-frame widths, whatever its border style.
    if (IsIconic(FFormHandle) || style == bsSingle || style == bsDialog || style == bsToolWindow) {
        FFrameX = GetSystemMetrics(SM_CXDLGFRAME);
        FFrameY = GetSystemMetrics(SM_CYDLGFRAME);
    } else if (style == bsSizeable || style == bsSizeToolWin) {
        FFrameX = GetSystemMetrics(SM_CXFRAME);
        FFrameY = GetSystemMetrics(SM_CYFRAME);
    } else {
        FFrameX = FFrameY = 0;
    }

    switch (style) {
    case bsSingle:
    case bsSizeable:
    case bsDialog:
        // The bar is one pixel less than the system caption height; for example, a SM_CYCAPTION of
        // 23 gives a height of 22.
        FCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        FCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
        break;
    default:
        FCaptionHeight = 0;
        break;
    }

    // In window coordinates, the bar runs from frame to frame below the top frame. For example, a
    // 400-pixel-wide window with 3-pixel frames and height 22 gives (3,3)-(397,25).
    FCaptionRect = RECT{FFrameX, FFrameY, (w.right - w.left) - FFrameX, FFrameY + FCaptionHeight};

    if (style == bsNone || !(FFormIcons & biSystemMenu)) {
        FShownIcons = 0;
    } else if (IsToolWindow(style)) {
        FShownIcons = biSystemMenu;
    } else {
        TBorderIcons icons = FFormIcons;
        // Help is never shown on a single or sizeable border, and a dialog never shows minimise or
        // maximise.
        if (style == bsSingle || style == bsSizeable) icons &= ~biHelp;
        if (style == bsDialog) icons &= ~(biMinimize | biMaximize);
        // Minimise and maximise come as a pair; the one the form lacks is
        // shown disabled.
        if (icons & (biMinimize | biMaximize)) icons |= biMinimize | biMaximize;
        FShownIcons = icons;
    }

    // The icon slot has zero width unless a single or sizeable form has a system menu; PaintIcon
    // then draws nothing.
    FIconRect = RECT{FCaptionRect.left, FCaptionRect.top, FCaptionRect.left, FCaptionRect.bottom};
    if ((style == bsSingle || style == bsSizeable) && (FShownIcons & biSystemMenu))
        FIconRect.right = FCaptionRect.left + GetSystemMetrics(SM_CXSIZE);

    FButtonsRect = RECT{FCaptionRect.right, FCaptionRect.top + 2, FCaptionRect.right, FCaptionRect.bottom - 2};
    if (FShownIcons & biSystemMenu) {
        int width;
        if (IsToolWindow(style)) {
            width = GetSystemMetrics(SM_CXSMSIZE);
        } else {
            int n = 1;
            for (TBorderIcon icon : {biMinimize, biMaximize, biHelp})
                if (FShownIcons & icon) ++n;
            // One slot for close plus one per shown icon, each SM_CXSIZE less 2. For example,
            // close, minimise and maximise with SM_CXSIZE 18 give 3 * 16 = 48, so the area starts
            // 50 pixels left of the bar's right edge.
            width = n * (GetSystemMetrics(SM_CXSIZE) - 2);
        }
        FButtonsRect.left = FCaptionRect.right - width - 2;
    }

    // The text fills the space between the icon slot and the buttons, with 2 pixels of margin on
    // each side.
    FTextRect = RECT{FIconRect.right + 2, FCaptionRect.top + 2, FButtonsRect.left - 2, FCaptionRect.bottom - 2};

    PlaceButtons();
}

void TVegaCaption::PlaceButtons() {
    // Gone with the form's window.
    if (!FBtnClose) return;
    const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
    if (!(FShownIcons & biSystemMenu)) {
        for (auto* b : {FBtnClose.get(), FBtnMaximize.get(), FBtnMinimize.get(), FBtnHelp.get()}) b->SetVisible(false);
        return;
    }
    // Buttons are laid out right to left from the area's right edge; x holds the left edge of the
    // last one placed.
    int x = FButtonsRect.right;
    if (IsToolWindow(FBorderStyleCopy)) {
        FBtnClose->SetButtonLeft(FButtonsRect.left + 2);
        FBtnClose->SetButtonTop(FButtonsRect.top);
        FBtnClose->SetButtonWidth(FButtonsRect.right - FButtonsRect.left - 4);
        FBtnClose->SetButtonHeight(FButtonsRect.bottom - FButtonsRect.top);
        FBtnClose->SetVisible(true);
        for (auto* b : {FBtnMaximize.get(), FBtnMinimize.get(), FBtnHelp.get()}) b->SetVisible(false);
        // The custom button sits left of the close button, as on other
        // windows, and is as tall as the tool window's button area.
        x = FBtnClose->ButtonLeft();
        FBtnCustom->SetButtonWidth(FBtnClose->ButtonWidth());
        FBtnCustom->SetButtonHeight(FButtonsRect.bottom - FButtonsRect.top);
    } else {
        auto place = [&](TVegaCaptionSystemButton& b, int left) {
            b.SetButtonLeft(left);
            b.SetButtonTop(FButtonsRect.top);
            b.SetButtonWidth(cx - 2);
            b.SetButtonHeight(cy - 4);
            b.SetVisible(true);
        };
        // The close button ends 2 pixels inside the area, and a 2-pixel gap separates it from the
        // next button.
        place(*FBtnClose, x - (cx - 2) - 2);
        x = FBtnClose->ButtonLeft() - 2;
        auto pair = [&](TVegaCaptionSystemButton& b, TBorderIcon icon) {
            if (!(FShownIcons & icon)) {
                b.SetVisible(false);
                return;
            }
            place(b, x - (cx - 2));
            x = b.ButtonLeft();
            // A button shown only because its partner is present is disabled when the form lacks
            // that icon itself.
            if (!(FFormIcons & icon)) b.SetEnabled(false);
        };
        pair(*FBtnMaximize, biMaximize);
        pair(*FBtnMinimize, biMinimize);
        if (FShownIcons & biHelp) {
            place(*FBtnHelp, x - (cx - 2));
            x = FBtnHelp->ButtonLeft();
        } else {
            FBtnHelp->SetVisible(false);
        }
        FBtnCustom->SetButtonWidth(cx - 2);
        FBtnCustom->SetButtonHeight(cy - 4);
    }
    // The custom button goes directly left of the last button placed, at the width set for it
    // above.
    if (FEnableCustomButton) {
        FBtnCustom->SetButtonTop(FButtonsRect.top);
        FBtnCustom->SetButtonLeft(x - FBtnCustom->ButtonWidth());
        FBtnCustom->SetVisible(true);
    } else {
        FBtnCustom->SetVisible(false);
    }
}

void TVegaCaption::PaintCaption(bool active) {
    // Layout is recomputed on every paint, so changes of size, border style or state need no other
    // notice.
    RecalcLayout();
    ScopedGetWindowDC dc(FFormHandle);
    if (!dc.Get()) return;
    MemoryDC memory(dc.Get());
    if (!memory.Get()) return;
    // The bitmap spans from the window origin to the bar's far corner, so everything is drawn at
    // its window coordinates.
    BitmapHandle bitmap(CreateCompatibleBitmap(dc.Get(), FCaptionRect.right, FCaptionRect.bottom));
    if (!bitmap) return;
    ScopedSelectObject selected(memory.Get(), bitmap.Get());
    // Where no band is painted (NumColors 0 or less) the bar is black, not
    // whatever a fresh bitmap happens to hold.
    PatBlt(memory.Get(), 0, 0, FCaptionRect.right, FCaptionRect.bottom, BLACKNESS);
    PaintGradient(memory.Get(), active);
    PaintIcon(memory.Get());
    PaintTexts(memory.Get(), active);
    // The buttons are drawn last, over the gradient and the texts.
    for (auto* b : {FBtnClose.get(), FBtnMaximize.get(), FBtnMinimize.get(), FBtnHelp.get(), FBtnCustom.get()})
        if (b && b->Visible()) b->DrawTo(memory.Get());
    // Only the bar's rectangle is copied to the window; the frame around it stays as the system
    // drew it.
    BitBlt(dc.Get(), FCaptionRect.left, FCaptionRect.top, FCaptionRect.right - FCaptionRect.left,
           FCaptionRect.bottom - FCaptionRect.top, memory.Get(), FCaptionRect.left, FCaptionRect.top, SRCCOPY);
}

void TVegaCaption::PaintGradient(HDC dc, bool active) {
    const RECT r = FCaptionRect;
    const COLORREF begin = ColorToRGB(active ? FActiveBeginColor : FInactiveBeginColor);
    const COLORREF end = ColorToRGB(active ? FActiveEndColor : FInactiveEndColor);
    const int r0 = GetRValue(begin), g0 = GetGValue(begin), b0 = GetBValue(begin);
    // Signed per-channel differences let the gradient run toward darker or lighter colours.
    const int dr = GetRValue(end) - r0, dg = GetGValue(end) - g0, db = GetBValue(end) - b0;
    const int n = FNumColors;
    const int width = r.right - r.left;
    auto paintBand = [&](int i) {
        // Band i covers columns MulDiv(i,width,n) up to MulDiv(i+1,width,n); for example, width
        // 100 and n 3 give 0-33, 33-67 and 67-100.
        const int x0 = r.left + MulDiv(i, width, n), x1 = r.left + MulDiv(i + 1, width, n);
        COLORREF colour = begin;
        // A single band uses the begin colour alone, which avoids dividing by n - 1 = 0. With n
        // bands the last gets the end colour; for example, n 3 with red from 0 to 200 gives 0,
        // 100, 200.
        if (n >= 2)
            colour = RGB((r0 + MulDiv(i, dr, n - 1)) & 0xFF, (g0 + MulDiv(i, dg, n - 1)) & 0xFF,
                         (b0 + MulDiv(i, db, n - 1)) & 0xFF);
        BrushHandle brush(CreateSolidBrush(colour));
        ScopedSelectObject selected(dc, brush.Get());
        PatBlt(dc, x0, r.top, x1 - x0, r.bottom - r.top, PATCOPY);
    };
    // A band count of zero or less paints nothing, leaving the black background.
    if (n <= width) {
        for (int i = 0; i < n; ++i) paintBand(i);
        return;
    }
    // More bands than columns: every band is one column wide or empty, and
    // the empty ones paint nothing. Painting the band of each column gives
    // the same picture without going through (up to 2^31) empty bands.
    for (int x = 0; x < width; ++x) {
        // A first guess for the band under column x, then moved either way to match the rounding
        // in paintBand. For example, with width 2 and n 5, column 0 moves from guess 0 to band 1,
        // and column 1 moves from guess 2 to band 3.
        int i = static_cast<int>(static_cast<long long>(x) * n / width);
        while (i > 0 && MulDiv(i, width, n) > x) --i;
        while (i < n - 1 && MulDiv(i + 1, width, n) <= x) ++i;
        paintBand(i);
    }
}

void TVegaCaption::PaintIcon(HDC dc) {
    const RECT r{FIconRect.left + 2, FIconRect.top + 1, FIconRect.right, FIconRect.bottom - 1};
    // An icon slot of zero width means nothing to draw.
    if (FIconRect.right == FIconRect.left) return;
    // Falls back from the form's icon to the application's, then to the system's default.
    HICON icon = FOwnerForm->Icon();
    if (!icon && Application) icon = Application->Icon();
    if (!icon) icon = LoadIconA(nullptr, IDI_APPLICATION);
    // A copy at the slot's size is drawn and then destroyed; LR_COPYFROMRESOURCE picks the
    // best-sized image when the icon came from a resource.
    ScopedIcon copy(static_cast<HICON>(
        CopyImage(icon, IMAGE_ICON, r.right - r.left, r.bottom - r.top, LR_COPYFROMRESOURCE)));
    if (copy.Get()) DrawIconEx(dc, r.left, r.top, copy.Get(), 0, 0, 0, nullptr, DI_NORMAL);
}

void TVegaCaption::PaintTexts(HDC dc, bool active) {
    ScopedTextLook look(dc, ColorToRGB(active ? FActiveFontColor : FInactiveFontColor));
    RECT t = FTextRect;
    TFont scratch;
    auto take = [&](const TFont& font) {
        scratch.Assign(font);
        // With AutoSize the font height follows the text area: its height less 5 pixels.
        if (FAutoSize) scratch.SetHeight(t.bottom - t.top - 5);
    };
    if (!FApplicationName.empty()) {
        take(*FApplicationNameFont);
        ScopedSelectObject selected(dc, scratch.Handle());
        // Measuring from a zero-width rectangle leaves a.right at the end of the name, where the
        // caption then starts.
        RECT a{t.left, t.top, t.left, t.bottom};
        DrawTextA(dc, FApplicationName.c_str(), -1, &a, kMeasure);
        DrawTextA(dc, FApplicationName.c_str(), -1, &t, kText);
        t.left = a.right;
    }
    take(*FCaptionFont);
    ScopedSelectObject selected(dc, scratch.Handle());
    // The caption is read through the form, whose text request FormWindowProc answers from
    // FStoredCaption.
    const std::string caption = FOwnerForm->Caption();
    DrawTextA(dc, caption.c_str(), -1, &t, kText);
}

void TVegaCaption::NCPaint(TMessage& m) {
    // The bar is painted first, and the system then paints the rest of the frame with a clip
    // region that leaves the bar out.
    PaintCaption(IsFormActive());
    ScopedGetWindowDC dc(FFormHandle);
    RECT w{};
    GetWindowRect(FFormHandle, &w);
    RegionHandle g(CreateRectRgnIndirect(&w));
    if (!dc.Get() || !g) {
        CallOldWndProc(m);
        return;
    }
    // The DC only computes the region: the system's part of the paint gets
    // the update region (screen coordinates) less the caption bar.
    if (SelectClipRgn(dc.Get(), reinterpret_cast<HRGN>(m.WParam)) == ERROR) SelectClipRgn(dc.Get(), g.Get());
    // The caption rectangle is in window coordinates, so the region is shifted there, cut, and
    // shifted back to screen coordinates.
    OffsetClipRgn(dc.Get(), -w.left, -w.top);
    ExcludeClipRect(dc.Get(), FCaptionRect.left, FCaptionRect.top, FCaptionRect.right, FCaptionRect.bottom);
    OffsetClipRgn(dc.Get(), w.left, w.top);
    // The result is copied into g, which replaces the message's region for the previous procedure
    // and is freed by RegionHandle afterwards.
    GetClipRgn(dc.Get(), g.Get());
    m.WParam = reinterpret_cast<WPARAM>(g.Get());
    CallOldWndProc(m);
}

// ---------------------------------------------------------------- mouse

TVegaCaptionSystemButton* TVegaCaption::FindButtonAt(POINT p) const {
    for (auto* b : {FBtnClose.get(), FBtnMaximize.get(), FBtnMinimize.get(), FBtnHelp.get(), FBtnCustom.get()}) {
        if (!b || !b->Visible()) continue;
        // The hit area reaches 2 pixels above and below each button, and 2 more to the right of
        // the close and custom buttons.
        RECT hit{b->ButtonLeft(), b->ButtonTop() - 2, b->ButtonLeft() + b->ButtonWidth(),
                 b->ButtonTop() + b->ButtonHeight() + 2};
        if (b == FBtnClose.get() || b == FBtnCustom.get()) hit.right += 2;
        if (PtInRect(&hit, p)) return b;
    }
    return nullptr;
}

void TVegaCaption::NCMouse(TMessage& m) {
    // Only messages on the caption area are handled here; borders and other areas go to the
    // previous procedure.
    if (m.WParam != HTCAPTION) {
        CallOldWndProc(m);
        return;
    }
    if (m.Msg == WM_NCLBUTTONDOWN || m.Msg == WM_NCRBUTTONDOWN || m.Msg == WM_NCMBUTTONDOWN)
        BringWindowToTop(FFormHandle);
    const POINT p = WindowPoint(FFormHandle, m.LParam);

    if (TVegaCaptionSystemButton* b = FindButtonAt(p)) {
        // A right release over a button cancels a right-click menu that a press on the bar asked
        // for.
        if (m.Msg == WM_NCRBUTTONUP) FRightMenuPending = false;
        // WM_NCMOUSEMOVE + 0x160 is WM_MOUSEMOVE, and so on to
        // WM_MBUTTONDBLCLK; a press captures the mouse for the button.
        TMessage client{m.Msg + (WM_MOUSEMOVE - WM_NCMOUSEMOVE), 0,
                        MAKELPARAM(p.x - b->ButtonLeft(), p.y - b->ButtonTop()), 0};
        FOwnerForm->DeliverMouse(b, client);
        m.Result = 0;
        return;
    }

    // The system's handling of a minimised caption (move, restore) is
    // replaced as a whole.
    if (IsIconic(FFormHandle)) {
        if (m.Msg == WM_NCLBUTTONDOWN) {
            // Capture keeps WM_MOUSEMOVE and WM_LBUTTONUP coming to the window, where
            // IconicMouseMove and IconicButtonUp take over.
            SetCapture(FFormHandle);
            FIconPressed = true;
            FPressPoint = p;
            FIconClickTime = GetTickCount();
        }
        m.Result = 0;
        return;
    }

    switch (m.Msg) {
    case WM_NCLBUTTONDOWN:
        if (PtInRect(&FIconRect, p)) {
            HMENU menu = PrepareSystemMenu();
            FIconClickTime = GetTickCount();
            const RECT w = WindowRectOf(FFormHandle);
            // The menu opens under the icon at the bar's left edge, and TPMPARAMS keeps it from
            // covering the bar.
            const int x = w.left + FCaptionRect.left, y = w.top + FCaptionRect.bottom;
            TPMPARAMS params{sizeof params, RECT{x, w.top + FCaptionRect.top, x + 1, y}};
            TrackPopupMenuEx(menu, TPM_VERTICAL, x, y, FFormHandle, &params);
            // A press on the icon while the menu was open closed it and
            // waits in the queue: it must not open the menu again. Its
            // release closes the form when it comes quickly enough. Wine
            // makes that press a double click (it follows the press that
            // opened the menu): it must not reach the system either, whose
            // double click on a caption maximises.
            for (UINT press : {WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}) {
                MSG waiting;
                if (!PeekMessageA(&waiting, FFormHandle, press, press, PM_NOREMOVE)) continue;
                const POINT q = WindowPoint(FFormHandle, waiting.lParam);
                if (PtInRect(&FIconRect, q)) PeekMessageA(&waiting, FFormHandle, press, press, PM_REMOVE);
                break;
            }
            m.Result = 0;
            return;
        }
        // A maximised window is not moved by its bar.
        if (IsZoomed(FFormHandle)) m.WParam = HTNOWHERE;
        break;
    case WM_NCLBUTTONUP:
        if (FIconClickTime != 0) {
            const DWORD pressed = FIconClickTime;
            FIconClickTime = 0;
            // The signed difference stays correct when the tick count wraps; for example, a press
            // at 4294967000 and a release at 200 give 496 ms.
            if (static_cast<LONG>(GetTickCount() - pressed) <= static_cast<LONG>(GetDoubleClickTime()))
                SendMessageA(FFormHandle, WM_SYSCOMMAND, SC_CLOSE, 0);
            m.Result = 0;
            return;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (PtInRect(&FTextRect, p)) {
            // Where maximising is not offered the double click does nothing,
            // not even the system's default.
            if ((FShownIcons & biMaximize) && FBtnMaximize && FBtnMaximize->Enabled())
                SendMessageA(FFormHandle, WM_SYSCOMMAND, IsZoomed(FFormHandle) ? SC_RESTORE : SC_MAXIMIZE, 0);
            m.Result = 0;
            return;
        }
        break;
    case WM_NCRBUTTONDOWN:
        // A right press left of the buttons on a form that is not an MDI child arms the menu; it
        // opens only on the matching release.
        if (p.x < FButtonsRect.left && !IsMDIChild()) {
            FRightMenuPending = true;
            m.Result = 0;
            return;
        }
        break;
    case WM_NCRBUTTONUP:
        if (FRightMenuPending) {
            HMENU menu = PrepareSystemMenu();
            POINT cursor{};
            GetCursorPos(&cursor);
            // This menu opens at the cursor, unlike the one under the icon.
            TrackPopupMenu(menu, 0, cursor.x, cursor.y, 0, FFormHandle, nullptr);
            FRightMenuPending = false;
            m.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    // Anything not handled above goes to the previous procedure, including a press whose WParam
    // was changed to HTNOWHERE.
    CallOldWndProc(m);
}

HMENU TVegaCaption::PrepareSystemMenu() {
    HMENU menu = GetSystemMenu(FFormHandle, FALSE);
    // Every entry is enabled first, so the greying below depends only on the current state and not
    // on an earlier menu.
    for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE})
        EnableMenuItem(menu, command, MF_BYCOMMAND | MF_ENABLED);
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    auto grey = [&](UINT command) { EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED); };
    const bool zoomed = IsZoomed(FFormHandle) != FALSE, iconic = IsIconic(FFormHandle) != FALSE;
    if (zoomed || iconic) {
        // A maximised MDI child keeps Close as its default entry.
        if (iconic || !IsMDIChild()) SetMenuDefaultItem(menu, SC_RESTORE, FALSE);
        grey(SC_SIZE);
        grey(SC_MOVE);
        // A maximised window cannot be maximised again, and a minimised one cannot be minimised
        // again.
        grey(zoomed ? SC_MAXIMIZE : SC_MINIMIZE);
    } else {
        SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
        grey(SC_RESTORE);
    }
    // The entries follow the caption buttons: greyed when the button is not shown or is disabled.
    if (!(FShownIcons & biMaximize) || !FBtnMaximize || !FBtnMaximize->Enabled()) grey(SC_MAXIMIZE);
    if (!(FShownIcons & biMinimize) || !FBtnMinimize || !FBtnMinimize->Enabled()) grey(SC_MINIMIZE);
    return menu;
}

void TVegaCaption::CommandForward(TMessage& m) {
    if (!IsSystemMenuCommand(m.WParam)) {
        CallOldWndProc(m);
        return;
    }
    HWND target = FFormHandle;
    // An MDI frame hands the commands to its maximised (or minimised)
    // active child, unless they came from the frame's own bar.
    if (FOwnerForm->FormStyle() == fsMDIForm) {
        TForm* child = FOwnerForm->ActiveMDIChild();
        if (child && child->WindowState() != wsNormal) {
            POINT cursor{};
            GetCursorPos(&cursor);
            const RECT w = WindowRectOf(FFormHandle);
            const POINT q{cursor.x - w.left, cursor.y - w.top};
            // The cursor in window coordinates is tested against the bar; outside it, the active
            // child gets the command.
            if (!PtInRect(&FCaptionRect, q)) target = child->Handle();
        }
    }
    // Sent as a system command carrying the cursor position, like a choice from the system menu.
    SendMessageA(target, WM_SYSCOMMAND, m.WParam, CursorPosition());
    m.Result = 0;
}

void TVegaCaption::MDIChildSysCommand(TMessage& m) {
    const WPARAM command = m.WParam;
    // Before maximising, or before restoring a minimised child, the saved style with WS_SYSMENU is
    // put back while the system handles the command.
    if (command == SC_MAXIMIZE || (command == SC_RESTORE && IsIconic(FFormHandle))) RestoreSysMenuStyle();
    const bool minimisedFromMaximised = command == SC_MINIMIZE && IsZoomed(FFormHandle);
    CallOldWndProc(m);
    // After a maximised child is minimised, or a child is restored to normal size, WS_SYSMENU is
    // stripped again.
    if (minimisedFromMaximised) StripSysMenuStyle();
    if (command == SC_RESTORE && !IsZoomed(FFormHandle)) StripSysMenuStyle();
}

void TVegaCaption::SetStyleKeepingPlacement(LONG style) {
    const WINDOWPLACEMENT placement = PlacementOf(FFormHandle);
    // The placement read before the style change is applied after it, so position and state stay
    // as they were.
    SetWindowLongA(FFormHandle, GWL_STYLE, style);
    SetWindowPlacement(FFormHandle, &placement);
}

void TVegaCaption::RestoreSysMenuStyle() { SetStyleKeepingPlacement(FSavedStyle); }

void TVegaCaption::StripSysMenuStyle() { SetStyleKeepingPlacement(FSavedStyle & ~WS_SYSMENU); }

void TVegaCaption::IconicMouseMove(TMessage& m) {
    const POINT position{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    // The first move away from the press point turns the press into a drag; a release without
    // moving opens the menu instead.
    if (FIconPressed && (position.x != FPressPoint.x || position.y != FPressPoint.y)) {
        FIconDragging = true;
        FIconPressed = false;
        // The drag starts from the press point in screen coordinates, so the first move already
        // shifts the window.
        FDragPoint = FPressPoint;
        ClientToScreen(FFormHandle, &FDragPoint);
    }
    if (!FIconDragging) return;
    POINT screen = position;
    ClientToScreen(FFormHandle, &screen);
    if (screen.x == FDragPoint.x && screen.y == FDragPoint.y) return;
    RECT r = WindowRectOf(FFormHandle);
    // The window moves by the cursor's travel since the last move; for example, from (100,100) to
    // (105,98) shifts it 5 right and 2 up.
    OffsetRect(&r, screen.x - FDragPoint.x, screen.y - FDragPoint.y);
    FDragPoint = screen;
    // A child window such as an MDI child is positioned in its parent's client coordinates.
    const POINT topLeft = InParent(FFormHandle, POINT{r.left, r.top});
    SetWindowPos(FFormHandle, nullptr, topLeft.x, topLeft.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TVegaCaption::IconicButtonUp(TMessage& m) {
    if (FIconDragging) {
        // Where it was dropped is where the window goes when minimised again.
        WINDOWPLACEMENT placement = PlacementOf(FFormHandle);
        const RECT r = WindowRectOf(FFormHandle);
        placement.flags = WPF_SETMINPOSITION;
        placement.ptMinPosition = InParent(FFormHandle, POINT{r.left, r.top});
        SetWindowPlacement(FFormHandle, &placement);
        FIconDragging = false;
        ReleaseCapture();
        CallOldWndProc(m);
        return;
    }
    if (!FIconPressed) {
        CallOldWndProc(m);
        return;
    }
    HMENU menu = PrepareSystemMenu();
    {
        // The hook exists only while TrackPopupMenuEx runs its menu loop, and is gone before
        // DblClickSeen is read.
        ScopedMenuHook hook(&TVegaCaption::MenuHookProc, FFormHandle);
        const RECT w = WindowRectOf(FFormHandle);
        TPMPARAMS params{sizeof params, w};
        // The menu opens below the minimised window's bar.
        TrackPopupMenuEx(menu, TPM_VERTICAL, w.left, w.top + 2 * FFrameY + FCaptionHeight, FFormHandle, &params);
    }
    // A double click in the menu restores the window.
    if (DblClickSeen) SendMessageA(FFormHandle, WM_SYSCOMMAND, SC_RESTORE, 0);
    FIconPressed = false;
    MSG waiting;
    // A press that closed the menu is removed so it starts neither a drag nor another menu.
    PeekMessageA(&waiting, FFormHandle, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE);
    m.Result = 0;
}

LRESULT CALLBACK TVegaCaption::MenuHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // For a WH_MOUSE hook, wParam is the mouse message identifier.
    if (wParam == WM_LBUTTONDBLCLK) DblClickSeen = true;
    // Passed on so other hooks and the menu still receive the message.
    return CallNextHookEx(MenuHook, code, wParam, lParam);
}
