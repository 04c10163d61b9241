/*
 * Tests the gauge control: its defaults, pixel-exact pictures, painting kept to its own rectangle,
 * use of its font and of the system colours, how setters clamp Min, Max and Position, and which
 * changes ask the host window for a repaint. Picture tests paint into a DibSurface and compare it
 * with a reference drawn from plain GDI calls by DrawExpected. Window tests put the gauge on a
 * THostWindow, validate it, make one change and then ask the host what is waiting to be repainted.
 * A setter must only invalidate the gauge's rectangle, and only when the painted picture would
 * differ.
 */
#include "MyGauge.h"

#include "DibSurface.h"
#include "HostWindow.h"
#include "SysColorOverride.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Surfaces are prefilled with this colour, so any pixel that still has it afterwards was never
// painted.
const COLORREF kMarker = RGB(0xFF, 0x00, 0xFF);

// Read on every call, so expected colours follow the colour scheme in force when the test runs.
COLORREF Window() { return GetSysColor(COLOR_WINDOW); }

// The picture the gauge must show, drawn from GDI primitives with the bar
// length and the text given by the test case.
void DrawExpected(DibSurface& dib, int width, int height, bool vertical, int bar, COLORREF barColor,
                  const std::string& text, TFont& font) {
    HDC dc = dib.Dc();
    RECT r{0, 0, width, height};
    HBRUSH window = CreateSolidBrush(Window());
    FillRect(dc, &r, window);
    DeleteObject(window);
    // BF_ADJUST shrinks r by the two-pixel sunken frame, so a 273-pixel-wide gauge has a 269-pixel
    // inner extent for the bar.
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // A vertical bar grows up from the inner bottom edge; a horizontal bar grows right from the
    // inner left edge.
    if (vertical)
        r.top = r.bottom - bar;
    else
        r.right = r.left + bar;
    // A bar of 0 leaves the inner area window-coloured, as in the empty-range case and the gauge
    // smaller than its frame.
    if (bar > 0) {
        HBRUSH brush = CreateSolidBrush(barColor);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    if (!text.empty()) {
        HGDIOBJ old = SelectObject(dc, font.Handle());
        // The text colour comes from the font; the test sets clRed on both this font and the
        // gauge's font, so the text pixels match.
        SetTextColor(dc, ColorToRGB(font.Color()));
        SetBkMode(dc, TRANSPARENT);
        // The text is centred on the whole control rectangle, not on the inner one.
        RECT all{0, 0, width, height};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &all, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        SelectObject(dc, old);
    }
}

// Each test gets a fresh gauge created with root as its owner.
class MyGaugeTest : public ::testing::Test {
protected:
    TComponent root{nullptr};
    TMyGauge* gauge = MakeComponent<TMyGauge>(&root);
};

TEST_F(MyGaugeTest, NewGaugeDefaults) {
    EXPECT_EQ(gauge->Width(), 140);
    EXPECT_EQ(gauge->Height(), 30);
    EXPECT_FALSE(gauge->Vertical());
    EXPECT_TRUE(gauge->ShowText());
    EXPECT_EQ(gauge->Min(), 0);
    EXPECT_EQ(gauge->Max(), 100);
    EXPECT_EQ(gauge->Position(), 0);
    EXPECT_EQ(gauge->Percent(), 0);
    EXPECT_EQ(gauge->Color(), clBlue);
    EXPECT_TRUE(gauge->Opaque());
    EXPECT_FALSE(gauge->MouseInput());
}

struct PictureCase {
    const char* name;
    int width, height;
    bool vertical, showText;
    int min, max, position;
    int bar;           // expected bar length in pixels
    const char* text;  // expected text, empty for none
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

// The worked examples and edge cases; bar lengths worked out by hand from
// the inner extent (size less the two-pixel frame on each side).
const PictureCase kPictures[] = {
    {"new gauge", 140, 30, false, true, 0, 100, 0, 0, "0 %"},
    {"half of 273 px: 134.5 goes to 134", 273, 20, false, true, 0, 100, 50, 134, "50 %"},
    {"byte counts beyond 32-bit products", 273, 20, false, true, 0, 20000000, 10000000, 134, "50 %"},
    {"full", 273, 20, false, true, 0, 100, 100, 269, "100 %"},
    {"tie 12.5 % shows 12", 273, 20, false, true, 0, 8, 1, 34, "12 %"},
    {"tie 37.5 % shows 38", 273, 20, false, true, 0, 8, 3, 101, "38 %"},
    {"large file in proportion", 273, 20, false, true, 0, 50000000, 12345678, 66, "25 %"},
    {"empty range", 273, 20, false, true, 5, 5, 5, 0, "0 %"},
    {"negative range", 273, 20, false, true, -300, -100, -200, 134, "50 %"},
    {"vertical rises from the bottom", 60, 104, true, true, 0, 100, 25, 25, "25 %"},
    {"vertical full", 60, 104, true, true, 0, 100, 100, 100, "100 %"},
    {"no text, bar unchanged", 273, 20, false, false, 0, 100, 50, 134, ""},
    {"smaller than its frame", 3, 3, false, false, 0, 100, 100, 0, ""},
};

class MyGaugePicture : public MyGaugeTest, public ::testing::WithParamInterface<PictureCase> {};

// Worked examples from the table: 269 × 3/8 = 100.875 gives 101; 269/8 = 33.625 gives 34; 269 ×
// 12345678 / 50000000 ≈ 66.4 gives 66, at about 24.7 %, shown as 25.
TEST_P(MyGaugePicture, MatchesItsDrawingRules) {
    const PictureCase& c = GetParam();
    gauge->SetBounds(0, 0, c.width, c.height);
    gauge->SetVertical(c.vertical);
    gauge->SetShowText(c.showText);
    gauge->SetMin(c.min);
    gauge->SetMax(c.max);
    gauge->SetPosition(c.position);
    gauge->Font().SetColor(clRed);
    gauge->SetColor(clLime);

    // Both surfaces start from the same marker fill, so any pixel left unpainted would have to
    // match as well.
    DibSurface actual(c.width, c.height, kMarker);
    gauge->PaintTo(actual.Dc(), 0, 0);
    DibSurface expected(c.width, c.height, kMarker);
    TFont font;
    font.SetColor(clRed);
    // Lime given as RGB, the colour the gauge was set to through clLime.
    DrawExpected(expected, c.width, c.height, c.vertical, c.bar, RGB(0, 255, 0), c.text, font);
    EXPECT_TRUE(SamePicture(actual, expected));

    // The same facts without the reference drawing: where the bar ends, and
    // whether any text-coloured pixel is there at all.
    if (c.width > 4 && c.height > 4) {
        const COLORREF lime = RGB(0, 255, 0), red = RGB(255, 0, 0);
        // The first inner row (column when vertical) lies clear of the text.
        const int extent = c.vertical ? c.height - 4 : c.width - 4;
        for (int i = 0; i < extent; ++i) {
            // For a vertical gauge i counts rows from the top, so the bar covers the last c.bar
            // rows; with extent 100 and bar 25 these are i = 75 to 99.
            const COLORREF expected = (c.vertical ? extent - 1 - i : i) < c.bar ? lime : Window();
            // The offset of 2 skips the frame.
            const COLORREF pixel = c.vertical ? actual.Pixel(2, 2 + i) : actual.Pixel(2 + i, 2);
            ASSERT_EQ(pixel, expected) << "inner pixel " << i;
        }
        // Counted inside the frame only; red can come only from text, because the bar is lime and
        // the background is the window colour.
        const int textPixels = actual.Count(red, 2, 2, c.width - 2, c.height - 2);
        EXPECT_EQ(textPixels > 0, c.showText);
    }
    if (c.showText) {
        // stoi reads the leading number of the expected text, such as 50 from "50 %".
        EXPECT_EQ(gauge->Percent(), std::stoi(c.text));
    }
}

// gtest test names accept only letters, digits and underscores, so everything else in the case
// name is dropped.
INSTANTIATE_TEST_SUITE_P(Cases, MyGaugePicture, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             std::string name;
                             // The cast keeps isalnum's argument non-negative for bytes above 127.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(MyGaugeTest, PaintsEveryPixelOfItsRectangleAndNothingElse) {
    gauge->SetPosition(40);
    DibSurface surface(200, 60, kMarker);
    gauge->PaintTo(surface.Dc(), 30, 10);
    // Placed at (30,10), the 140x30 gauge covers up to (170,40), and no marker pixel may remain
    // inside it.
    EXPECT_EQ(surface.Count(kMarker, 30, 10, 170, 40), 0);
    // Exactly 200*60 - 140*30 = 7800 marker pixels must survive, so nothing was drawn outside the
    // gauge.
    EXPECT_EQ(surface.Count(kMarker, 0, 0, 200, 60), 200 * 60 - 140 * 30);
}

TEST_F(MyGaugeTest, TextUsesTheGaugeFont) {
    // A bigger bold face must change the text's pixels, with nothing else.
    DibSurface plain(140, 30);
    gauge->PaintTo(plain.Dc(), 0, 0);
    gauge->Font().SetHeight(16);
    gauge->Font().SetStyle(fsBold);
    DibSurface bold(140, 30);
    gauge->PaintTo(bold.Dc(), 0, 0);
    // Text pixels are counted in the window-text colour, the colour the gauge's text shows with
    // its default font.
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // Larger bold glyphs must cover more pixels.
    EXPECT_GT(bold.Count(text, 2, 2, 138, 28), plain.Count(text, 2, 2, 138, 28));
}

// Changes the colour scheme of the whole Wine session for a moment: ctest
// runs it alone (see CMakeLists.txt).
TEST_F(MyGaugeTest, SystemColoursAreResolvedAtEachPaint) {
    gauge->SetPosition(10);
    DibSurface first(140, 30);
    gauge->PaintTo(first.Dc(), 0, 0);
    // Counted before the override; the same glyphs must then show in the new text colour.
    const int textPixels = first.Count(GetSysColor(COLOR_WINDOWTEXT), 2, 2, 138, 28);
    const COLORREF text = RGB(200, 30, 40), window = RGB(20, 220, 90);
    SysColorOverride textScheme(COLOR_WINDOWTEXT, text);
    SysColorOverride windowScheme(COLOR_WINDOW, window);
    DibSurface second(140, 30);
    gauge->PaintTo(second.Dc(), 0, 0);
    EXPECT_GT(textPixels, 0);
    EXPECT_EQ(second.Count(text, 2, 2, 138, 28), textPixels);
    // At position 10 the bar covers about 14 of the 136 inner columns, so the last inner column on
    // the first row shows the background.
    EXPECT_EQ(second.Pixel(137, 2), window);
}

struct ClampCase {
    const char* what;
    std::function<void(TMyGauge&)> change;
    int min, max, position, percent;
};

TEST_F(MyGaugeTest, SettersKeepPositionWithinTheRange) {
    const ClampCase cases[] = {
        {"Max below Min lowers Min and Position", [](TMyGauge& g) { g.SetMax(-5); }, -5, -5, -5, 0},
        {"Min above Max raises Max and Position", [](TMyGauge& g) { g.SetMin(200); }, 200, 200, 200, 0},
        {"Min above Position raises Position", [](TMyGauge& g) { g.SetMin(60); }, 60, 100, 60, 0},
        {"Position above Max stores Max", [](TMyGauge& g) { g.SetPosition(150); }, 0, 100, 100, 100},
        {"Position below Min stores Min", [](TMyGauge& g) { g.SetPosition(-3); }, 0, 100, 0, 0},
        {"Max below Position fills the bar", [](TMyGauge& g) { g.SetMax(40); }, 0, 40, 40, 100},
        {"Max down to Min shows 0 %", [](TMyGauge& g) { g.SetMax(0); }, 0, 0, 0, 0},
        {"raising Max leaves Position", [](TMyGauge& g) { g.SetMax(500); }, 0, 500, 50, 10},
        {"lowering Min leaves Position", [](TMyGauge& g) { g.SetMin(-100); }, -100, 100, 50, 75},
    };
    for (const auto& c : cases) {
        TComponent owner(nullptr);
        TMyGauge* g = MakeComponent<TMyGauge>(&owner);
        // Each case starts from Position 50 in the default range 0..100. For example, Max 500
        // gives 50/500 = 10 %, and Min -100 gives 150/200 = 75 %.
        g->SetPosition(50);
        c.change(*g);
        EXPECT_EQ(g->Min(), c.min) << c.what;
        EXPECT_EQ(g->Max(), c.max) << c.what;
        EXPECT_EQ(g->Position(), c.position) << c.what;
        EXPECT_EQ(g->Percent(), c.percent) << c.what;
    }
}

class MyGaugeOnWindow : public ::testing::Test {
protected:
    // Update paints the host once and Validate clears what is left, so each test starts with
    // nothing waiting for a repaint.
    void SetUp() override {
        host = MakeComponent<THostWindow>(&root, 320, 200, clBtnFace);
        gauge = MakeComponent<TMyGauge>(&root);
        gauge->SetParent(host);
        gauge->SetBounds(16, 64, 273, 20);
        host->Update();
        host->Validate();
    }
    TComponent root{nullptr};
    THostWindow* host = nullptr;
    TMyGauge* gauge = nullptr;
};

TEST_F(MyGaugeOnWindow, ChangesInvalidateOnlyTheGaugeAndNeverDraw) {
    const RECT bounds = gauge->BoundsRect();
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"Position", [this] { gauge->SetPosition(50); }},
        {"Max", [this] { gauge->SetMax(70); }},
        {"Min", [this] { gauge->SetMin(10); }},
        {"ShowText", [this] { gauge->SetShowText(false); }},
        {"Vertical", [this] { gauge->SetVertical(true); }},
        {"Color", [this] { gauge->SetColor(clRed); }},
    };
    for (const auto& c : cases) {
        // Marks the gauge's area on the host, so a paint done at once inside the setter would
        // overwrite the marker.
        host->Smear(bounds, kMarker);
        c.change();
        EXPECT_TRUE(host->OnlyThisWaits(bounds)) << c.what;
        DibSurface shown(host->Width(), host->Height());
        host->CopyTo(shown.Dc());
        // The marker still in the first inner pixel shows that the setter only invalidated and did
        // not draw.
        EXPECT_EQ(shown.Pixel(bounds.left + 2, bounds.top + 2), kMarker) << c.what << " drew at once";
        // Clears the invalidation so the next case is judged on its own.
        host->Validate();
    }
}

TEST_F(MyGaugeOnWindow, ChangesThatLeaveThePictureAsItWasAskForNoRepaint) {
    gauge->SetMax(1000000);
    gauge->SetPosition(400000);  // bar 107.6 -> 108 px, 40 %
    host->Validate();
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"equal Position", [this] { gauge->SetPosition(400000); }},
        {"equal Min", [this] { gauge->SetMin(0); }},
        {"equal Max", [this] { gauge->SetMax(1000000); }},
        {"equal ShowText", [this] { gauge->SetShowText(true); }},
        {"equal Vertical", [this] { gauge->SetVertical(false); }},
        // 269 px over a million: a few hundred bytes move neither the bar
        // nor the percentage.
        {"Position within the same pixel and percent", [this] { gauge->SetPosition(400100); }},
        {"Max that keeps bar and percent", [this] { gauge->SetMax(1000010); }},
    };
    // 400100 gives 107.63 px and 40.01 %; Max 1000010 gives 107.599 px and 39.9996 %. Both still
    // round to 108 px and 40 %.
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(host->NothingToRepaint()) << c.what;
    }
    // The bar moves to 269 × 0.51 ≈ 137 px as well.
    gauge->SetPosition(510000);  // 51 %: the text changes
    EXPECT_TRUE(host->OnlyThisWaits(gauge->BoundsRect()));
}

TEST_F(MyGaugeOnWindow, TextAndBarEachCountOnTheirOwn) {
    // 14 px wide: an inner extent of 10, so 40 % and 44 % have the same bar.
    gauge->SetBounds(16, 64, 14, 20);
    gauge->SetPosition(40);
    host->Validate();
    gauge->SetPosition(44);
    EXPECT_TRUE(host->OnlyThisWaits(gauge->BoundsRect())) << "the text changed";
    gauge->SetShowText(false);
    host->Validate();
    gauge->SetPosition(40);
    EXPECT_TRUE(host->NothingToRepaint()) << "no text, same bar";
    // 46 % of 10 is 4.6, which rounds to 5, so the bar gains a pixel.
    gauge->SetPosition(46);
    EXPECT_TRUE(host->OnlyThisWaits(gauge->BoundsRect())) << "the bar changed";
}

// The skip decision against the picture itself: along a slow sweep a
// repaint is asked for exactly when the painted picture changes, so a bar
// extent worked out differently from Paint's shows up.
TEST_F(MyGaugeOnWindow, RepaintIsAskedExactlyWhenThePictureChanges) {
    const struct {
        const char* what;
        bool vertical, showText;
        int width, height;
    } cases[] = {
        {"horizontal", false, false, 30, 20},
        {"vertical", true, false, 20, 30},
        {"horizontal with text", false, true, 30, 20},
    };
    // Returned through a unique_ptr, so the last picture can be moved into before without a copy.
    auto paint = [this](int width, int height) {
        auto surface = std::make_unique<DibSurface>(width, height);
        gauge->PaintTo(surface->Dc(), 0, 0);
        return surface;
    };
    for (const auto& c : cases) {
        gauge->SetBounds(16, 64, c.width, c.height);
        gauge->SetVertical(c.vertical);
        gauge->SetShowText(c.showText);
        gauge->SetMax(500);
        gauge->SetPosition(0);
        auto before = paint(c.width, c.height);
        int repaints = 0;
        // Steps of 3 over a range of 500 cross pixel and percent boundaries at many positions.
        for (int position = 3; position <= 500; position += 3) {
            host->Validate();
            gauge->SetPosition(position);
            const bool asked = !host->NothingToRepaint();
            auto after = paint(c.width, c.height);
            const bool changed = !SamePicture(*after, *before);
            ASSERT_EQ(asked, changed) << c.what << ", position " << position;
            repaints += asked;
            before = std::move(after);
        }
        // Without this, a gauge that never changed its picture or asked for a repaint would pass.
        EXPECT_GT(repaints, 10) << c.what;
    }
}

TEST_F(MyGaugeOnWindow, RepaintShowsTheNewPosition) {
    gauge->SetPosition(100);
    host->Update();
    DibSurface shown(host->Width(), host->Height());
    host->CopyTo(shown.Dc());
    // At Position 100 the bar fills the inner area; the first inner row, columns 18 to 286, must
    // be the default blue.
    EXPECT_TRUE(shown.AllOf(RGB(0, 0, 255), 16 + 2, 64 + 2, 16 + 271, 64 + 3));
}

}  // namespace
