/*
 * Checks the TNetGradient banner control by painting it into device-independent bitmaps and
 * comparing pixels with reference pictures built from a band rule reimplemented here with the
 * system's MulDiv. Each fixture test parents the banner to a shown host window and clears pending
 * repaints, so setters that draw at once have a window to draw on. Paint renders the banner alone.
 * ExpectedBands builds the reference bands column by column, and AddCaption overlays the caption
 * with the same font, colour and clipping. Further tests cover immediate drawing versus queued
 * repaints, range clamping, system colour lookup at each draw, a hidden banner, a low-colour
 * screen and a missing parent.
 */
#include "NetGradient.h"

#include "DibSurface.h"
#include "HostWindow.h"
#include "SysColorOverride.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every surface starts in this colour, so any pixel the banner leaves untouched, or any column no
// band covers, stays visible as a mismatch.
const COLORREF kMarker = RGB(0xFF, 0x00, 0xFF);
const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kTeal = RGB(0, 128, 128);

// The colour the banner must show in column x, by the band rule with the
// system's own MulDiv: the band i with MulDiv(i, W, N) <= x < MulDiv(i + 1, W, N),
// each channel s + MulDiv(i, e - s, N - 1).
COLORREF ColumnColour(int x, int width, int count, COLORREF s, COLORREF e) {
    // Linear search over bands whose edges come from MulDiv rounding; with W 100 and N 3 the edges
    // are MulDiv(1,100,3)=33 and MulDiv(2,100,3)=67.
    for (int i = 0; i < count; ++i) {
        if (MulDiv(i, width, count) <= x && x < MulDiv(i + 1, width, count)) {
            // With one band the divisor N - 1 would be zero, so the single band is the start
            // colour.
            if (count == 1) return s;
            // Band i lies i/(N-1) of the way from start to end. MulDiv rounds halves away from
            // zero, so black to white gives 0 + MulDiv(1,255,2) = 128 and white to black gives 255
            // + MulDiv(1,-255,2) = 127.
            auto channel = [&](int sc, int ec) { return sc + MulDiv(i, ec - sc, count - 1); };
            return RGB(channel(GetRValue(s), GetRValue(e)), channel(GetGValue(s), GetGValue(e)),
                       channel(GetBValue(s), GetBValue(e)));
        }
    }
    // Only reached for x outside [0, width), where no band applies; the marker then shows up as a
    // mismatch.
    return kMarker;
}

// Column x, top to bottom, in one colour.
::testing::AssertionResult ColumnIs(const DibSurface& dib, int x, COLORREF colour) {
    // Stops at the first differing row and reports its coordinates and both colours in hex.
    for (int y = 0; y < dib.Height(); ++y)
        if (dib.Pixel(x, y) != colour)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                 << Hex(dib.Pixel(x, y)) << ", not " << Hex(colour);
    return ::testing::AssertionSuccess();
}

// A banner on a shown window: several setters draw at once and need one.
class NetGradientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is the banner's parent; at 440x80 it leaves room around the 400x25 banner
        // placed at (8, 8).
        host = MakeComponent<THostWindow>(&root, 440, 80, clBtnFace);
        banner = MakeComponent<TNetGradient>(&root);
        banner->SetParent(host);
        banner->SetBounds(8, 8, 400, 25);
        // Update then Validate, so the first paint happens and no repaint stays pending; later
        // checks of pending repaints then see only what a setter asked for.
        host->Update();
        host->Validate();
    }
    DibSurface Paint() {
        // Starts from the marker so pixels the banner does not paint stay distinguishable.
        DibSurface dib(banner->Width(), banner->Height(), kMarker);
        banner->PaintTo(dib.Dc(), 0, 0);
        return dib;
    }
    // The picture without caption: bands only, by the band rule.
    DibSurface ExpectedBands(COLORREF s, COLORREF e) {
        DibSurface dib(banner->Width(), banner->Height(), kMarker);
        for (int x = 0; x < dib.Width(); ++x) {
            RECT column{x, 0, x + 1, dib.Height()};
            // One-pixel-wide fill per column using the banner's current NumberOfColors, so the
            // reference follows whatever the test has set.
            HBRUSH brush = CreateSolidBrush(ColumnColour(x, dib.Width(), banner->NumberOfColors(), s, e));
            FillRect(dib.Dc(), &column, brush);
            DeleteObject(brush);
        }
        return dib;
    }
    // Writes the caption over `dib` as the banner must: transparent, in the
    // banner's font and its colour, at (TextLeft, TextTop), cut at the banner.
    void AddCaption(DibSurface& dib, int x, int y) {
        HDC dc = dib.Dc();
        // SaveDC/RestoreDC undo the clip, font, text colour and background mode, so the surface
        // can be reused afterwards.
        const int saved = SaveDC(dc);
        // Clips to the banner rectangle at (x, y), matching how the banner cuts a caption that
        // runs past its edge.
        IntersectClipRect(dc, x, y, x + banner->Width(), y + banner->Height());
        SelectObject(dc, banner->Font().Handle());
        SetTextColor(dc, ColorToRGB(banner->Font().Color()));
        SetBkMode(dc, TRANSPARENT);
        const std::string text = banner->Caption();
        TextOutA(dc, x + banner->TextLeft(), y + banner->TextTop(), text.c_str(), static_cast<int>(text.size()));
        RestoreDC(dc, saved);
    }

    TComponent root{nullptr};
    THostWindow* host = nullptr;
    TNetGradient* banner = nullptr;
};

TEST_F(NetGradientTest, NewBannerDefaults) {
    // A separate banner with no bounds set, so the checks see construction defaults rather than
    // the fixture's SetBounds.
    TNetGradient* fresh = MakeComponent<TNetGradient>(&root);
    EXPECT_EQ(fresh->Width(), 400);
    EXPECT_EQ(fresh->Height(), 25);
    EXPECT_EQ(fresh->BeginColor(), clGray);
    EXPECT_EQ(fresh->EndColor(), clBtnFace);
    EXPECT_EQ(fresh->FillDirection(), fdLeftToRight);
    EXPECT_EQ(fresh->NumberOfColors(), 255);
    EXPECT_FALSE(fresh->AutoSize());
    EXPECT_EQ(fresh->Caption(), "TNetGradient");
    EXPECT_EQ(fresh->TextLeft(), 12);
    EXPECT_EQ(fresh->TextTop(), 5);
    EXPECT_EQ(fresh->Font().Style(), fsBold);
    EXPECT_FALSE(fresh->Opaque());

    // gray to the current button face in 255 bands, "TNetGradient" in bold at (12, 5)
    DibSurface expected = ExpectedBands(RGB(128, 128, 128), GetSysColor(COLOR_BTNFACE));
    AddCaption(expected, 0, 0);
    DibSurface actual(400, 25, kMarker);
    fresh->PaintTo(actual.Dc(), 0, 0);
    EXPECT_TRUE(SamePicture(actual, expected));
    EXPECT_TRUE(ColumnIs(actual, 0, RGB(128, 128, 128)));
    EXPECT_TRUE(ColumnIs(actual, 399, GetSysColor(COLOR_BTNFACE)));
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // No caption pixel lies left of TextLeft 12 or above TextTop 5, while some lie in the area
    // from (12, 5) on.
    EXPECT_EQ(actual.Count(text, 0, 0, 12, 25), 0);
    EXPECT_EQ(actual.Count(text, 0, 0, 400, 5), 0);
    EXPECT_GT(actual.Count(text, 12, 5, 400, 25), 0);
}

struct Span {
    int from, to;  // columns [from, to)
    COLORREF colour;
};

struct BandCase {
    const char* what;
    int width, count;
    TColor begin, end;
    TFillDirection direction;
    std::vector<Span> spans;
};

TEST_F(NetGradientTest, BandsAndColoursOfTheWorkedExamples) {
    // Each case lists column spans and the colour each span must hold. N 2 on 257 px meets at
    // MulDiv(1,257,2)=129, since 128.5 rounds up. In the per-channel case R goes 250 to 125, G
    // goes 0 to 100, and B goes 10 to 10 + MulDiv(1,1,2) = 11.
    const BandCase cases[] = {
        {"W 400, N 2", 400, 2, clBlack, clWhite, fdLeftToRight, {{0, 200, kBlack}, {200, 400, kWhite}}},
        {"W 100, N 3: edges 33 and 67, 127.5 goes to 128", 100, 3, clBlack, clWhite, fdLeftToRight,
         {{0, 33, kBlack}, {33, 67, RGB(128, 128, 128)}, {67, 100, kWhite}}},
        {"white to black: 255 - 128", 100, 3, clWhite, clBlack, fdLeftToRight,
         {{0, 33, kWhite}, {33, 67, RGB(127, 127, 127)}, {67, 100, kBlack}}},
        {"right to left starts from EndColor", 100, 3, clBlack, clWhite, fdRightToLeft,
         {{0, 33, kWhite}, {33, 67, RGB(127, 127, 127)}, {67, 100, kBlack}}},
        {"N 2 on 257 px meets at 129", 257, 2, clTeal, clWhite, fdLeftToRight, {{0, 129, kTeal}, {129, 257, kWhite}}},
        {"N 1 is BeginColor", 100, 1, clTeal, clWhite, fdLeftToRight, {{0, 100, kTeal}}},
        {"N 1 right to left is EndColor", 100, 1, clTeal, clWhite, fdRightToLeft, {{0, 100, kWhite}}},
        {"equal colours", 257, 48, clTeal, clTeal, fdLeftToRight, {{0, 257, kTeal}}},
        {"each channel on its own", 90, 3, static_cast<TColor>(RGB(250, 0, 10)), static_cast<TColor>(RGB(0, 200, 11)),
         fdLeftToRight, {{0, 30, RGB(250, 0, 10)}, {30, 60, RGB(125, 100, 11)}, {60, 90, RGB(0, 200, 11)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share the fixture banner, so each property is reset first; an empty caption leaves
        // pure bands.
        banner->SetCaption("");
        banner->SetFillDirection(fdLeftToRight);
        banner->SetBounds(8, 8, c.width, 25);
        banner->SetNumberOfColors(c.count);
        banner->SetBeginColor(c.begin);
        banner->SetEndColor(c.end);
        // Direction is set after the colours; right to left mirrors the left-to-right picture,
        // starting from EndColor.
        banner->SetFillDirection(c.direction);
        const DibSurface dib = Paint();
        for (const Span& s : c.spans)
            for (int x = s.from; x < s.to; ++x) ASSERT_TRUE(ColumnIs(dib, x, s.colour));
    }
}

TEST_F(NetGradientTest, WizardBannerOfFortyEightBands) {
    // clGray to clBtnFace in 48 bands on 257 px: band 0 is columns 0-4 in
    // gray, band 1 columns 5-10 with 128 + MulDiv(1, b - 128, 47).
    banner->SetCaption("");
    banner->SetBounds(8, 8, 257, 25);
    // Band 0 ends at MulDiv(1,257,48)=5 (from 5.35) and band 1 at MulDiv(2,257,48)=11 (from 10.7),
    // hence columns 0-4 and 5-10.
    banner->SetNumberOfColors(48);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const DibSurface dib = Paint();
    auto second = [](int b) { return 128 + MulDiv(1, b - 128, 47); };
    const COLORREF band1 = RGB(second(GetRValue(face)), second(GetGValue(face)), second(GetBValue(face)));
    for (int x = 0; x <= 4; ++x) EXPECT_TRUE(ColumnIs(dib, x, RGB(128, 128, 128)));
    for (int x = 5; x <= 10; ++x) EXPECT_TRUE(ColumnIs(dib, x, band1));
    // Column 11 already belongs to band 2, so it must differ from band 1.
    EXPECT_NE(dib.Pixel(11, 0), band1);
    EXPECT_TRUE(ColumnIs(dib, 256, face));
    EXPECT_TRUE(SamePicture(dib, ExpectedBands(RGB(128, 128, 128), face)));
}

// Changes the colour scheme of the whole Wine session for a moment: ctest
// runs it alone (see CMakeLists.txt).
TEST_F(NetGradientTest, SystemColourIsResolvedAtEachDraw) {
    banner->SetCaption("");
    banner->SetNumberOfColors(2);
    const COLORREF scheme = RGB(10, 200, 255);
    // If the scheme already had this colour, the override would prove nothing.
    ASSERT_NE(GetSysColor(COLOR_BTNFACE), scheme);
    DibSurface before = Paint();
    {
        // While the override lives, the right column must show the new face colour, so the banner
        // must read the system colour when it draws rather than keep an earlier value.
        SysColorOverride override(COLOR_BTNFACE, scheme);
        EXPECT_TRUE(ColumnIs(Paint(), 399, scheme));
    }
    // Once the override ends, the picture returns to the one painted before.
    EXPECT_TRUE(SamePicture(Paint(), before));
}

TEST_F(NetGradientTest, MoreBandsThanColumnsStillRunFromStartToEnd) {
    banner->SetCaption("");
    banner->SetBounds(8, 8, 10, 25);
    banner->SetNumberOfColors(255);
    banner->SetBeginColor(clBlack);
    banner->SetEndColor(clWhite);
    const DibSurface dib = Paint();
    EXPECT_TRUE(SamePicture(dib, ExpectedBands(kBlack, kWhite)));
    // Column 0 shows band 12 (MulDiv(13, 10, 255) is the first edge past
    // 0), column 9 band 242; the other bands are empty.
    EXPECT_TRUE(ColumnIs(dib, 0, RGB(12, 12, 12)));
    // Column 9 holds band 242, since MulDiv(242,10,255)=9 and MulDiv(243,10,255)=10; its colour
    // MulDiv(242,255,254) rounds 242.95 up to 243.
    EXPECT_TRUE(ColumnIs(dib, 9, RGB(243, 243, 243)));
    // Red rises strictly across columns, so each column shows a different band even though most
    // bands get no column.
    for (int x = 1; x < 10; ++x) EXPECT_GT(GetRValue(dib.Pixel(x, 0)), GetRValue(dib.Pixel(x - 1, 0)));
}

TEST_F(NetGradientTest, NumberOfColorsStaysWithinItsRange) {
    // A count of 0 is raised to 1, and 1000 is cut to 255.
    banner->SetNumberOfColors(0);
    EXPECT_EQ(banner->NumberOfColors(), 1);
    banner->SetNumberOfColors(1000);
    EXPECT_EQ(banner->NumberOfColors(), 255);
}

TEST_F(NetGradientTest, CaptionIsCutAtTheBanner) {
    banner->SetBounds(8, 8, 60, 25);
    banner->SetNumberOfColors(1);
    banner->SetBeginColor(clWhite);
    banner->SetTextLeft(30);
    banner->SetTextTop(12);
    banner->SetCaption("Extracting  Files");
    banner->Font().SetColor(clRed);

    DibSurface actual(120, 50, kMarker);
    // Painting at offset (20, 10) into a larger surface shows that nothing lands outside the
    // banner rectangle.
    banner->PaintTo(actual.Dc(), 20, 10);
    // The 120*50 - 60*25 = 4500 pixels outside the banner must keep the marker.
    EXPECT_EQ(actual.Count(kMarker, 0, 0, 120, 50), 120 * 50 - 60 * 25);
    // (50, 22) is the offset plus TextLeft and TextTop, and (80, 35) is the banner's far corner;
    // red must appear there, cut at the banner.
    EXPECT_GT(actual.Count(RGB(255, 0, 0), 50, 22, 80, 35), 0);

    DibSurface expected(120, 50, kMarker);
    RECT area{20, 10, 80, 35};
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(expected.Dc(), &area, white);
    DeleteObject(white);
    AddCaption(expected, 20, 10);
    EXPECT_TRUE(SamePicture(actual, expected));
}

TEST_F(NetGradientTest, SettersDrawAtOnceOrOnlyAskForARepaint) {
    // A font that differs from the banner's own, so SetFont makes a real change.
    TFont other;
    other.SetHeight(14);
    // Cases run in order against one banner and build on each other: the second Caption and the
    // second FillDirection repeat the value just set, and "its own Font" passes the banner's
    // current font.
    const struct {
        const char* what;
        std::function<void()> change;
        bool drawsNow, repaints;
    } cases[] = {
        {"Caption", [&] { banner->SetCaption("Destination"); }, true, false},
        {"equal Caption still draws", [&] { banner->SetCaption("Destination"); }, true, false},
        {"TextTop", [&] { banner->SetTextTop(6); }, true, false},
        {"TextLeft", [&] { banner->SetTextLeft(13); }, true, false},
        {"Font", [&] { banner->SetFont(other); }, true, false},
        {"its own Font", [&] { banner->SetFont(banner->Font()); }, false, false},
        {"BeginColor", [&] { banner->SetBeginColor(clNavy); }, true, true},
        {"EndColor", [&] { banner->SetEndColor(clSilver); }, true, true},
        {"FillDirection", [&] { banner->SetFillDirection(fdRightToLeft); }, true, true},
        {"equal FillDirection", [&] { banner->SetFillDirection(fdRightToLeft); }, false, false},
        {"NumberOfColors", [&] { banner->SetNumberOfColors(48); }, false, true},
        {"AutoSize", [&] { banner->SetAutoSize(true); }, false, true},
    };
    const RECT bounds = banner->BoundsRect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks the banner's area on the host before each change; a setter that draws at once must
        // cover it completely.
        host->Smear(bounds, kMarker);
        c.change();
        DibSurface shown(host->Width(), host->Height(), kMarker);
        host->CopyTo(shown.Dc());
        // The bottom-right corner: band colour when drawn, never caption.
        const COLORREF corner = shown.Pixel(bounds.right - 1, bounds.bottom - 1);
        if (c.drawsNow) {
            EXPECT_EQ(corner, Paint().Pixel(banner->Width() - 1, banner->Height() - 1));
            EXPECT_EQ(shown.Count(kMarker, bounds.left, bounds.top, bounds.right, bounds.bottom), 0);
        } else {
            EXPECT_EQ(corner, kMarker);
        }
        if (c.repaints) {
            // Band-changing setters leave exactly the banner's rectangle waiting for a repaint,
            // while caption, text position and font setters leave nothing waiting.
            EXPECT_TRUE(host->OnlyThisWaits(bounds));
        } else {
            EXPECT_TRUE(host->NothingToRepaint());
        }
        // Clears the pending repaint so the next case starts with nothing waiting.
        host->Validate();
    }
    EXPECT_EQ(banner->Font().Height(), 14);
    EXPECT_EQ(banner->Width(), 400);  // AutoSize left the size alone
    EXPECT_EQ(banner->Height(), 25);
}

TEST_F(NetGradientTest, AutoSizeChangesNothingVisible) {
    const DibSurface before = Paint();
    banner->SetAutoSize(true);
    EXPECT_TRUE(SamePicture(Paint(), before));
}

TEST_F(NetGradientTest, AHiddenBannerDrawsNothingOnItsParent) {
    // Hidden first, then Update, so the host holds no pending paint from the banner.
    banner->SetVisible(false);
    host->Update();
    const RECT bounds = banner->BoundsRect();
    host->Smear(bounds, kMarker);
    banner->SetCaption("Destination");
    banner->SetBeginColor(clRed);
    DibSurface shown(host->Width(), host->Height());
    host->CopyTo(shown.Dc());
    // Neither the caption setter nor the colour setter reaches the parent while the banner is
    // hidden.
    EXPECT_TRUE(shown.AllOf(kMarker, bounds.left, bounds.top, bounds.right, bounds.bottom));
}

// Run by tools/wine-run-low-colour on an 8-bit screen (see CMakeLists.txt):
// there a gradient cannot show its colours, which is why the wizard falls
// back to one band; that one band must come out as a clean solid colour.
TEST_F(NetGradientTest, LowColourScreenShowsOneSolidBand) {
    HDC screen = GetDC(nullptr);
    // Bits per pixel of the screen; the test only means something below 16.
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    ASSERT_LT(depth, 16) << "not a low-colour screen";

    banner->SetCaption("");
    banner->SetNumberOfColors(1);
    host->Update();
    DibSurface shown(host->Width(), host->Height(), kMarker);
    host->CopyTo(shown.Dc());
    const RECT b = banner->BoundsRect();
    // The start colour clGray, shown through a paletted screen, must fill the whole banner
    // rectangle.
    EXPECT_TRUE(shown.AllOf(RGB(128, 128, 128), b.left, b.top, b.right, b.bottom));
}

TEST(NetGradientWithoutParent, DrawingAtOnceFailsWithTheControlsName) {
    // No host window: the banner has an owner but is never given a parent.
    TComponent root(nullptr);
    TNetGradient* banner = MakeComponent<TNetGradient>(&root);
    banner->Name = "NetGradient1";
    const std::function<void()> drawsNow[] = {
        [&] { banner->SetCaption("Destination"); },
        [&] { banner->SetBeginColor(clRed); },
        [&] { banner->SetTextLeft(3); },
    };
    for (const auto& change : drawsNow) {
        try {
            change();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // Each setter that draws at once throws, and the message carries the component's Name.
            EXPECT_STREQ(e.what(), "Control 'NetGradient1' has no parent window");
        }
    }
    // Only a repaint request: harmless without a parent.
    EXPECT_NO_THROW(banner->SetNumberOfColors(1));
    // SetNumberOfColors and SetAutoSize only request a repaint, so they must not throw.
    EXPECT_NO_THROW(banner->SetAutoSize(true));
}

}  // namespace
