// A plain top-level window of the framework's own class, to be the parent
// of window-less controls under test. Shown without activation, so it never
// takes the focus from anything else on the display.
#pragma once

#include "win32/WinControl.h"

#include <windows.h>

class THostWindow : public TWinControl {
public:
    THostWindow(TComponent* owner, int width, int height, TColor color) : TWinControl(owner) {
        SetBounds(0, 0, width, height);
        SetColor(color);
        SetVisible(false);  // made hidden, then shown without activation
        Handle();
        SetVisible(true);
        Update();
    }

    // Discards every pending repaint request.
    void Validate() { ValidateRect(Handle(), nullptr); }

    // True when nothing waits to be repainted.
    bool NothingToRepaint() { return !GetUpdateRect(Handle(), nullptr, FALSE); }

    // True when exactly `rect` (client coordinates) waits to be repainted.
    bool OnlyThisWaits(const RECT& rect) {
        HRGN pending = CreateRectRgn(0, 0, 0, 0);
        HRGN expected = CreateRectRgnIndirect(&rect);
        const bool same = GetUpdateRgn(Handle(), pending, FALSE) != ERROR && EqualRgn(pending, expected);
        DeleteObject(pending);
        DeleteObject(expected);
        return same;
    }

    // Copies what the window shows into `dc` at (0, 0).
    void CopyTo(HDC dc) {
        HDC window = GetDC(Handle());
        BitBlt(dc, 0, 0, Width(), Height(), window, 0, 0, SRCCOPY);
        ReleaseDC(Handle(), window);
    }

    // Covers `rect` of the window with `color` without telling anyone.
    void Smear(const RECT& rect, COLORREF color) {
        HDC window = GetDC(Handle());
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(window, &rect, brush);
        DeleteObject(brush);
        ReleaseDC(Handle(), window);
    }

protected:
    void MakeCreateParams(CreateParams& params) override {
        TWinControl::MakeCreateParams(params);
        params.Style = WS_POPUP | WS_CLIPCHILDREN;
    }
};
