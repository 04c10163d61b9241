#include "VegaCaption.h"

#include "Exception.h"
#include "VegaCaptionSystemButton.h"
#include "win32/Application.h"
#include "win32/GdiObject.h"
#include "win32/MemoryDC.h"
#include "win32/ScopedGetDC.h"
#include "win32/ScopedSelectObject.h"

#include <algorithm>
#include <cstring>

namespace {

// Text colour and background mode, put back at the end of the scope.
class ScopedTextLook {
public:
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

constexpr UINT kFrameChangedFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
constexpr UINT kText = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
constexpr UINT kMeasure = DT_CALCRECT | DT_SINGLELINE | DT_VCENTER;

bool IsToolWindow(TBorderStyle style) { return style == bsToolWindow || style == bsSizeToolWin; }

}  // namespace

// The glyph exists from the start: the custom button draws when it gets its
// kind, before the rest of the component is there.
TVegaCaption::TVegaCaption(TComponent* owner) : TComponent(owner), FCustomGlyph(std::make_unique<TBitmap>()) {
    auto* form = dynamic_cast<TForm*>(owner);
    if (!form) throw Exception("The VegaCaption's owner must be a Form!");
    FOwnerForm = form;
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
    for (auto* b : {FBtnClose.get(), FBtnMinimize.get(), FBtnMaximize.get(), FBtnHelp.get(), FBtnCustom.get()})
        b->SetParent(form);

    FCustomGlyph->SetTransparentMode(tmAuto);
    FEnableCustomButton = false;
    FAutoDisable = true;

    try {
        Attach();
    } catch (...) {
        Detach();
        throw;
    }
}

void TVegaCaption::Attach() {
    TForm* form = FOwnerForm;
    FWndInstance = std::make_unique<WindowSubclass>(FFormHandle, TWndMethod(this, &TVegaCaption::CaptionWndProc));

    // The form asks its window through its message hook, which is not ours
    // yet: this is the window's own text.
    FStoredCaption = form->Caption();

    FCaptionFont = std::make_unique<TFont>();
    FCaptionFont->Assign(form->Font());
    FCaptionFont->SetStyle(0);
    FApplicationNameFont = std::make_unique<TFont>();
    FApplicationNameFont->Assign(form->Font());
    FApplicationNameFont->SetStyle(fsBold);

    FSavedStyle = GetWindowLongA(FFormHandle, GWL_STYLE);
    SetWindowLongA(FFormHandle, GWL_STYLE, FSavedStyle & ~WS_SYSMENU);
    FStyleChanged = true;

    RecalcLayout();
    PaintCaption(IsFormActive());

    FSavedWindowProc = form->WindowProc;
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
    if (FStyleChanged && windowAlive) SetWindowLongA(FFormHandle, GWL_STYLE, FSavedStyle);
    FCaptionFont.reset();
    FApplicationNameFont.reset();
    if (FStyleChanged && windowAlive)
        SetWindowPos(FFormHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FStyleChanged = false;
    ReleaseButtons();
}

void TVegaCaption::Loaded() {
    TComponent::Loaded();
    if (FAutoDisable) {
        HDC screen = GetDC(nullptr);
        const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 32;
        if (screen) ReleaseDC(nullptr, screen);
        if (bits < 16) {
            FNumColors = 1;
            FActiveBeginColor = clActiveCaption;
            FActiveFontColor = clCaptionText;
            FActiveEndColor = FActiveBeginColor;
        }
    }
}

void TVegaCaption::ReleaseButtons() {
    FBtnClose.reset();
    FBtnMinimize.reset();
    FBtnMaximize.reset();
    FBtnHelp.reset();
    FBtnCustom.reset();
}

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

void TVegaCaption::FrameChanged() { SetWindowPos(FFormHandle, nullptr, 0, 0, 0, 0, kFrameChangedFlags); }

bool TVegaCaption::IsFormActive() const { return GetActiveWindow() == FFormHandle; }

void TVegaCaption::CallOldWndProc(TMessage& m) { FWndInstance->CallPrevious(m); }

void TVegaCaption::SetStoredCaption(const char* text) {
    FStoredCaption = text ? text : "";
    FrameChanged();
}

void TVegaCaption::CaptionWndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_DESTROY:
        ReleaseButtons();
        CallOldWndProc(m);
        return;
    case WM_ACTIVATE:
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
        const size_t n = std::min(FStoredCaption.size(), static_cast<size_t>(m.WParam) - 1);
        std::memcpy(buffer, FStoredCaption.data(), n);
        buffer[n] = '\0';
        m.Result = static_cast<LRESULT>(n);
        return;
    }
    case WM_GETTEXTLENGTH:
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
    // The caption's mouse behaviour and system menu take these over:
    // WM_NCMOUSEMOVE..WM_NCMBUTTONDBLCLK, WM_COMMAND, WM_SYSCOMMAND,
    // WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP. Until then the system's
    // default processing (moving the window by its bar) applies.
    default:
        CallOldWndProc(m);
        return;
    }
}

void TVegaCaption::FormWindowProc(TMessage& m) {
    if (FOwnerForm->FormStyle() == fsMDIForm) {
        FSavedWindowProc(m);
        if (m.Msg == WM_SETTEXT) FrameChanged();
        return;
    }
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

    FCaptionRect = RECT{FFrameX, FFrameY, (w.right - w.left) - FFrameX, FFrameY + FCaptionHeight};

    if (style == bsNone || !(FFormIcons & biSystemMenu)) {
        FShownIcons = 0;
    } else if (IsToolWindow(style)) {
        FShownIcons = biSystemMenu;
    } else {
        TBorderIcons icons = FFormIcons;
        if (style == bsSingle || style == bsSizeable) icons &= ~biHelp;
        if (style == bsDialog) icons &= ~(biMinimize | biMaximize);
        // Minimise and maximise come as a pair; the one the form lacks is
        // shown disabled.
        if (icons & (biMinimize | biMaximize)) icons |= biMinimize | biMaximize;
        FShownIcons = icons;
    }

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
            width = n * (GetSystemMetrics(SM_CXSIZE) - 2);
        }
        FButtonsRect.left = FCaptionRect.right - width - 2;
    }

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
        place(*FBtnClose, x - (cx - 2) - 2);
        x = FBtnClose->ButtonLeft() - 2;
        auto pair = [&](TVegaCaptionSystemButton& b, TBorderIcon icon) {
            if (!(FShownIcons & icon)) {
                b.SetVisible(false);
                return;
            }
            place(b, x - (cx - 2));
            x = b.ButtonLeft();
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
    if (FEnableCustomButton) {
        FBtnCustom->SetButtonTop(FButtonsRect.top);
        FBtnCustom->SetButtonLeft(x - FBtnCustom->ButtonWidth());
        FBtnCustom->SetVisible(true);
    } else {
        FBtnCustom->SetVisible(false);
    }
}

void TVegaCaption::PaintCaption(bool active) {
    RecalcLayout();
    ScopedGetWindowDC dc(FFormHandle);
    if (!dc.Get()) return;
    MemoryDC memory(dc.Get());
    if (!memory.Get()) return;
    BitmapHandle bitmap(CreateCompatibleBitmap(dc.Get(), FCaptionRect.right, FCaptionRect.bottom));
    if (!bitmap) return;
    ScopedSelectObject selected(memory.Get(), bitmap.Get());
    // Where no band is painted (NumColors 0 or less) the bar is black, not
    // whatever a fresh bitmap happens to hold.
    PatBlt(memory.Get(), 0, 0, FCaptionRect.right, FCaptionRect.bottom, BLACKNESS);
    PaintGradient(memory.Get(), active);
    PaintIcon(memory.Get());
    PaintTexts(memory.Get(), active);
    for (auto* b : {FBtnClose.get(), FBtnMaximize.get(), FBtnMinimize.get(), FBtnHelp.get(), FBtnCustom.get()})
        if (b && b->Visible()) b->DrawTo(memory.Get());
    BitBlt(dc.Get(), FCaptionRect.left, FCaptionRect.top, FCaptionRect.right - FCaptionRect.left,
           FCaptionRect.bottom - FCaptionRect.top, memory.Get(), FCaptionRect.left, FCaptionRect.top, SRCCOPY);
}

void TVegaCaption::PaintGradient(HDC dc, bool active) {
    const RECT r = FCaptionRect;
    const COLORREF begin = ColorToRGB(active ? FActiveBeginColor : FInactiveBeginColor);
    const COLORREF end = ColorToRGB(active ? FActiveEndColor : FInactiveEndColor);
    const int r0 = GetRValue(begin), g0 = GetGValue(begin), b0 = GetBValue(begin);
    const int dr = GetRValue(end) - r0, dg = GetGValue(end) - g0, db = GetBValue(end) - b0;
    const int n = FNumColors;
    const int width = r.right - r.left;
    auto paintBand = [&](int i) {
        const int x0 = r.left + MulDiv(i, width, n), x1 = r.left + MulDiv(i + 1, width, n);
        COLORREF colour = begin;
        if (n >= 2)
            colour = RGB((r0 + MulDiv(i, dr, n - 1)) & 0xFF, (g0 + MulDiv(i, dg, n - 1)) & 0xFF,
                         (b0 + MulDiv(i, db, n - 1)) & 0xFF);
        BrushHandle brush(CreateSolidBrush(colour));
        ScopedSelectObject selected(dc, brush.Get());
        PatBlt(dc, x0, r.top, x1 - x0, r.bottom - r.top, PATCOPY);
    };
    if (n <= width) {
        for (int i = 0; i < n; ++i) paintBand(i);
        return;
    }
    // More bands than columns: every band is one column wide or empty, and
    // the empty ones paint nothing. Painting the band of each column gives
    // the same picture without going through (up to 2^31) empty bands.
    for (int x = 0; x < width; ++x) {
        int i = static_cast<int>(static_cast<long long>(x) * n / width);
        while (i > 0 && MulDiv(i, width, n) > x) --i;
        while (i < n - 1 && MulDiv(i + 1, width, n) <= x) ++i;
        paintBand(i);
    }
}

void TVegaCaption::PaintIcon(HDC dc) {
    const RECT r{FIconRect.left + 2, FIconRect.top + 1, FIconRect.right, FIconRect.bottom - 1};
    if (FIconRect.right == FIconRect.left) return;
    HICON icon = FOwnerForm->Icon();
    if (!icon && Application) icon = Application->Icon();
    if (!icon) icon = LoadIconA(nullptr, IDI_APPLICATION);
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
        if (FAutoSize) scratch.SetHeight(t.bottom - t.top - 5);
    };
    if (!FApplicationName.empty()) {
        take(*FApplicationNameFont);
        ScopedSelectObject selected(dc, scratch.Handle());
        RECT a{t.left, t.top, t.left, t.bottom};
        DrawTextA(dc, FApplicationName.c_str(), -1, &a, kMeasure);
        DrawTextA(dc, FApplicationName.c_str(), -1, &t, kText);
        t.left = a.right;
    }
    take(*FCaptionFont);
    ScopedSelectObject selected(dc, scratch.Handle());
    const std::string caption = FOwnerForm->Caption();
    DrawTextA(dc, caption.c_str(), -1, &t, kText);
}

void TVegaCaption::NCPaint(TMessage& m) {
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
    OffsetClipRgn(dc.Get(), -w.left, -w.top);
    ExcludeClipRect(dc.Get(), FCaptionRect.left, FCaptionRect.top, FCaptionRect.right, FCaptionRect.bottom);
    OffsetClipRgn(dc.Get(), w.left, w.top);
    GetClipRgn(dc.Get(), g.Get());
    m.WParam = reinterpret_cast<WPARAM>(g.Get());
    CallOldWndProc(m);
}
