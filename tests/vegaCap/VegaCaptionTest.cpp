// The gradient caption bar on real forms under Wine. Pictures are read back
// from the form's window DC (what reaches the screen); expectations come from
// the running system's metrics and colours and the bar's drawing rules.
#include "Arith.h"
#include "Exception.h"
#include "VegaCaption.h"
#include "VegaCaptionSystemButton.h"
#include "win32/Application.h"
#include "win32/Form.h"

#include "DibSurface.h"
#include "HostWindow.h"
#include "SysColorOverride.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A form with a caption bar that records what reaches the form object below
// the bar: system commands (swallowed unless passCommands), and whether
// WM_NCACTIVATE and WM_SETTEXT got there.
class TCaptionForm : public TForm {
public:
    // The bar is placed inside ReadLayout, so it attaches while the form's layout is being read.
    // SetClientSize runs after SetBounds and sets the final size. A client 313 pixels wide gives a
    // dialog a bar 313 wide, the width the band-run check looks for.
    TCaptionForm(TComponent* owner, TBorderStyle style, TBorderIcons icons, const std::string& caption,
                 bool autoDisable = false)
        : TForm(owner) {
        ReadLayout([&] {
            SetBorderStyle(style);
            SetBorderIcons(icons);
            SetCaption(caption);
            SetBounds(40, 40, 100, 100);
            SetClientSize(313, 60);
            // Bar keeps the placed caption so each test can reach it. autoDisable is passed on
            // unchanged; MakeForm always leaves it false, and only the two screen-depth tests pass
            // true.
            Bar = Place<TVegaCaption>("VegaCaption1", nullptr, [&](TVegaCaption& c) {
                c.SetAutoDisable(autoDisable);
            });
        });
    }

    // Stays null until the layout places the bar; every test reads it after construction.
    TVegaCaption* Bar = nullptr;
    // One entry per WM_SYSCOMMAND that reached the form: the command with its low four bits masked
    // off, and the lParam. For commands sent by the bar, the tests expect the lParam to be the
    // cursor position packed with MAKELPARAM.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // When false, system commands stop here, so a button click recorded by a test neither
    // minimises nor closes the form. The restore test sets it true so that state changes really
    // happen.
    bool passCommands = false;
    // The WM_NCACTIVATE, WM_SETTEXT and WM_COMMAND messages that got past the bar, in order. Tests
    // clear it before the step they examine.
    std::vector<UINT> seen;

    // Runs below the bar, so it only sees what the bar lets through. The 0xFFF0 mask drops the low
    // four bits that the system sets on some commands, so SC_MOVE with extra low bits is recorded
    // as plain SC_MOVE.
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_NCACTIVATE || m.Msg == WM_SETTEXT || m.Msg == WM_COMMAND) seen.push_back(m.Msg);
        if (m.Msg == WM_SYSCOMMAND) {
            commands.emplace_back(m.WParam & 0xFFF0, m.LParam);
            // Returning skips TForm::WndProc, so the default handling never acts on the command.
            if (!passCommands) return;
        }
        TForm::WndProc(m);
    }
    // Linear search over everything recorded since the last clear; it reports presence, not a
    // count.
    bool Saw(UINT msg) const { return std::find(seen.begin(), seen.end(), msg) != seen.end(); }
};

// Each test gets its own TApplication. The forms made with MakeComponent are given it as owner.
struct CaptionTest : ::testing::Test {
    TApplication application;

    // The default icons ask for system menu, minimise and maximise. The border style decides which
    // of them the bar actually shows.
    TCaptionForm* MakeForm(TBorderStyle style, TBorderIcons icons = biSystemMenu | biMinimize | biMaximize,
                           const std::string& caption = "") {
        auto* form = MakeComponent<TCaptionForm>(&application, style, icons, caption);
        // The application name is cleared so the text area holds only the form's caption. The text
        // tests set their own name afterwards.
        form->Bar->SetApplicationName("");
        return form;
    }

    // Lets every pending paint happen.
    void Settle(TForm* form) {
        // The first pass handles queued messages, such as invalidations from a property change.
        // RDW_UPDATENOW then sends the pending non-client and client paints for the window and its
        // children before RedrawWindow returns. The second pass handles anything those paints
        // queued.
        application.ProcessMessages();
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        application.ProcessMessages();
    }

    // A failed ASSERT inside this helper ends only the helper. The calling test goes on, with the
    // failure recorded.
    void ShowActive(TForm* form) {
        form->Show();
        Settle(form);
        ASSERT_EQ(GetActiveWindow(), form->Handle());
    }

    // What the whole window shows now, frame included.
    static DibSurface Shot(HWND window) {
        // GetWindowDC covers the whole window, frame and caption included, with its origin at the
        // window's top-left corner. Pixel coordinates in the shot therefore match the window
        // coordinates of CaptionRect and ButtonRect.
        RECT r;
        GetWindowRect(window, &r);
        DibSurface shot(r.right - r.left, r.bottom - r.top);
        HDC dc = GetWindowDC(window);
        // The copy reads what is on screen at the window's place. A window lying over it would be
        // read too, so tests keep other windows away from the bars they check.
        BitBlt(shot.Dc(), 0, 0, shot.Width(), shot.Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        return shot;
    }

    // Screen coordinates. Tests add a button's window-relative ButtonLeft and ButtonTop to these
    // to get cursor positions for SetCursorPos.
    static RECT WindowRect(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        return r;
    }
};

// The colour of column x (window coordinates) by the gradient rule, computed
// with the portable MulDiv.
COLORREF BandColour(int x, const RECT& bar, int n, COLORREF begin, COLORREF end) {
    // With no band, the rule expects black over the whole bar. The cases 0 and -5 hold the painted
    // bar to that.
    if (n <= 0) return RGB(0, 0, 0);
    // Band i starts MulDiv(i, width, n) pixels into the bar. The search below finds the last band
    // whose start is at or before the column.
    const int width = bar.right - bar.left;
    // The band that covers the column: the last one starting at or before
    // it (a band's start grows with its index).
    int lo = 0, hi = n - 1;
    // Binary search over the band index, so even n = 2147483647 takes about 31 steps. Example:
    // width 100, n 4, column 60: bands start at 0, 25, 50 and 75. mid 2 (start 50) keeps lo 2,
    // then mid 3 (start 75) sets hi 2, so band 2 is chosen.
    while (lo < hi) {
        // Rounding mid up guarantees that lo = mid always moves lo forward. Writing it as lo plus
        // half the gap avoids adding lo and hi, which could overflow near INT_MAX.
        const int mid = lo + (hi - lo + 1) / 2;
        if (Arith::MulDiv(mid, width, n) <= x - bar.left)
            lo = mid;
        else
            hi = mid - 1;
    }
    const int i = lo;
    // One band is the begin colour. Returning here also avoids the division by n - 1 = 0 in the
    // channel rule.
    if (n == 1) return begin;
    // Channel values run linearly from begin at band 0 to end at band n - 1. Example: begin 250,
    // end 10, n 7, band 3 gives 250 + MulDiv(3, -240, 6) = 130. The mask keeps the value to one
    // byte before RGB packs it.
    auto channel = [&](int b, int e) { return (b + Arith::MulDiv(i, e - b, n - 1)) & 0xFF; };
    return RGB(channel(GetRValue(begin), GetRValue(end)), channel(GetGValue(begin), GetGValue(end)),
               channel(GetBValue(begin), GetBValue(end)));
}

// Checks the top rows of the bar (two are above texts and buttons, one
// above the icon) column by column against the gradient rule.
::testing::AssertionResult ShowsGradient(const DibSurface& shot, const RECT& bar, int n, COLORREF begin,
                                         COLORREF end, int rows = 2) {
    // Only the top rows are compared. Columns run from bar.left up to, but not including,
    // bar.right. The first mismatch ends the check, and its position and both colours go into the
    // failure message.
    for (int y = bar.top; y < bar.top + rows; ++y)
        for (int x = bar.left; x < bar.right; ++x) {
            const COLORREF expected = BandColour(x, bar, n, begin, end);
            if (shot.Pixel(x, y) != expected)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << Hex(shot.Pixel(x, y))
                                                     << ", not " << Hex(expected);
        }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameArea(const DibSurface& actual, const DibSurface& expected, const RECT& r);

// ---------------------------------------------------------------- painting

TEST_F(CaptionTest, BandsTileTheBarFromBeginToEndColour) {
    // One gradient setting: band count, begin colour and end colour.
    struct Case {
        int n;
        COLORREF begin, end;
    };
    // Include counts at or below zero, one band, and counts far above the bar's width in pixels,
    // so the band search and the black fallback are both exercised.
    const Case cases[] = {
        {64, RGB(0, 0, 255), RGB(0, 0, 0)},        // the wizard's bar
        {1, RGB(10, 200, 30), RGB(250, 20, 130)},  // one band: the begin colour
        {7, RGB(250, 20, 130), RGB(10, 200, 30)},  // channels going up and down
        {1000, RGB(10, 200, 30), RGB(250, 20, 130)},  // more bands than pixels
        {2147483647, RGB(10, 200, 30), RGB(250, 20, 130)},  // far more: no hang
        {0, RGB(10, 200, 30), RGB(250, 20, 130)},     // no band
        {-5, RGB(10, 200, 30), RGB(250, 20, 130)},
    };
    // A dialog shows no icon, so the gradient's top rows are free of icon ink.
    TCaptionForm* form = MakeForm(bsDialog);
    ShowActive(form);
    // One form serves all cases. Each case resets both colours and the count, then settles so the
    // bar repaints before the shot.
    for (const Case& c : cases) {
        SCOPED_TRACE("NumColors " + std::to_string(c.n));
        form->Bar->SetActiveBeginColor(static_cast<TColor>(c.begin));
        form->Bar->SetActiveEndColor(static_cast<TColor>(c.end));
        form->Bar->SetNumColors(c.n);
        Settle(form);
        // Read after the repaint, in window coordinates, the same ones the shot uses.
        const RECT bar = form->Bar->CaptionRect();
        const DibSurface shot = Shot(form->Handle());
        EXPECT_TRUE(ShowsGradient(shot, bar, c.n, c.begin, c.end));
        // The ends are checked separately from the column rule. The first column must always be
        // the begin colour. The last must be the end colour, except with one band, where the whole
        // bar is begin.
        if (c.n >= 1) {
            EXPECT_EQ(shot.Pixel(bar.left, bar.top), c.begin);
            EXPECT_EQ(shot.Pixel(bar.right - 1, bar.top), c.n == 1 ? c.begin : c.end);
        }
        // Band widths depend on the bar's width, so the run count is checked only when the metrics
        // give the 313-pixel bar. 57 × 5 + 7 × 4 = 313.
        if (c.n == 64 && bar.right - bar.left == 313) {
            // The wizard's bar: 57 bands of 5 pixels and 7 of 4, read as
            // runs of one colour.
            std::map<int, int> runs;
            // Walks the top row in runs of one colour, and the map counts runs by length. From
            // blue 255 to 0 over 63 steps, neighbouring bands differ by about four levels, so
            // every run is exactly one band.
            for (int x = bar.left; x < bar.right;) {
                int end = x;
                while (end < bar.right && shot.Pixel(end, bar.top) == shot.Pixel(x, bar.top)) ++end;
                ++runs[end - x];
                x = end;
            }
            EXPECT_EQ(runs, (std::map<int, int>{{4, 7}, {5, 57}}));
        }
    }
}

// The inactive expectation is grey 128 to 192, colours the test never sets. They are the bar's own
// inactive colours.
TEST_F(CaptionTest, ActivationChangesRepaintInTheActiveOrInactiveColours) {
    TCaptionForm* form = MakeForm(bsDialog);
    form->Bar->SetActiveBeginColor(clBlue);
    form->Bar->SetActiveEndColor(clBlack);
    ShowActive(form);
    const RECT bar = form->Bar->CaptionRect();
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 64, RGB(0, 0, 255), RGB(0, 0, 0)));

    // Another window takes the focus.
    auto* other = MakeComponent<TForm>(&application);
    // Placed away from the form, so the shot of the form's bar is not covered.
    other->SetBounds(500, 400, 120, 80);
    other->Show();
    Settle(form);
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 64, RGB(128, 128, 128), RGB(192, 192, 192)));

    // Brings the form back to the foreground; the bar must repaint in the active colours again.
    SetForegroundWindow(form->Handle());
    Settle(form);
    ASSERT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 64, RGB(0, 0, 255), RGB(0, 0, 0)));
}

// The active colours here are left unset, so the expected gradient runs from navy to blue.
TEST_F(CaptionTest, NonClientDeactivationIsKeptFromTheSystemAndActivationIsPaintedOver) {
    TCaptionForm* form = MakeForm(bsDialog);
    ShowActive(form);
    const RECT bar = form->Bar->CaptionRect();
    // Cleared so only the two messages sent below are recorded.
    form->seen.clear();

    // A deactivation sent directly returns 1, yet never reaches the form. The bar alone answers it
    // and paints the inactive colours.
    EXPECT_EQ(SendMessageA(form->Handle(), WM_NCACTIVATE, FALSE, 0), 1);
    EXPECT_FALSE(form->Saw(WM_NCACTIVATE));
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 64, RGB(128, 128, 128), RGB(192, 192, 192)));

    // Activation does reach the form, so the system's own caption handling runs. The shot proves
    // the bar is painted over it afterwards.
    EXPECT_EQ(SendMessageA(form->Handle(), WM_NCACTIVATE, TRUE, 0), 1);
    EXPECT_TRUE(form->Saw(WM_NCACTIVATE));
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 64, RGB(0, 0, 128), RGB(0, 0, 255)));
}

// The system repaints its own caption when the icon changes, without
// WM_NCPAINT; the bar must come back over it.
TEST_F(CaptionTest, NewIconKeepsTheBar) {
    // A single-border form shows an icon, which a dialog does not, so the icon change has
    // something to redraw.
    TCaptionForm* form = MakeForm(bsSingle);
    ShowActive(form);
    form->SetIcon(LoadIcon(nullptr, IDI_WARNING));
    Settle(form);
    const RECT bar = form->Bar->CaptionRect();
    // Only the top row is checked, since the icon starts on the second row.
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 64, RGB(0, 0, 128), RGB(0, 0, 255), 1));
}

// With one band and both ends set to a system colour, every pixel of the top rows must be that
// colour as resolved at the time of the paint.
TEST_F(CaptionTest, SystemColourIsResolvedAtEveryPaint) {
    TCaptionForm* form = MakeForm(bsDialog);
    form->Bar->SetActiveBeginColor(clActiveCaption);
    form->Bar->SetActiveEndColor(clActiveCaption);
    form->Bar->SetNumColors(1);
    ShowActive(form);
    const RECT bar = form->Bar->CaptionRect();
    const COLORREF now = GetSysColor(COLOR_ACTIVECAPTION);
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 1, now, now));

    const COLORREF changed = RGB(0x21, 0x87, 0x43);
    // The form's colour properties still hold clActiveCaption. The bar must look the colour up
    // again at the repaint that FrameChanged triggers, or the old value would stay on screen.
    SysColorOverride colour(COLOR_ACTIVECAPTION, changed);
    form->Bar->FrameChanged();
    Settle(form);
    EXPECT_TRUE(ShowsGradient(Shot(form->Handle()), bar, 1, changed, changed));
}

// On a screen below 16 bits per pixel (the low-colour Wine run) the active
// bar becomes one band of the system caption colour; the inactive one keeps
// its colours in one band.
TEST_F(CaptionTest, LowColourScreenShowsOneBandOfTheSystemCaptionColours) {
    // Screen depth in bits per pixel. The assertion makes this test meaningful only in the
    // low-colour run, and it fails on any deeper screen.
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    ASSERT_LT(depth, 16) << "not a low-colour screen";

    // autoDisable true, the flag the two screen-depth tests set. At construction the bar already
    // holds one band, system caption colours for the active state and clGray as the inactive begin
    // colour.
    auto* form = MakeComponent<TCaptionForm>(&application, bsDialog, biSystemMenu, "", true);
    EXPECT_EQ(form->Bar->NumColors(), 1);
    EXPECT_EQ(form->Bar->ActiveBeginColor(), clActiveCaption);
    EXPECT_EQ(form->Bar->ActiveEndColor(), clActiveCaption);
    EXPECT_EQ(form->Bar->ActiveFontColor(), clCaptionText);
    EXPECT_EQ(form->Bar->InactiveBeginColor(), clGray);
    ShowActive(form);
    const RECT bar = form->Bar->CaptionRect();
    // A solid brush of a colour the palette lacks is dithered: expected is
    // what such a brush paints over the bar's place on this screen.
    auto oneBand = [&](COLORREF colour) {
        // The bitmap spans from the window's origin to the bar's far corner, so the brush pattern
        // lines up with window coordinates the same way as in the shot.
        const int width = bar.right, height = bar.bottom;
        HDC window = GetWindowDC(form->Handle());
        HDC memory = CreateCompatibleDC(window);
        // Compatible with the window DC, so the bitmap has the screen's depth and the solid brush
        // dithers as it does on screen.
        HBITMAP bitmap = CreateCompatibleBitmap(window, width, height);
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ oldBrush = SelectObject(memory, brush);
        PatBlt(memory, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, PATCOPY);
        DibSurface expected(width, height);
        // Copied into a DibSurface so that SameArea can compare it pixel by pixel with the shot.
        BitBlt(expected.Dc(), 0, 0, width, height, memory, 0, 0, SRCCOPY);
        // GDI objects are deselected before they are deleted, in the reverse order of selection.
        SelectObject(memory, oldBrush);
        DeleteObject(brush);
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(form->Handle(), window);
        return expected;
    };
    // Only the top two rows, where neither text nor buttons are drawn.
    const RECT top{bar.left, bar.top, bar.right, bar.top + 2};
    EXPECT_TRUE(SameArea(Shot(form->Handle()), oneBand(GetSysColor(COLOR_ACTIVECAPTION)), top));
    // A deactivation sent directly makes the bar paint its inactive colour, grey 128 in one band.
    SendMessageA(form->Handle(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(SameArea(Shot(form->Handle()), oneBand(RGB(128, 128, 128)), top));
}

// The same autoDisable form as the low-colour test. On a screen of at least 16 bits per pixel, the
// bar keeps its layout's 64 bands and navy begin colour.
TEST_F(CaptionTest, FullColourScreenKeepsTheLayoutColours) {
    auto* form = MakeComponent<TCaptionForm>(&application, bsDialog, biSystemMenu, "", true);
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    ASSERT_GE(depth, 16);
    EXPECT_EQ(form->Bar->NumColors(), 64);
    EXPECT_EQ(form->Bar->ActiveBeginColor(), clNavy);
}

// ------------------------------------------------------------------ layout

TEST_F(CaptionTest, LayoutFollowsBorderStyleIconsAndMetrics) {
    // All three buttons plus help, offered to every style; the cases show which of them each style
    // keeps.
    const TBorderIcons all = biSystemMenu | biMinimize | biMaximize | biHelp;
    struct Case {
        const char* name;
        TBorderStyle style;
        TBorderIcons icons;
        int frameX, frameY;  // metric indexes, -1 for none
        int captionMetric;   // -1 for none
        bool icon;
        TBorderIcons shown;
        int buttons;  // standard buttons; 0 = none; -1 = tool window
    };
    // Each case gives the expected frame, caption height and icon, the icons shown, and the number
    // of standard buttons. The sizeable form offering only minimise still shows maximise, and a
    // single form drops help.
    const Case cases[] = {
        // The wizard: its width gives the bar (3, 3, 316, 21) with 96-dpi
        // metrics; here from the metrics of the running system.
        {"wizard", bsDialog, biSystemMenu | biMinimize | biMaximize, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYCAPTION,
         false, biSystemMenu, 1},
        {"dialog with help", bsDialog, biSystemMenu | biHelp, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYCAPTION, false,
         biSystemMenu | biHelp, 2},
        {"single", bsSingle, all, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYCAPTION, true,
         biSystemMenu | biMinimize | biMaximize, 3},
        {"sizeable, minimise only", bsSizeable, biSystemMenu | biMinimize, SM_CXFRAME, SM_CYFRAME, SM_CYCAPTION,
         true, biSystemMenu | biMinimize | biMaximize, 3},
        {"single without system menu", bsSingle, biMinimize | biMaximize, SM_CXDLGFRAME, SM_CYDLGFRAME,
         SM_CYCAPTION, false, 0, 0},
        {"tool window", bsToolWindow, all, SM_CXDLGFRAME, SM_CYDLGFRAME, SM_CYSMCAPTION, false, biSystemMenu, -1},
        {"sizeable tool window", bsSizeToolWin, all, SM_CXFRAME, SM_CYFRAME, SM_CYSMCAPTION, false, biSystemMenu,
         -1},
        {"none", bsNone, all, -1, -1, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = MakeComponent<TCaptionForm>(&application, c.style, c.icons, "");
        TVegaCaption& bar = *form->Bar;
        // One band in navy, so the icon check below can treat any pixel that is not navy as icon
        // ink.
        bar.SetNumColors(1);
        bar.SetActiveBeginColor(RGB(0, 0, 128));
        ShowActive(form);
        // Laid out again after showing, so the layout uses the shown window's size.
        bar.RecalcLayout();
        const RECT w = WindowRect(form->Handle());
        const int fx = c.frameX < 0 ? 0 : GetSystemMetrics(c.frameX);
        const int fy = c.frameY < 0 ? 0 : GetSystemMetrics(c.frameY);
        // The caption height is the caption metric less one. In the 96-dpi wizard case, a frame of
        // 3 and a bar bottom of 21 put the height at 18.
        const int height = c.captionMetric < 0 ? 0 : GetSystemMetrics(c.captionMetric) - 1;
        // The bar spans the window width less one frame on each side. For the wizard, a window 319
        // wide gives 3 to 316.
        const RECT caption{fx, fy, (w.right - w.left) - fx, fy + height};
        EXPECT_EQ(bar.FrameX(), fx);
        EXPECT_EQ(bar.FrameY(), fy);
        EXPECT_EQ(bar.CaptionHeight(), height);
        EXPECT_TRUE(EqualRect(&bar.CaptionRect(), &caption));
        // For a dialog, the bar's width must equal the client width, which shows the system really
        // uses the assumed frame on each side.
        if (c.style == bsDialog) {
            // The frame the system gives the window is the one assumed.
            RECT client;
            GetClientRect(form->Handle(), &client);
            EXPECT_EQ(caption.right - caption.left, client.right);
        }
        EXPECT_EQ(bar.ShownIcons(), c.shown);
        // With an icon, the icon area is SM_CXSIZE wide at the caption's left. Without one, it is
        // an empty rectangle at caption.left.
        const int iconRight = caption.left + (c.icon ? GetSystemMetrics(SM_CXSIZE) : 0);
        const RECT icon{caption.left, caption.top, iconRight, caption.bottom};
        EXPECT_TRUE(EqualRect(&bar.IconRect(), &icon));
        int buttonsLeft = caption.right;
        // A tool window has one small button plus a 2-pixel margin.
        if (c.buttons == -1) buttonsLeft = caption.right - GetSystemMetrics(SM_CXSMSIZE) - 2;
        // Each standard button is SM_CXSIZE - 2 wide, with 2 more pixels at the right. Were
        // SM_CXSIZE 18, three buttons would take 3 × 16 + 2 = 50 pixels.
        if (c.buttons > 0) buttonsLeft = caption.right - c.buttons * (GetSystemMetrics(SM_CXSIZE) - 2) - 2;
        // The button area and the text area sit 2 pixels inside the caption's top and bottom.
        const RECT buttons{buttonsLeft, caption.top + 2, caption.right, caption.bottom - 2};
        EXPECT_TRUE(EqualRect(&bar.ButtonsRect(), &buttons));
        // The text takes what lies between the icon and the buttons, with a 2-pixel gap on each
        // side.
        const RECT text{iconRight + 2, caption.top + 2, buttonsLeft - 2, caption.bottom - 2};
        EXPECT_TRUE(EqualRect(&bar.TextRect(), &text));

        // The icon is drawn only where the layout keeps a place for it.
        if (height > 0) {
            const DibSurface shot = Shot(form->Handle());
            const int inkRight = caption.left + GetSystemMetrics(SM_CXSIZE);
            // The counted rectangle runs from left + 2 to inkRight and from top + 1 to bottom - 1.
            // Its area is exactly (inkRight - left - 2) × (height - 2), so the difference is the
            // number of foreign pixels.
            const int foreign = (inkRight - caption.left - 2) * (height - 2) -
                                shot.Count(RGB(0, 0, 128), caption.left + 2, caption.top + 1, inkRight,
                                           caption.bottom - 1);
            if (c.icon)
                EXPECT_GT(foreign, 0) << "no icon";
            else
                EXPECT_EQ(foreign, 0) << "an icon where there is none";
        }
        // Hidden before the next case, so its window covers no later shot.
        form->Hide();
    }
}

// Draws the bar's texts by the drawing rules into `expected`, over a bar of
// one colour.
void DrawExpectedTexts(const DibSurface& expected, TVegaCaption& bar, const std::string& caption,
                       COLORREF background, COLORREF ink) {
    // Fills the whole caption with one colour, then draws the texts transparently over it in the
    // given ink, as the bar is expected to.
    const RECT cap = bar.CaptionRect();
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(expected.Dc(), &cap, brush);
    DeleteObject(brush);
    SetBkMode(expected.Dc(), TRANSPARENT);
    SetTextColor(expected.Dc(), ink);
    RECT t = bar.TextRect();
    // Works on a copy, so the bar's own fonts stay unchanged. With AutoSize the height is the text
    // area's height less 5; a 14-pixel area gives a 9-pixel font.
    auto fontOf = [&](TFont& source) {
        auto font = std::make_unique<TFont>();
        font->Assign(source);
        if (bar.AutoSize()) font->SetHeight(t.bottom - t.top - 5);
        return font;
    };
    if (!bar.ApplicationName().empty()) {
        auto font = fontOf(bar.ApplicationNameFont());
        HGDIOBJ old = SelectObject(expected.Dc(), font->Handle());
        // DT_CALCRECT only measures the name from the text area's left edge. The caption then
        // starts right where the name ends, with no gap.
        RECT a{t.left, t.top, t.left, t.bottom};
        DrawTextA(expected.Dc(), bar.ApplicationName().c_str(), -1, &a, DT_CALCRECT | DT_SINGLELINE);
        // A name wider than the area is cut with an ellipsis.
        DrawTextA(expected.Dc(), bar.ApplicationName().c_str(), -1, &t,
                  DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
        SelectObject(expected.Dc(), old);
        // A name wider than the area moves the left edge past the right edge, so nothing of the
        // caption is drawn. This is the "is hidden" case.
        t.left = a.right;
    }
    auto font = fontOf(bar.CaptionFont());
    HGDIOBJ old = SelectObject(expected.Dc(), font->Handle());
    DrawTextA(expected.Dc(), caption.c_str(), -1, &t, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    SelectObject(expected.Dc(), old);
}

::testing::AssertionResult SameArea(const DibSurface& actual, const DibSurface& expected, const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (actual.Pixel(x, y) != expected.Pixel(x, y))
                return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y
                                                     << "): " << Hex(actual.Pixel(x, y)) << " instead of "
                                                     << Hex(expected.Pixel(x, y));
    return ::testing::AssertionSuccess();
}

// Each case sets the texts, fonts and sizing, then compares the painted text area with the texts
// drawn by the rules above.
TEST_F(CaptionTest, TextsFollowEachOtherInTheirOwnFontsAndOneColour) {
    struct Case {
        const char* name;
        std::string applicationName, caption;
        bool autoSize;
        TBorderStyle style;
    };
    const Case cases[] = {
        {"the wizard's texts", "Sample Notes 1.0", " Installation", false, bsDialog},
        {"no application name", "", "Caption only", false, bsDialog},
        {"after the icon", "Notes", " 2.0", false, bsSingle},
        {"application name too long", std::string(40, 'W'), " is hidden", false, bsDialog},
        {"auto size", "Big", " text", true, bsDialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCaptionForm* form = MakeForm(c.style, biSystemMenu, c.caption);
        TVegaCaption& bar = *form->Bar;
        bar.SetNumColors(1);
        bar.SetActiveBeginColor(RGB(0, 0, 128));
        // Both texts must be drawn in this one colour, whatever the fonts say.
        bar.SetActiveFontColor(RGB(255, 255, 0));
        // The fonts' own colours never show.
        bar.CaptionFont().SetColor(clRed);
        bar.ApplicationNameFont().SetColor(clLime);
        // A fixed caption height, so the expected picture does not rely on the font's default
        // size.
        bar.CaptionFont().SetHeight(13);
        // Set after MakeForm has cleared the name, so the empty case really is empty.
        bar.SetApplicationName(c.applicationName);
        bar.SetAutoSize(c.autoSize);
        ShowActive(form);
        const DibSurface shot = Shot(form->Handle());
        DibSurface expected(shot.Width(), shot.Height());
        // The bar is one band of navy, so the expected background is navy.
        DrawExpectedTexts(expected, bar, c.caption, RGB(0, 0, 128), RGB(255, 255, 0));
        EXPECT_TRUE(SameArea(shot, expected, bar.TextRect()));
        // Guards against a match where neither picture holds any text: at least 21 pixels of ink
        // must show.
        EXPECT_GT(shot.Count(RGB(255, 255, 0), bar.TextRect().left, bar.TextRect().top, bar.TextRect().right,
                             bar.TextRect().bottom),
                  20);
        form->Hide();
    }
}

// --------------------------------------------------------------- text

TEST_F(CaptionTest, CaptionIsKeptByTheBarWhileTheWindowKeepsItsOwnText) {
    // The window's own text is set before any change, so the window keeps " Installation" from
    // here on.
    TCaptionForm* form = MakeForm(bsDialog, biSystemMenu, " Installation");
    form->Bar->SetApplicationName("Notes");
    ShowActive(form);
    const RECT text = form->Bar->TextRect();
    const DibSurface before = Shot(form->Handle());
    form->seen.clear();

    // SetCaption goes to the bar. The form reports the new caption and the bar repaints it, but
    // WM_SETTEXT never reaches the form, so the window's own text stays as it was.
    form->SetCaption(" Changed");
    Settle(form);
    EXPECT_EQ(form->Caption(), " Changed");
    EXPECT_FALSE(SameArea(Shot(form->Handle()), before, text)) << "the painted caption did not change";
    // InternalGetWindowText reads the window's stored text without sending WM_GETTEXT, so the bar
    // cannot answer it.
    WCHAR own[64] = {};
    InternalGetWindowText(form->Handle(), own, 64);
    EXPECT_STREQ(own, L" Installation") << "what another process reads";
    EXPECT_FALSE(form->Saw(WM_SETTEXT));

    // The window's text messages answer from the kept caption.
    HWND w = form->Handle();
    const std::string kept = " Changed";
    const int n = static_cast<int>(kept.size());
    // Answered from the kept caption " Changed", n = 8.
    EXPECT_EQ(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0), n);
    char buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // A buffer of size 0 gets nothing and the answer is 0. A size of 1 holds only the terminator.
    // Size 8 holds the 7 characters " Change" and returns 7. Size 9 holds the whole caption.
    EXPECT_EQ(SendMessageA(w, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], '#') << "a buffer of size 0 is not written";
    EXPECT_EQ(SendMessageA(w, WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(SendMessageA(w, WM_GETTEXT, n, reinterpret_cast<LPARAM>(buffer)), n - 1);
    EXPECT_EQ(std::string(buffer), kept.substr(0, n - 1));
    EXPECT_EQ(SendMessageA(w, WM_GETTEXT, n + 1, reinterpret_cast<LPARAM>(buffer)), n);
    EXPECT_EQ(std::string(buffer), kept);

    // A null text empties the kept caption and returns 1. The window's own text is again left
    // untouched.
    EXPECT_EQ(SendMessageA(w, WM_SETTEXT, 0, 0), 1);
    EXPECT_EQ(form->Caption(), "");
    EXPECT_EQ(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0), 0);
    InternalGetWindowText(w, own, 64);
    EXPECT_STREQ(own, L" Installation");
}

// ---------------------------------------------------------- attach, detach

TEST_F(CaptionTest, DetachingPutsStyleProcedureAndHookBack) {
    // A plain form with no bar, so its style and procedure can be compared before the bar is
    // attached and after it is detached.
    auto* form = MakeComponent<TForm>(&application);
    form->SetCaption("Own text");
    HWND w = form->Handle();
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    const LONG_PTR proc = GetWindowLongPtrA(w, GWLP_WNDPROC);
    ASSERT_TRUE(style & WS_SYSMENU);
    std::vector<UINT> reached;  // what reaches the previous hook
    // The form's previous hook is wrapped, recording every message that reaches it beneath the
    // bar.
    TWndMethod inner = form->WindowProc;
    form->WindowProc = TWndMethod([&](TMessage& m) {
        reached.push_back(m.Msg);
        inner(m);
    });
    auto reachedText = [&] {
        for (UINT msg : reached)
            if (msg == WM_SETTEXT || msg == WM_GETTEXT || msg == WM_GETTEXTLENGTH) return true;
        return false;
    };

    // Attaching removes WS_SYSMENU from the style and replaces the window procedure.
    auto bar = std::make_unique<TVegaCaption>(form);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), style & ~WS_SYSMENU);
    EXPECT_NE(GetWindowLongPtrA(w, GWLP_WNDPROC), proc);
    reached.clear();
    // The caption is answered by the bar, so none of the text messages get to the previous hook.
    form->SetCaption("Kept");
    EXPECT_EQ(form->Caption(), "Kept");
    EXPECT_FALSE(reachedText()) << "text requests stop at the bar";
    reached.clear();
    // A message the bar does not handle passes through unchanged.
    form->Perform(WM_NULL);
    EXPECT_EQ(reached, std::vector<UINT>{WM_NULL}) << "everything else goes on to the previous hook";

    // Destroying the bar detaches it: the previous style and the previous procedure come back.
    bar.reset();
    // Detaching shows the window (SWP_SHOWWINDOW) along with the style.
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), style | WS_VISIBLE);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), proc);
    reached.clear();
    // Now read from the window itself, which still holds the text it had before the bar.
    EXPECT_EQ(form->Caption(), "Own text") << "the window never got the bar's caption";
    EXPECT_TRUE(reachedText()) << "the previous hook is back";
}

// A plain host window is not a form. Constructing a bar on it throws, and the window's style,
// procedure, components and controls must be exactly as before.
TEST_F(CaptionTest, OwnerThatIsNoFormIsRefusedAndLeftAlone) {
    auto* host = MakeComponent<THostWindow>(&application, 100, 50, clBtnFace);
    HWND w = host->Handle();
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    const LONG_PTR proc = GetWindowLongPtrA(w, GWLP_WNDPROC);
    const int components = host->ComponentCount();
    const int controls = host->ControlCount();
    try {
        MakeComponent<TVegaCaption>(host);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The VegaCaption's owner must be a Form!");
    }
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE), style);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), proc);
    EXPECT_EQ(host->ComponentCount(), components);
    EXPECT_EQ(host->ControlCount(), controls);
}

// Destroying the window first removes the bar's buttons with it. The bar's button pointers become
// null, and the form loses five controls.
TEST_F(CaptionTest, WindowDestroyedBeforeTheBarTakesTheButtonsAlong) {
    TCaptionForm* form = MakeForm(bsDialog);
    ASSERT_NE(form->Bar->BtnClose(), nullptr);
    const int controls = form->ControlCount();
    DestroyWindow(form->Handle());
    EXPECT_EQ(form->Bar->BtnClose(), nullptr);
    EXPECT_EQ(form->Bar->BtnCustom(), nullptr);
    EXPECT_EQ(form->ControlCount(), controls - 5);
}

// ----------------------------------------------------------------- buttons

TEST_F(CaptionTest, ButtonsArePlacedFromTheRight) {
    // Button sizes come from the caption-button metrics of the running system.
    const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
    struct Case {
        const char* name;
        TBorderStyle style;
        TBorderIcons icons;
        bool custom;
        // Slots from the right edge of the button area, 0 = close, -1 = not
        // shown; each slot left of close is one button further left.
        int max, min, help, customSlot;
        bool maxEnabled, minEnabled;
    };
    // Slots count leftward from close. The dialog shows close alone. Help on a single form is
    // never shown. With biMinimize missing, minimise still shows but is disabled.
    const Case cases[] = {
        {"dialog", bsDialog, biSystemMenu | biMinimize | biMaximize, false, -1, -1, -1, -1, true, true},
        {"single with minimise and maximise", bsSingle, biSystemMenu | biMinimize | biMaximize, false, 1, 2, -1, -1,
         true, true},
        {"help on a dialog", bsDialog, biSystemMenu | biHelp, false, -1, -1, 1, -1, true, true},
        {"help on a single form is never shown", bsSingle, biSystemMenu | biHelp | biMaximize, false, 1, 2, -1, -1,
         true, false},
        {"custom button on a dialog", bsDialog, biSystemMenu, true, -1, -1, -1, 1, true, true},
        {"custom button left of the others", bsSizeable, biSystemMenu | biMinimize | biMaximize, true, 1, 2, -1, 3,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCaptionForm* form = MakeForm(c.style, c.icons);
        TVegaCaption& bar = *form->Bar;
        bar.SetEnableCustomButton(c.custom);
        bar.RecalcLayout();
        const RECT b = bar.ButtonsRect();
        // Close sits 2 pixels in from the area's right. Each further slot is one button further
        // left after a 2-pixel gap. Were cx 18: close at right - 18, slot 1 at right - 36, slot 2
        // at right - 52.
        const int closeLeft = b.right - (cx - 2) - 2;
        auto expectAt = [&](TVegaCaptionSystemButton* button, int slot, bool enabled, const char* what) {
            SCOPED_TRACE(what);
            EXPECT_EQ(button->Visible(), slot >= 0);
            if (slot < 0) return;
            EXPECT_EQ(button->ButtonLeft(), slot == 0 ? closeLeft : closeLeft - 2 - slot * (cx - 2));
            EXPECT_EQ(button->ButtonTop(), b.top);
            EXPECT_EQ(button->ButtonWidth(), cx - 2);
            // Each button is 4 pixels shorter than the caption-button metric.
            EXPECT_EQ(button->ButtonHeight(), cy - 4);
            EXPECT_EQ(button->Enabled(), enabled);
            // Positions live only in ButtonLeft, ButtonTop, ButtonWidth and ButtonHeight; the
            // controls' own bounds stay at zero.
            EXPECT_TRUE(button->BoundsRect().right == 0 && button->BoundsRect().bottom == 0)
                << "framework bounds stay empty";
        };
        expectAt(bar.BtnClose(), 0, true, "close");
        expectAt(bar.BtnMaximize(), c.max, c.maxEnabled, "maximise");
        expectAt(bar.BtnMinimize(), c.min, c.minEnabled, "minimise");
        expectAt(bar.BtnHelp(), c.help, true, "help");
        expectAt(bar.BtnCustom(), c.customSlot, true, "custom");
    }
}

// Whatever icons are offered, a tool window keeps only close. Its area is SM_CXSMSIZE + 2 wide,
// and the button is inset 2 pixels on each side and spans the area's full height.
TEST_F(CaptionTest, ToolWindowShowsOnlyASmallCloseButton) {
    TCaptionForm* form = MakeForm(bsToolWindow, biSystemMenu | biMinimize | biMaximize | biHelp);
    TVegaCaption& bar = *form->Bar;
    bar.RecalcLayout();
    const RECT b = bar.ButtonsRect();
    EXPECT_EQ(b.right - b.left, GetSystemMetrics(SM_CXSMSIZE) + 2);
    TVegaCaptionSystemButton& close = *bar.BtnClose();
    EXPECT_TRUE(close.Visible());
    EXPECT_EQ(close.ButtonLeft(), b.left + 2);
    EXPECT_EQ(close.ButtonTop(), b.top);
    EXPECT_EQ(close.ButtonWidth(), b.right - b.left - 4);
    EXPECT_EQ(close.ButtonHeight(), b.bottom - b.top);
    EXPECT_FALSE(bar.BtnMaximize()->Visible());
    EXPECT_FALSE(bar.BtnMinimize()->Visible());
    EXPECT_FALSE(bar.BtnHelp()->Visible());
    // The custom button, once enabled, sits directly left of close with no gap.
    bar.SetEnableCustomButton(true);
    bar.RecalcLayout();
    EXPECT_TRUE(bar.BtnCustom()->Visible());
    EXPECT_EQ(bar.BtnCustom()->ButtonLeft() + bar.BtnCustom()->ButtonWidth(), close.ButtonLeft());
}

// The button's picture by the drawing rules.
DibSurface ExpectedButton(int width, int height, const RECT& r, UINT state) {
    // Drawn over a filled background; only the button's rectangle is compared. The rectangle is
    // copied because DrawFrameControl takes a non-const RECT.
    DibSurface expected(width, height, RGB(1, 2, 3));
    RECT copy = r;
    DrawFrameControl(expected.Dc(), &copy, DFC_CAPTION, state);
    return expected;
}

// Without biMaximize, the maximise button shows disabled.
TEST_F(CaptionTest, ButtonsDrawTheirStateWithTheSystemsCaptionButtons) {
    TCaptionForm* form = MakeForm(bsSingle, biSystemMenu | biMinimize);
    TVegaCaption& bar = *form->Bar;
    ShowActive(form);
    bar.RecalcLayout();
    const DibSurface shot = Shot(form->Handle());
    struct Case {
        const char* name;
        TVegaCaptionSystemButton* button;
        UINT state;
    };
    const Case onScreen[] = {
        {"close", bar.BtnClose(), DFCS_CAPTIONCLOSE},
        {"minimise", bar.BtnMinimize(), DFCS_CAPTIONMIN},
        {"maximise, disabled", bar.BtnMaximize(), DFCS_CAPTIONMAX | DFCS_INACTIVE},
    };
    for (const Case& c : onScreen) {
        SCOPED_TRACE(c.name);
        const RECT r = c.button->ButtonRect();
        EXPECT_TRUE(SameArea(shot, ExpectedButton(shot.Width(), shot.Height(), r, c.state), r));
    }

    // Pushed while pressed.
    TVegaCaptionSystemButton& close = *bar.BtnClose();
    const RECT w = WindowRect(form->Handle());
    // The cursor is put inside the button before the press, and the picture is taken while the
    // button is held.
    SetCursorPos(w.left + close.ButtonLeft() + 3, w.top + close.ButtonTop() + 3);
    TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, 0, 0};
    form->DeliverMouse(&close, press);
    const DibSurface pushed = Shot(form->Handle());
    const RECT r = close.ButtonRect();
    EXPECT_TRUE(SameArea(pushed, ExpectedButton(pushed.Width(), pushed.Height(), r, DFCS_CAPTIONCLOSE | DFCS_PUSHED),
                         r));
    TMessage release{WM_LBUTTONUP, 0, 0, 0};
    // Released with the cursor far outside the button, so the release sends no close command.
    SetCursorPos(w.left + 1, w.bottom - 2);
    form->DeliverMouse(&close, release);

    // Restore symbols: minimise of a minimised window, maximise of a
    // maximised one.
    TCaptionForm* sizeable = MakeForm(bsSizeable);
    TVegaCaption& sbar = *sizeable->Bar;
    sizeable->Show();
    auto check = [&](TVegaCaptionSystemButton& b, UINT state) {
        const RECT m = b.ButtonRect();
        DibSurface s(m.right + 4, m.bottom + 4, RGB(1, 2, 3));
        b.DrawTo(s.Dc());
        return SameArea(s, ExpectedButton(s.Width(), s.Height(), m, state), m);
    };
    // The minimise button of a minimised window shows the restore symbol, and so does the maximise
    // button of a maximised one; the other button keeps its own symbol.
    ShowWindow(sizeable->Handle(), SW_MINIMIZE);
    Settle(sizeable);
    sbar.RecalcLayout();
    EXPECT_TRUE(check(*sbar.BtnMinimize(), DFCS_CAPTIONRESTORE));
    EXPECT_TRUE(check(*sbar.BtnMaximize(), DFCS_CAPTIONMAX));
    ShowWindow(sizeable->Handle(), SW_MAXIMIZE);
    Settle(sizeable);
    sbar.RecalcLayout();
    EXPECT_TRUE(check(*sbar.BtnMaximize(), DFCS_CAPTIONRESTORE));
    EXPECT_TRUE(check(*sbar.BtnMinimize(), DFCS_CAPTIONMIN));
}

// With only a system menu, the custom button is the only button left of close.
TEST_F(CaptionTest, CustomGlyphLeavesItsTransparentColourOutAndMovesWhenPushed) {
    TCaptionForm* form = MakeForm(bsDialog, biSystemMenu);
    TVegaCaption& bar = *form->Bar;
    bar.SetEnableCustomButton(true);
    bar.RecalcLayout();
    TVegaCaptionSystemButton& custom = *bar.BtnCustom();
    ASSERT_TRUE(custom.Visible());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF green = RGB(0, 255, 0), red = RGB(255, 0, 0);

    // The face of a button: the frame control's rectangle shrunk as
    // DFCS_ADJUSTRECT does.
    RECT faceRect = custom.ButtonRect();
    {
        DibSurface scratch(400, 60);
        DrawFrameControl(scratch.Dc(), &faceRect, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_ADJUSTRECT);
    }
    auto drawn = [&] {
        DibSurface s(400, 60, RGB(1, 2, 3));
        custom.DrawTo(s.Dc());
        return s;
    };

    // Without a glyph the face is empty.
    EXPECT_TRUE(drawn().AllOf(face, faceRect.left, faceRect.top, faceRect.right, faceRect.bottom));

    // A 6 x 4 glyph, green with a red 2 x 2 block; green (its lower-left
    // pixel) is transparent.
    TBitmap glyph;
    // The glyph is 6 × 4 green, with red over columns 2 to 3 and rows 1 to 2, four red pixels in
    // all.
    glyph.SetSize(6, 4);
    glyph.Canvas().SetBrushColor(static_cast<TColor>(green));
    glyph.Canvas().FillRect(RECT{0, 0, 6, 4});
    glyph.Canvas().SetBrushColor(static_cast<TColor>(red));
    glyph.Canvas().FillRect(RECT{2, 1, 4, 3});
    bar.SetCustomGlyph(glyph);
    for (bool pushed : {false, true}) {
        SCOPED_TRACE(pushed ? "pushed" : "up");
        if (pushed) {
            const RECT w = WindowRect(form->Handle());
            SetCursorPos(w.left + custom.ButtonLeft() + 2, w.top + custom.ButtonTop() + 2);
            TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, 0, 0};
            form->DeliverMouse(&custom, press);
            ASSERT_TRUE(custom.Pressed());
        }
        const DibSurface s = drawn();
        // The glyph is centred in the face and moves one pixel right and down while pushed. A 12 ×
        // 10 face puts it 3 pixels in from the left and 3 from the top.
        const int x = faceRect.left + (faceRect.right - faceRect.left - 6) / 2 + (pushed ? 1 : 0);
        const int y = faceRect.top + (faceRect.bottom - faceRect.top - 4) / 2 + (pushed ? 1 : 0);
        // All four red pixels are drawn and no green one, and the glyph's green corner shows the
        // face colour.
        EXPECT_TRUE(s.AllOf(red, x + 2, y + 1, x + 4, y + 3));
        EXPECT_EQ(s.Count(red, 0, 0, 400, 60), 4);
        EXPECT_EQ(s.Count(green, 0, 0, 400, 60), 0);
        EXPECT_EQ(s.Pixel(x, y), face);
    }
    // Released so that the button does not stay pressed.
    TMessage release{WM_LBUTTONUP, 0, 0, 0};
    form->DeliverMouse(&custom, release);
}

// The dialog offers help and a custom button, while the single form offers close, minimise and
// maximise.
TEST_F(CaptionTest, PressMoveAndReleaseSendTheButtonsCommand) {
    TCaptionForm* form = MakeForm(bsSingle, biSystemMenu | biMinimize | biMaximize);
    TCaptionForm* dialog = MakeForm(bsDialog, biSystemMenu | biHelp);
    int customClicks = 0;
    TObject* customSender = nullptr;
    dialog->Bar->SetEnableCustomButton(true);
    dialog->Bar->OnCustomClick = TNotifyEvent([&](TObject* sender) {
        ++customClicks;
        customSender = sender;
    });
    struct Case {
        const char* name;
        TCaptionForm* form;
        // Pointer to the bar's accessor, so one loop can handle every button.
        TVegaCaptionSystemButton* (TVegaCaption::*button)() const;
        WPARAM command;  // 0: none
    };
    const Case cases[] = {
        {"close", form, &TVegaCaption::BtnClose, SC_CLOSE},
        {"minimise", form, &TVegaCaption::BtnMinimize, SC_MINIMIZE},
        {"maximise", form, &TVegaCaption::BtnMaximize, SC_MAXIMIZE},
        {"help", dialog, &TVegaCaption::BtnHelp, SC_CONTEXTHELP},
        {"custom", dialog, &TVegaCaption::BtnCustom, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCaptionForm* f = c.form;
        ShowActive(f);
        f->Bar->RecalcLayout();
        TVegaCaptionSystemButton& b = *(f->Bar->*c.button)();
        HWND window = f->Handle();
        const RECT w = WindowRect(window);
        const POINT middle{w.left + b.ButtonLeft() + b.ButtonWidth() / 2, w.top + b.ButtonTop() + b.ButtonHeight() / 2};
        // Two pixels below the button, just outside its hit area.
        const POINT below{middle.x, w.top + b.ButtonTop() + b.ButtonHeight() + 2};
        auto move = [&](POINT p) {
            SetCursorPos(p.x, p.y);
            // lParam is 0: the position that counts is the cursor's, set just before.
            SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, 0);
        };

        // Press, drag off and back, release inside: one command.
        f->commands.clear();
        SetCursorPos(middle.x, middle.y);
        TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, 0, 0};
        f->DeliverMouse(&b, press);
        EXPECT_TRUE(b.Pressed());
        EXPECT_EQ(GetCapture(), window);
        move(below);
        // The button counts as pressed only while the cursor is inside its hit area, which reaches
        // one row below the button but not two. While tracking, leaving the area just lifts the
        // button.
        EXPECT_FALSE(b.Pressed()) << "2 pixels below is outside";
        EXPECT_TRUE(b.Tracking());
        move(POINT{middle.x, below.y - 1});
        EXPECT_TRUE(b.Pressed()) << "1 pixel below is inside";
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
        EXPECT_FALSE(b.Pressed());
        EXPECT_FALSE(b.Tracking());
        EXPECT_NE(GetCapture(), window);
        if (c.command) {
            ASSERT_EQ(f->commands.size(), 1u);
            EXPECT_EQ(f->commands[0].first, c.command);
            // The command carries the cursor position at release, packed with MAKELPARAM.
            EXPECT_EQ(f->commands[0].second, MAKELPARAM(middle.x, below.y - 1));
        } else {
            EXPECT_TRUE(f->commands.empty());
            EXPECT_EQ(customClicks, 1);
            EXPECT_EQ(customSender, &b);
        }

        // Released off the button: nothing. The close button reaches 2
        // pixels further right than the others.
        f->commands.clear();
        customClicks = 0;
        SetCursorPos(middle.x, middle.y);
        f->DeliverMouse(&b, press);
        // One pixel past the button's right edge. Only close is still hit there, since its area
        // reaches 2 pixels further right.
        move(POINT{w.left + b.ButtonLeft() + b.ButtonWidth() + 1, middle.y});
        EXPECT_EQ(b.Pressed(), b.Kind() == sbkClose);
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
        // Exactly one command or click for close and none for the others, counting both kinds
        // together.
        EXPECT_EQ(f->commands.size() + customClicks, b.Kind() == sbkClose ? 1u : 0u);

        // Right and middle presses do nothing.
        f->commands.clear();
        // Right and middle presses never press the button.
        for (UINT down : {WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
            TMessage other{down, 0, 0, 0};
            f->DeliverMouse(&b, other);
            EXPECT_FALSE(b.Pressed());
            SendMessageA(window, down == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_MBUTTONUP, 0, 0);
        }
        EXPECT_TRUE(f->commands.empty());
        f->Hide();
    }
}

// The maximise button is shown but disabled, because biMaximize is missing.
TEST_F(CaptionTest, DisabledButtonIgnoresPresses) {
    TCaptionForm* form = MakeForm(bsSingle, biSystemMenu | biMinimize);
    ShowActive(form);
    form->Bar->RecalcLayout();
    TVegaCaptionSystemButton& maximise = *form->Bar->BtnMaximize();
    ASSERT_FALSE(maximise.Enabled());
    const RECT w = WindowRect(form->Handle());
    SetCursorPos(w.left + maximise.ButtonLeft() + 3, w.top + maximise.ButtonTop() + 3);
    TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, 0, 0};
    form->DeliverMouse(&maximise, press);
    EXPECT_FALSE(maximise.Pressed());
    SendMessageA(form->Handle(), WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(form->commands.empty());
}

TEST_F(CaptionTest, MinimisedAndMaximisedWindowsGetRestoreCommands) {
    TCaptionForm* form = MakeForm(bsSizeable);
    ShowActive(form);
    // Commands now reach TForm, so the window really restores and maximises.
    form->passCommands = true;
    HWND window = form->Handle();
    auto click = [&](TVegaCaptionSystemButton* (TVegaCaption::*which)() const) {
        form->Bar->RecalcLayout();
        TVegaCaptionSystemButton& b = *(form->Bar->*which)();
        const RECT w = WindowRect(window);
        SetCursorPos(w.left + b.ButtonLeft() + 3, w.top + b.ButtonTop() + 3);
        TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, 0, 0};
        form->DeliverMouse(&b, press);
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
        Settle(form);
    };

    ShowWindow(window, SW_MINIMIZE);
    Settle(form);
    form->commands.clear();
    // Minimise on a minimised window sends SC_RESTORE.
    click(&TVegaCaption::BtnMinimize);
    ASSERT_EQ(form->commands.size(), 1u);
    EXPECT_EQ(form->commands[0].first, static_cast<WPARAM>(SC_RESTORE));
    EXPECT_FALSE(IsIconic(window));

    // Maximised from the minimised state: SC_MAXIMIZE, and the window keeps
    // the normal position it had.
    WINDOWPLACEMENT before{};
    before.length = sizeof before;
    ShowWindow(window, SW_MINIMIZE);
    Settle(form);
    // The normal position is taken while minimised; maximising must not change it.
    GetWindowPlacement(window, &before);
    form->commands.clear();
    click(&TVegaCaption::BtnMaximize);
    ASSERT_EQ(form->commands.size(), 1u);
    EXPECT_EQ(form->commands[0].first, static_cast<WPARAM>(SC_MAXIMIZE));
    WINDOWPLACEMENT after{};
    after.length = sizeof after;
    GetWindowPlacement(window, &after);
    EXPECT_TRUE(EqualRect(&after.rcNormalPosition, &before.rcNormalPosition));

    ShowWindow(window, SW_MAXIMIZE);
    Settle(form);
    form->commands.clear();
    // Maximise on a maximised window sends SC_RESTORE.
    click(&TVegaCaption::BtnMaximize);
    ASSERT_EQ(form->commands.size(), 1u);
    EXPECT_EQ(form->commands[0].first, static_cast<WPARAM>(SC_RESTORE));
    EXPECT_FALSE(IsZoomed(window));
}

// ---------------------------------------------------------------- menus

TEST_F(CaptionTest, SystemMenuEntriesFollowTheWindowStateAndTheOfferedButtons) {
    // Each case gives the window state to reach, the entries that must be greyed and the default
    // entry.
    struct Case {
        const char* name;
        TBorderStyle style;
        TBorderIcons icons;
        int show;
        std::vector<UINT> greyed;
        UINT byDefault;
    };
    const TBorderIcons all = biSystemMenu | biMinimize | biMaximize;
    // A dialog greys minimise and maximise even when they are offered.
    const Case cases[] = {
        {"normal", bsSizeable, all, SW_RESTORE, {SC_RESTORE}, SC_CLOSE},
        {"maximised", bsSizeable, all, SW_MAXIMIZE, {SC_SIZE, SC_MOVE, SC_MAXIMIZE}, SC_RESTORE},
        {"minimised", bsSizeable, all, SW_MINIMIZE, {SC_SIZE, SC_MOVE, SC_MINIMIZE}, SC_RESTORE},
        {"no maximise", bsSizeable, biSystemMenu | biMinimize, SW_RESTORE, {SC_RESTORE, SC_MAXIMIZE}, SC_CLOSE},
        {"dialog", bsDialog, all, SW_RESTORE, {SC_RESTORE, SC_MAXIMIZE, SC_MINIMIZE}, SC_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCaptionForm* form = MakeForm(c.style, c.icons);
        ShowActive(form);
        ShowWindow(form->Handle(), c.show);
        Settle(form);
        form->Bar->RecalcLayout();
        // The window's own system menu, updated for the current state and the offered buttons.
        HMENU menu = form->Bar->PrepareSystemMenu();
        ASSERT_EQ(menu, GetSystemMenu(form->Handle(), FALSE));
        for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}) {
            const bool greyed = std::find(c.greyed.begin(), c.greyed.end(), command) != c.greyed.end();
            EXPECT_EQ((GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0, greyed) << std::hex << command;
        }
        EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), c.byDefault);
        form->Hide();
    }
}

// Each system-menu id sent as WM_COMMAND turns into one WM_SYSCOMMAND with the cursor position,
// and the WM_COMMAND itself does not reach the form.
TEST_F(CaptionTest, MenuCommandsBecomeSystemCommandsWithTheCursorPosition) {
    TCaptionForm* form = MakeForm(bsSizeable);
    ShowActive(form);
    SetCursorPos(321, 234);
    for (WPARAM command : {SC_SIZE, SC_MOVE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE, SC_RESTORE}) {
        form->commands.clear();
        form->seen.clear();
        SendMessageA(form->Handle(), WM_COMMAND, command, 0);
        ASSERT_EQ(form->commands.size(), 1u) << std::hex << command;
        EXPECT_EQ(form->commands[0], std::make_pair(command, MAKELPARAM(321, 234)));
        EXPECT_FALSE(form->Saw(WM_COMMAND));
    }
    // Anything else is an ordinary command; all 32 bits count.
    form->commands.clear();
    // 0x1F060 matches SC_CLOSE only in its low 16 bits, so it must stay an ordinary command.
    // SC_KEYMENU is not converted either.
    for (WPARAM command : {WPARAM{100}, WPARAM{SC_KEYMENU}, WPARAM{0x1F060}}) {
        form->seen.clear();
        SendMessageA(form->Handle(), WM_COMMAND, command, 0);
        EXPECT_TRUE(form->Saw(WM_COMMAND)) << std::hex << command;
    }
    EXPECT_TRUE(form->commands.empty());
}

// Hit rectangles are wider than the drawn ones. Close reaches 2 pixels further right, and every
// button takes 2 rows above and 2 below. Hidden buttons are never found.
TEST_F(CaptionTest, ButtonSearchUsesTheHitRectanglesOfVisibleButtons) {
    TCaptionForm* form = MakeForm(bsSingle, biSystemMenu | biMinimize | biMaximize);
    TCaptionForm* dialog = MakeForm(bsDialog, biSystemMenu);
    for (TCaptionForm* f : {form, dialog}) {
        ShowActive(f);
        f->Bar->RecalcLayout();
    }
    TVegaCaption& bar = *form->Bar;
    // Window coordinates, the ones FindButtonAt is given.
    const RECT close = bar.BtnClose()->ButtonRect(), maximise = bar.BtnMaximize()->ButtonRect();
    const int middle = (close.top + close.bottom) / 2;
    struct Case {
        TCaptionForm* form;
        POINT p;
        TVegaCaptionSystemButton* expected;
    };
    const Case cases[] = {
        {form, {close.right + 1, middle}, bar.BtnClose()},  // 2 more to the right
        {form, {close.right + 2, middle}, nullptr},
        {form, {maximise.right - 1, middle}, bar.BtnMaximize()},
        {form, {maximise.right, middle}, nullptr},  // the others are not wider
        {form, {close.left, close.top - 2}, bar.BtnClose()},
        {form, {close.left, close.top - 3}, nullptr},
        {form, {close.left, close.bottom + 1}, bar.BtnClose()},
        {form, {close.left, close.bottom + 2}, nullptr},
        // The dialog's hidden maximise button is never found.
        {dialog, {maximise.left + 3, middle}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.form->Bar->FindButtonAt(c.p), c.expected) << c.p.x << ", " << c.p.y;
}

// ---------------------------------------------------------------- MDI

class TMDIFrameForm : public TForm {
public:
    // An MDI frame with its own bar.
    explicit TMDIFrameForm(TComponent* owner) : TForm(owner) {
        ReadLayout([&] {
            SetFormStyle(fsMDIForm);
            SetBorderStyle(bsSizeable);
            SetCaption("Frame");
            SetBounds(20, 20, 520, 400);
            Bar = Place<TVegaCaption>("VegaCaption1", nullptr, [](TVegaCaption& c) { c.SetAutoDisable(false); });
        });
    }
    TVegaCaption* Bar = nullptr;
    std::vector<WPARAM> commands;

    // Dropping the frame's system commands keeps them from acting on the frame while they are
    // counted.
    void WndProc(TMessage& m) override {
        // The frame's own system commands are noted and dropped.
        if (m.Msg == WM_SYSCOMMAND) {
            commands.push_back(m.WParam);
            return;
        }
        TForm::WndProc(m);
    }
};

// A child records every message that reaches it, not only commands.
class TMDIChildForm : public TForm {
public:
    TMDIChildForm(TComponent* owner, const std::string& caption, int left, TWindowState state = wsNormal)
        : TForm(owner) {
        ReadLayout([&] {
            SetFormStyle(fsMDIChild);
            SetBorderStyle(bsSizeable);
            SetCaption(caption);
            SetBounds(left, 10, 220, 150);
            SetWindowState(state);
            Bar = Place<TVegaCaption>("VegaCaption1", nullptr, [](TVegaCaption& c) { c.SetAutoDisable(false); });
        });
    }
    TVegaCaption* Bar = nullptr;
    std::vector<WPARAM> commands;

    bool menuOpened = false;
    std::vector<UINT> seen;
    bool Saw(UINT msg) const { return std::find(seen.begin(), seen.end(), msg) != seen.end(); }

    // menuOpened is set once any menu loop begins on the child.
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
        if (m.Msg == WM_ENTERMENULOOP) menuOpened = true;
        seen.push_back(m.Msg);
        TForm::WndProc(m);
    }
};

// SetUp builds a shown frame and two children; the child created last is the active one.
struct MDITest : CaptionTest {
    TMDIFrameForm* frame = nullptr;
    TMDIChildForm* one = nullptr;
    TMDIChildForm* two = nullptr;

    void SetUp() override {
        // Created through the application, so the frame is its first form.
        frame = application.CreateForm<TMDIFrameForm>();
        ASSERT_TRUE(frame);
        ShowActive(frame);
        // Side by side: each bar is read back from the screen.
        one = MakeChild("One", 10);
        two = MakeChild("Two", 250);
        ASSERT_EQ(frame->ActiveMDIChild(), two);
    }

    TMDIChildForm* MakeChild(const std::string& caption, int left) {
        auto* child = MakeComponent<TMDIChildForm>(&application, caption, left);
        child->Show();
        Settle(frame);
        return child;
    }

    // Activation goes through the frame's client window, which manages the children.
    void Activate(TForm* child) {
        SendMessageA(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->Handle()), 0);
        Settle(frame);
    }

    // Reads the style bit the bar takes away from children that are not maximised.
    static bool HasSysMenu(TForm* form) { return (GetWindowLongA(form->Handle(), GWL_STYLE) & WS_SYSMENU) != 0; }

    // The colour of the bar's first column: the active or the inactive
    // begin colour.
    static bool PaintedActive(TForm* form, TVegaCaption& bar) {
        const RECT r = bar.CaptionRect();
        const COLORREF p = Shot(form->Handle()).Pixel(r.left, r.top);
        EXPECT_TRUE(p == ColorToRGB(bar.ActiveBeginColor()) || p == ColorToRGB(bar.InactiveBeginColor())) << Hex(p);
        return p == ColorToRGB(bar.ActiveBeginColor());
    }
};

// The frame comes first among the application's forms. A child lives in the frame's client window,
// has the MDI child style and has no WS_SYSMENU. A child is no frame, so it has no active child.
TEST_F(MDITest, FrameKeepsItsFormsAndChildrenLiveInItsClient) {
    ASSERT_EQ(application.FormCount(), 3);
    EXPECT_EQ(application.Forms(0), frame);
    EXPECT_EQ(application.Forms(2), two);
    EXPECT_EQ(GetParent(one->Handle()), frame->ClientHandle());
    EXPECT_TRUE(GetWindowLongA(one->Handle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_FALSE(HasSysMenu(one));
    Activate(one);
    EXPECT_EQ(frame->ActiveMDIChild(), one);
    EXPECT_EQ(one->ActiveMDIChild(), nullptr);
}

// A child paints active only while it is the active child of the active frame.
TEST_F(MDITest, ChildCaptionIsActiveWhileItIsTheActiveChildOfTheActiveFrame) {
    EXPECT_TRUE(two->Bar->IsFormActive());
    EXPECT_FALSE(one->Bar->IsFormActive());
    EXPECT_TRUE(PaintedActive(two, *two->Bar));
    EXPECT_FALSE(PaintedActive(one, *one->Bar));

    Activate(one);
    EXPECT_TRUE(one->Bar->IsFormActive());
    EXPECT_FALSE(two->Bar->IsFormActive());
    EXPECT_TRUE(PaintedActive(one, *one->Bar));
    EXPECT_FALSE(PaintedActive(two, *two->Bar));

    // Another top-level window takes the activation from the frame.
    auto* other = MakeComponent<TForm>(&application);
    other->SetBounds(600, 400, 120, 80);
    other->Show();
    Settle(frame);
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    EXPECT_FALSE(one->Bar->IsFormActive());
}

// Restoring a child that was minimised from the maximised state brings it back maximised. Only the
// maximised state carries WS_SYSMENU.
TEST_F(MDITest, MaximisedChildHasTheSystemMenuStyleAndOtherStatesNot) {
    struct Step {
        WPARAM command;
        TWindowState state;
        bool sysMenu;
    };
    const Step steps[] = {
        {SC_MAXIMIZE, wsMaximized, true},  {SC_RESTORE, wsNormal, false},
        {SC_MINIMIZE, wsMinimized, false}, {SC_RESTORE, wsNormal, false},
        {SC_MAXIMIZE, wsMaximized, true},  {SC_MINIMIZE, wsMinimized, false},
        {SC_RESTORE, wsMaximized, true},   {SC_RESTORE, wsNormal, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        SendMessageA(two->Handle(), WM_SYSCOMMAND, s.command, 0);
        Settle(frame);
        EXPECT_EQ(two->WindowState(), s.state);
        EXPECT_EQ(HasSysMenu(two), s.sysMenu);
        // The style changes keep the placement.
        const RECT r = WindowRect(two->Handle());
        if (s.state == wsNormal) {
            // Changing the style must not change the child's normal size.
            EXPECT_EQ(r.right - r.left, 220);
        }
    }
    // A maximised child keeps Close as its menu's default entry.
    SendMessageA(two->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Settle(frame);
    two->Bar->RecalcLayout();
    // A maximised child keeps Close as its menu's default entry.
    EXPECT_EQ(GetMenuDefaultItem(two->Bar->PrepareSystemMenu(), FALSE, 0), static_cast<UINT>(SC_CLOSE));
}

// The cursor's place decides where a frame menu command goes: the frame's bar or its client area.
TEST_F(MDITest, FrameMenuCommandsReachTheActiveMaximisedChildUnlessFromTheFramesBar) {
    const RECT f = WindowRect(frame->Handle());
    const POINT inClient{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    frame->Bar->RecalcLayout();
    const RECT text = frame->Bar->TextRect();
    const POINT onBar{f.left + text.left + 5, f.top + text.top + 3};

    // A child in the normal state: the frame's own.
    SetCursorPos(inClient.x, inClient.y);
    // With no maximised child, the command stays with the frame.
    SendMessageA(frame->Handle(), WM_COMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(frame->commands, std::vector<WPARAM>{SC_MINIMIZE});
    EXPECT_TRUE(two->commands.empty());

    SendMessageA(two->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Settle(frame);
    two->commands.clear();
    frame->commands.clear();
    SetCursorPos(onBar.x, onBar.y);
    // With the cursor on the frame's bar, the command stays with the frame, even with a maximised
    // child.
    SendMessageA(frame->Handle(), WM_COMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(frame->commands, std::vector<WPARAM>{SC_MINIMIZE});
    EXPECT_TRUE(two->commands.empty());

    frame->commands.clear();
    SetCursorPos(inClient.x, inClient.y);
    // With the cursor in the client area, the command goes to the maximised child, which restores
    // and loses WS_SYSMENU again.
    SendMessageA(frame->Handle(), WM_COMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(frame->commands.empty());
    EXPECT_EQ(two->commands, std::vector<WPARAM>{SC_RESTORE});
    Settle(frame);
    EXPECT_EQ(two->WindowState(), wsNormal);
    EXPECT_FALSE(HasSysMenu(two));
}

// A green active begin colour shows whether the bar was repainted after the text change.
TEST_F(MDITest, FrameTextChangeRepaintsTheFramesBar) {
    frame->Bar->SetActiveBeginColor(clGreen);
    Settle(frame);
    // The system paints its own caption for the new text (without
    // WM_NCPAINT); the bar comes back over it.
    frame->SetCaption("Frame with a new name");
    Settle(frame);
    EXPECT_EQ(frame->Caption(), "Frame with a new name");
    EXPECT_TRUE(PaintedActive(frame, *frame->Bar));
}

// Timer callback that ends whatever menu is open, so a menu opened by mistake cannot hold the
// test.
void CALLBACK EndAnyMenu(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

// Input through the system's queue: the system's own handling of a right
// press on a caption waits for the real release.
TEST_F(MDITest, RightClickOnAChildsBarOpensNoMenu) {
    two->Bar->RecalcLayout();
    const RECT w = WindowRect(two->Handle()), text = two->Bar->TextRect();
    SetCursorPos(w.left + text.left + 5, w.top + text.top + 3);
    Settle(frame);
    // Should a menu open, it is ended after a while instead of holding the
    // test.
    const UINT_PTR timer = SetTimer(nullptr, 0, 2000, &EndAnyMenu);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    // Real input through the system's queue, unlike the tests above that send messages.
    ASSERT_EQ(SendInput(2, clicks, sizeof(INPUT)), 2u);
    const DWORD deadline = GetTickCount() + 10000;
    // The release ends up as WM_NCRBUTTONUP, or (Wine) as the context menu
    // request of the system's own press handling.
    auto released = [&] { return two->Saw(WM_NCRBUTTONUP) || two->Saw(WM_CONTEXTMENU); };
    // Waits for the release, for a menu, or for ten seconds. The signed difference keeps the
    // deadline right across tick-count wraparound.
    while (!released() && !two->menuOpened && static_cast<LONG>(GetTickCount() - deadline) < 0) {
        application.ProcessMessages();
        Sleep(10);
    }
    KillTimer(nullptr, timer);
    EXPECT_TRUE(two->Saw(WM_NCRBUTTONDOWN)) << "the press goes on to the system";
    EXPECT_TRUE(released());
    EXPECT_FALSE(two->menuOpened);
}

// A child that comes maximised changes the frame (its menu bar takes the
// child's buttons): the frame's bar is painted again too.
TEST_F(MDITest, NewChildAsksForItsPaintAndTheFramesWhenItComesMaximised) {
    // Removes a queued WM_NCPAINT for that window and reports whether one was there. Each call
    // takes the message, so it can be checked once only.
    auto waiting = [](TForm* form) {
        MSG msg;
        return PeekMessageA(&msg, form->Handle(), WM_NCPAINT, WM_NCPAINT, PM_REMOVE) != FALSE;
    };
    // Settled first, so any WM_NCPAINT found afterwards comes from the new children.
    Settle(frame);
    auto* three = MakeComponent<TMDIChildForm>(&application, "Three", 30);
    // A normal child asks for its own paint, but not for the frame's.
    EXPECT_TRUE(waiting(three));
    EXPECT_FALSE(waiting(frame));

    auto* four = MakeComponent<TMDIChildForm>(&application, "Four", 40, wsMaximized);
    ASSERT_EQ(four->WindowState(), wsMaximized);
    // A child created maximised asks for both its own paint and the frame's.
    EXPECT_TRUE(waiting(four));
    EXPECT_TRUE(waiting(frame));
}

}  // namespace
