/*
 * Draws one caption-bar button with DrawFrameControl at its own window coordinates and turns a
 * left press and release inside its hit rectangle into a command for the owning form's window.
 * From press to release the mouse handlers keep FTracking set and keep FPressed equal to whether
 * the cursor is inside HitRect, repainting straight onto the window DC at each change. A release
 * inside calls Click, which the constructor wires to ButtonClick. Minimised and maximised state is
 * read from the window each time, not stored.
 */
#include "VegaCaptionSystemButton.h"

#include "VegaCaption.h"
#include "win32/GdiObject.h"
#include "win32/MemoryDC.h"
#include "win32/ScopedGetDC.h"
#include "win32/ScopedSelectObject.h"

namespace {

// MAKEROP4(0x00AA0029, SRCCOPY): where the mask is 1 the face stays, where
// it is 0 the glyph's pixel is copied.
constexpr DWORD kTransparentCopy = 0xCCAA0029;

}  // namespace

TVegaCaptionSystemButton::TVegaCaptionSystemButton(TVegaCaption* owner)
    : TSpeedButton(owner), FCaption(owner), FOwnerForm(owner->OwnerForm()) {
    SetVisible(false);
    SetBounds(0, 0, 0, 0);
    // Click() from MouseUp ends up here, in ButtonClick.
    OnClick = TNotifyEvent(this, &TVegaCaptionSystemButton::ButtonClick);
}

void TVegaCaptionSystemButton::SetKind(TSystemButtonKind value) {
    if (value == FKind) return;
    FKind = value;
    Paint();
}

RECT TVegaCaptionSystemButton::HitRect() const {
    RECT r = ButtonRect();
    r.top -= 2;
    r.bottom += 2;
    if (FKind == sbkClose) r.right += 2;
    return r;
}

void TVegaCaptionSystemButton::DrawTo(HDC dc) {
    HWND window = FOwnerForm->Handle();
    // Each kind sets its own state below; this start value is what is left if FKind holds none of
    // the listed kinds.
    UINT state = DFCS_CAPTIONCLOSE;
    switch (FKind) {
    case sbkClose:
        state = DFCS_CAPTIONCLOSE;
        break;
    case sbkMinimize:
        // A minimised window shows the restore symbol on this button, and ButtonClick then sends
        // SC_RESTORE.
        state = IsIconic(window) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN;
        break;
    case sbkMaximize:
        state = IsZoomed(window) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX;
        break;
    case sbkHelp:
        state = DFCS_CAPTIONHELP;
        break;
    case sbkCustom:
        state = DFCS_CAPTIONCLOSE | DFCS_ADJUSTRECT;
        break;
    }
    if (FPressed) state |= DFCS_PUSHED;
    if (!Enabled()) state |= DFCS_INACTIVE;
    RECT r = ButtonRect();
    DrawFrameControl(dc, &r, DFC_CAPTION, state);
    if (FKind != sbkCustom) return;

    // The frame stays; the face (r, shrunk by DFCS_ADJUSTRECT) loses the
    // close symbol and shows the glyph instead.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    TBitmap& glyph = FCaption->CustomGlyph();
    if (glyph.Empty()) return;
    // Centres the glyph on the face: a face 14 wide with a glyph 10 wide gives x = left + 2.
    int x = r.left + (r.right - r.left - glyph.Width()) / 2;
    int y = r.top + (r.bottom - r.top - glyph.Height()) / 2;
    // The one-pixel shift follows the sunken pressed frame.
    if (FPressed) {
        ++x;
        ++y;
    }
    BitmapHandle mask = glyph.CreateMask();
    MaskBlt(dc, x, y, glyph.Width(), glyph.Height(), glyph.Canvas().Handle(), 0, 0, mask.Get(), 0, 0,
            kTransparentCopy);
}

void TVegaCaptionSystemButton::Paint() {
    // Painting is skipped while the form has no window handle.
    HWND window = FOwnerForm->HandleAllocated() ? FOwnerForm->Handle() : nullptr;
    if (!window) return;
    // A window DC, not a client DC, because the button's coordinates are window coordinates in the
    // caption.
    ScopedGetWindowDC dc(window);
    if (dc) DrawTo(dc.Get());
}

bool TVegaCaptionSystemButton::CursorInside() const {
    POINT p{};
    RECT w{};
    GetCursorPos(&p);
    GetWindowRect(const_cast<TForm*>(FOwnerForm)->Handle(), &w);
    // Turns the screen cursor into window coordinates, the origin of HitRect: a window at (100,50)
    // and a cursor at (130,60) give (30,10).
    p.x -= w.left;
    p.y -= w.top;
    const RECT hit = HitRect();
    return PtInRect(&hit, p) != FALSE;
}

void TVegaCaptionSystemButton::MouseDown(TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft || !Enabled()) return;
    FPressed = true;
    FTracking = true;
    Paint();
}

void TVegaCaptionSystemButton::MouseMove(TShiftState, int, int) {
    if (!FTracking) return;
    const bool inside = CursorInside();
    // Repaints only when the cursor crosses the hit rectangle's edge.
    if (inside == FPressed) return;
    FPressed = inside;
    Paint();
}

void TVegaCaptionSystemButton::MouseUp(TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft || !FTracking) return;
    FPressed = false;
    FTracking = false;
    // The released face is drawn before Click, so it shows before the command runs.
    Paint();
    if (CursorInside()) Click();
}

void TVegaCaptionSystemButton::ButtonClick(TObject*) {
    HWND window = FOwnerForm->Handle();
    POINT p{};
    GetCursorPos(&p);
    // WM_SYSCOMMAND takes the cursor's screen position packed as 16-bit x and y halves.
    const LPARAM position = MAKELPARAM(p.x, p.y);
    switch (FKind) {
    case sbkClose:
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, position);
        break;
    case sbkMinimize:
        SendMessageA(window, WM_SYSCOMMAND, IsIconic(window) ? SC_RESTORE : SC_MINIMIZE, position);
        break;
    case sbkMaximize:
        if (IsZoomed(window)) {
            SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, position);
        } else if (IsIconic(window)) {
            // The placement read while minimised goes back once the
            // command is done, with the show command SW_SHOWNA.
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            GetWindowPlacement(window, &placement);
            SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, position);
            placement.showCmd = SW_SHOWNA;
            SetWindowPlacement(window, &placement);
        } else {
            SendMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, position);
        }
        break;
    case sbkHelp:
        SendMessageA(window, WM_SYSCOMMAND, SC_CONTEXTHELP, position);
        break;
    case sbkCustom:
        // The custom button sends no system command; the caption's handler gets this button as
        // sender.
        FCaption->OnCustomClick(this);
        break;
    }
}
