// Window-less controls, canvas, fonts and bitmaps: painted into DIB
// sections and read back pixel by pixel.
#include "Exception.h"
#include "win32/Application.h"
#include "win32/Bitmap.h"
#include "win32/GraphicControl.h"
#include "win32/SpeedButton.h"
#include "win32/WinControl.h"

#include "../support/DialogWatcher.h"
#include "../support/DibSurface.h"
#include "../support/HostWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Expected in any pixel of a DibSurface that painting did not reach.
constexpr COLORREF kMarker = RGB(0x12, 0x34, 0x56);

// Fills far more than its own rectangle: only clipping keeps it inside.
class TSpill : public TGraphicControl {
public:
    // The opaque flag decides whether the parent skips erasing the background under this control,
    // as ParentSkipsTheEraseUnderOpaqueControlsOnly checks.
    TSpill(TComponent* owner, TColor color, bool opaque) : TGraphicControl(owner), color_(color) {
        SetOpaque(opaque);
    }
    int paints = 0;
    using TGraphicControl::Canvas;

protected:
    // The red fill covers far more than the control and the black pixel marks its (0,0). A clipped
    // paint therefore leaves width × height − 1 red pixels.
    void Paint() override {
        ++paints;
        Canvas().SetBrushColor(color_);
        Canvas().FillRect(RECT{-50, -50, 500, 500});
        Canvas().SetBrushColor(clBlack);
        Canvas().FillRect(RECT{0, 0, 1, 1});
    }

private:
    TColor color_;
};

struct GraphicControlTest : ::testing::Test {
    TComponent owner{nullptr};
};

TEST_F(GraphicControlTest, PaintToMovesTheOriginAndClipsToTheControl) {
    auto* c = MakeComponent<TSpill>(&owner, clRed, false);
    c->SetBounds(0, 0, 10, 6);
    DibSurface surface(40, 30);
    // The 10×6 control is drawn with its origin at (5,7), covering x 5–14 and y 7–12. That gives
    // 59 red pixels, the black one at (5,7) and the marker just past each edge.
    c->PaintTo(surface.Dc(), 5, 7);
    EXPECT_EQ(surface.Pixel(5, 7), RGB(0, 0, 0)) << "the control's (0,0) lands at the given point";
    EXPECT_EQ(surface.Count(RGB(255, 0, 0), 0, 0, 40, 30), 10 * 6 - 1);
    EXPECT_TRUE(surface.AllOf(RGB(255, 0, 0), 6, 7, 15, 13));
    EXPECT_EQ(surface.Pixel(4, 7), kMarker);
    EXPECT_EQ(surface.Pixel(15, 12), kMarker);
    EXPECT_EQ(surface.Pixel(14, 13), kMarker);
}

TEST_F(GraphicControlTest, ParentPaintsEachVisibleChildThatMeetsTheArea) {
    THostWindow host(&owner, 60, 40, clWhite);
    auto* inside = MakeComponent<TSpill>(&owner, clRed, false);
    inside->SetBounds(10, 10, 8, 8);
    inside->SetParent(&host);
    auto* outside = MakeComponent<TSpill>(&owner, clBlue, false);
    outside->SetBounds(40, 10, 8, 8);
    outside->SetParent(&host);
    auto* hidden = MakeComponent<TSpill>(&owner, clBlue, false);
    hidden->SetBounds(0, 30, 8, 8);
    hidden->SetVisible(false);
    hidden->SetParent(&host);
    DibSurface surface(60, 40);
    // Cleared so that only the PaintControls call below is counted.
    inside->paints = outside->paints = hidden->paints = 0;
    // The area 0–30 wide meets inside (x 10–18) but not outside (x 40–48); hidden is skipped
    // because it is not visible. That leaves 8 × 8 − 1 = 63 red pixels.
    host.PaintControls(surface.Dc(), RECT{0, 0, 30, 40});
    EXPECT_EQ(inside->paints, 1);
    EXPECT_EQ(outside->paints, 0) << "outside the area being painted";
    EXPECT_EQ(hidden->paints, 0);
    EXPECT_EQ(surface.Count(RGB(255, 0, 0), 0, 0, 60, 40), 8 * 8 - 1);
    EXPECT_EQ(surface.Pixel(10, 10), RGB(0, 0, 0));
}

TEST_F(GraphicControlTest, InvalidateAsksForTheControlsRectangleOnly) {
    THostWindow host(&owner, 80, 60, clWhite);
    auto* c = MakeComponent<TSpill>(&owner, clRed, false);
    c->SetBounds(12, 8, 20, 10);
    c->SetParent(&host);
    // Validate empties the pending update region, so afterwards only the control's rectangle
    // (12,8)–(32,18) may be waiting.
    host.Validate();
    c->Invalidate();
    EXPECT_TRUE(host.OnlyThisWaits(c->BoundsRect()));

    host.Validate();
    c->SetVisible(false);
    // Hiding the control can invalidate its area, so this clears that before the Invalidate being
    // tested.
    host.Validate();
    c->Invalidate();
    EXPECT_TRUE(host.NothingToRepaint()) << "a hidden control asks for nothing";
}

TEST_F(GraphicControlTest, ParentSkipsTheEraseUnderOpaqueControlsOnly) {
    THostWindow host(&owner, 50, 20, clWhite);
    auto* opaque = MakeComponent<TSpill>(&owner, clRed, true);
    opaque->SetBounds(2, 2, 10, 10);
    opaque->SetParent(&host);
    auto* plain = MakeComponent<TSpill>(&owner, clRed, false);
    plain->SetBounds(20, 2, 10, 10);
    plain->SetParent(&host);
    DibSurface surface(50, 20);
    // The opaque control's rectangle (2,2)–(12,12) keeps the marker because the erase skips it.
    // The plain control's rectangle and the gap between them turn white.
    SendMessageA(host.Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.Dc()), 0);
    EXPECT_TRUE(surface.AllOf(kMarker, 2, 2, 12, 12));
    EXPECT_TRUE(surface.AllOf(RGB(255, 255, 255), 20, 2, 30, 12));
    EXPECT_TRUE(surface.AllOf(RGB(255, 255, 255), 12, 0, 20, 20));
}

TEST_F(GraphicControlTest, CanvasOutsidePaintNeedsAParent) {
    auto* c = MakeComponent<TSpill>(&owner, clRed, false);
    c->Name = "Banner7";
    try {
        c->Canvas();
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        // Without a parent there is no window to draw on, and the error names the control.
        EXPECT_STREQ(e.what(), "Control 'Banner7' has no parent window");
    }
    THostWindow host(&owner, 40, 40, clWhite);
    c->SetBounds(5, 6, 10, 10);
    c->SetParent(&host);
    c->Canvas().SetBrushColor(clBlue);
    // Drawing goes at once to the parent window, offset to the control's place and clipped to its
    // 10×10 rectangle, which gives exactly 100 blue pixels. The DC is released before the host is
    // copied.
    c->Canvas().FillRect(RECT{-5, -5, 100, 100});
    c->ReleaseCanvasDC();
    DibSurface surface(40, 40);
    host.CopyTo(surface.Dc());
    EXPECT_TRUE(surface.AllOf(RGB(0, 0, 255), 5, 6, 15, 16)) << "drawn at once on the parent window";
    EXPECT_EQ(surface.Count(RGB(0, 0, 255), 0, 0, 40, 40), 100);
}

class TClickCounter : public TSpeedButton {
public:
    using TSpeedButton::TSpeedButton;
    int clicks = 0;
    // Counts clicks instead of running the base Click.
    void Click() override { ++clicks; }
};

TEST_F(GraphicControlTest, SpeedButtonClicksOnAReleaseOverItself) {
    THostWindow host(&owner, 100, 50, clWhite);
    auto* button = MakeComponent<TClickCounter>(&owner);
    button->SetBounds(10, 10, 21, 21);
    button->SetParent(&host);
    HWND window = host.Handle();
    auto send = [&](UINT msg, int x, int y, WPARAM keys) { SendMessageA(window, msg, keys, MAKELPARAM(x, y)); };

    // The press captures the mouse on the host window, so the release outside the button still
    // reaches it; that release then frees the capture without a click.
    send(WM_LBUTTONDOWN, 15, 15, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), window) << "the press captures the mouse for the button";
    send(WM_MOUSEMOVE, 60, 40, MK_LBUTTON);
    send(WM_LBUTTONUP, 60, 40, 0);
    EXPECT_EQ(button->clicks, 0) << "released outside";
    EXPECT_NE(GetCapture(), window);

    send(WM_LBUTTONDOWN, 15, 15, MK_LBUTTON);
    send(WM_MOUSEMOVE, 60, 40, MK_LBUTTON);
    // Moving back over the button before the release makes the release count as a click.
    send(WM_MOUSEMOVE, 20, 20, MK_LBUTTON);
    send(WM_LBUTTONUP, 20, 20, 0);
    EXPECT_EQ(button->clicks, 1) << "dragged off and back";

    // Neither a right-button press and release nor a left click on a disabled button adds a click.
    send(WM_RBUTTONDOWN, 15, 15, MK_RBUTTON);
    send(WM_RBUTTONUP, 15, 15, 0);
    button->SetEnabled(false);
    send(WM_LBUTTONDOWN, 15, 15, MK_LBUTTON);
    send(WM_LBUTTONUP, 15, 15, 0);
    EXPECT_EQ(button->clicks, 1) << "right button, or a disabled button";
}

// A control whose place is not a framework rectangle: it records the mouse
// messages it gets.
class TMouseLog : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::vector<std::string> log;
    int paints = 0;

protected:
    void Paint() override { ++paints; }
    // Logs the button's numeric value; the test expects 0 for the left button.
    void MouseDown(TMouseButton b, TShiftState, int, int) override { log.push_back("down " + std::to_string(b)); }
    void MouseMove(TShiftState, int x, int y) override { log.push_back("move"); }
    void MouseUp(TMouseButton b, TShiftState, int, int) override { log.push_back("up " + std::to_string(b)); }
};

TEST_F(GraphicControlTest, AControlWithoutBoundsGetsOnlyWhatIsDeliveredAndTheCapturedRest) {
    THostWindow host(&owner, 100, 50, clWhite);
    auto* control = MakeComponent<TMouseLog>(&owner);
    // A zero-sized control is never hit by position and never painted.
    control->SetBounds(0, 0, 0, 0);
    control->SetParent(&host);
    HWND window = host.Handle();
    auto send = [&](UINT msg, int x, int y, WPARAM keys) { SendMessageA(window, msg, keys, MAKELPARAM(x, y)); };

    // Never hit by position, never painted.
    send(WM_LBUTTONDOWN, 0, 0, MK_LBUTTON);
    send(WM_LBUTTONUP, 0, 0, 0);
    host.Invalidate();
    host.Update();
    EXPECT_TRUE(control->log.empty());
    EXPECT_EQ(control->paints, 0);

    // A delivered press captures the mouse for it: the moves and the
    // release reach it wherever they are.
    TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 30), 0};
    // A press given to the control directly captures the mouse for it, so the later move and
    // release reach it even at (90,45). The release then clears both the window capture and
    // CaptureControl.
    host.DeliverMouse(control, press);
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(host.CaptureControl(), control);
    send(WM_MOUSEMOVE, 90, 45, MK_LBUTTON);
    send(WM_LBUTTONUP, 90, 45, 0);
    EXPECT_EQ(control->log, (std::vector<std::string>{"down 0", "move", "up 0"}));
    EXPECT_NE(GetCapture(), window);
    EXPECT_EQ(host.CaptureControl(), nullptr);
}

TEST_F(GraphicControlTest, AClickThatFailsIsShownAndLeavesNoMouseCapture) {
    // The failing click is reported through the application's error box, so an application is
    // needed.
    TApplication application;
    THostWindow host(&owner, 100, 50, clWhite);
    auto* button = MakeComponent<TSpeedButton>(&owner);
    button->SetBounds(10, 10, 21, 21);
    button->SetParent(&host);
    button->OnClick = TNotifyEvent([](TObject*) { throw Exception("Could not access registry"); });
    DialogWatcher box(application.Title(), "OK");
    SendMessageA(host.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    SendMessageA(host.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    EXPECT_EQ(box.Text(), "Could not access registry.");
    // Even though the click threw, the mouse capture taken by the press has been released.
    EXPECT_NE(GetCapture(), host.Handle());
    EXPECT_EQ(host.CaptureControl(), nullptr);
}

TEST(ColorTest, SystemColoursResolveThroughTheSystemRgbPassesThrough) {
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clWindowText), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(ColorToRGB(clGray), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(ColorToRGB(clBlue), RGB(0, 0, 0xFF));
    // The high bit marks a system colour and the low bits carry the COLOR_BTNFACE index, 15;
    // ColorToRGB resolves it through GetSysColor, while plain RGB values pass through unchanged.
    EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
}

TEST(FontTest, HandleFollowsEveryChangeAndChangesAreReportedOnce) {
    TFont font;
    int changes = 0;
    font.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    LOGFONTA lf{};
    GetObjectA(font.Handle(), sizeof lf, &lf);
    // A negative lfHeight asks GDI for the character height rather than the cell height.
    EXPECT_EQ(lf.lfHeight, -11) << "character height, not cell height";
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);

    font.SetStyle(fsBold);
    // Setting the style it already has changes nothing, so only one change is reported.
    font.SetStyle(fsBold);
    GetObjectA(font.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(changes, 1);

    TFont other;
    other.SetName("Arial");
    other.SetHeight(20);
    // One event for the whole assignment, and none when the same font is assigned again. The style
    // taken over from other is plain again.
    font.Assign(other);
    EXPECT_EQ(changes, 2) << "one event for an assignment";
    font.Assign(other);
    EXPECT_EQ(changes, 2);
    GetObjectA(font.Handle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
}

TEST(BitmapTest, SurfaceHasTheScreensFormatAndKeepsWhatIsDrawn) {
    TBitmap bitmap;
    bitmap.SetSize(30, 20);
    BITMAP info{};
    GetObjectA(bitmap.Handle(), sizeof info, &info);
    HDC screen = GetDC(nullptr);
    // The bitmap's depth matches the screen, not the one bit per pixel a fresh memory DC would
    // give.
    EXPECT_EQ(info.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL)) << "not the 1 bpp of a memory DC";
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(info.bmWidth, 30);
    EXPECT_EQ(info.bmHeight, 20);

    bitmap.Canvas().SetBrushColor(clRed);
    bitmap.Canvas().FillRect(RECT{0, 0, 30, 20});
    bitmap.Canvas().SetBrushColor(clBlue);
    bitmap.Canvas().FillRect(RECT{10, 5, 12, 7});
    DibSurface surface(40, 30);
    TCanvas canvas(surface.Dc());
    // Drawn at (3,4), the red 30×20 fill covers x 3–33 and y 4–24, and the blue square moves from
    // (10,5) to (13,9). (33,24) is the first pixel past the corner.
    canvas.Draw(3, 4, bitmap);
    EXPECT_TRUE(surface.AllOf(RGB(255, 0, 0), 3, 4, 13, 9));
    EXPECT_TRUE(surface.AllOf(RGB(0, 0, 255), 13, 9, 15, 11));
    EXPECT_EQ(surface.Pixel(33, 24), kMarker);
}

TEST(CanvasTest, TextUsesTheCanvasFontAndColour) {
    DibSurface surface(120, 30, RGB(255, 255, 255));
    TCanvas canvas(surface.Dc());
    canvas.Font().SetColor(clRed);
    canvas.SetBrushStyle(bsClear);
    const int regular = canvas.TextWidth("Destination");
    canvas.Font().SetStyle(fsBold);
    EXPECT_GT(canvas.TextWidth("Destination"), regular);
    canvas.TextOut(2, 2, "Destination");
    EXPECT_GT(surface.Count(RGB(255, 0, 0), 0, 0, 120, 30), 20);
    // Every pixel must be either the font colour or the white left underneath; the clear brush
    // paints no text background.
    EXPECT_EQ(surface.Count(RGB(255, 0, 0), 0, 0, 120, 30) + surface.Count(RGB(255, 255, 255), 0, 0, 120, 30),
              120 * 30)
        << "a clear brush leaves the background";
}

}  // namespace
