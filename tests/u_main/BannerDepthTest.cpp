// The wizard's banners on the screen the program meets. The same program
// runs twice: on the test run's full-colour screen, where the banners keep
// their 48-band gradient, and through tools/wine-run-low-colour on an 8-bit
// screen, where start-up turns both into one solid colour. Each case first
// makes sure it got the screen it is about.
//
// The program lives in a folder of its own, its package folder: start-up
// reads the SETUP.INI and SETUP.DAT written beside it.
#include "InstallForm.h"
#include "win32/Application.h"
#include "win32/FileSystem.h"

#include "DibSurface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

int ScreenDepth() {
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return depth;
}

// The colour of column x of a banner from clGray to the button face in
// `count` bands: band i covers MulDiv(i, W, N) <= x < MulDiv(i + 1, W, N),
// each channel 128 + MulDiv(i, face - 128, N - 1).
COLORREF BandColour(int x, int width, int count) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < count; ++i) {
        if (MulDiv(i, width, count) <= x && x < MulDiv(i + 1, width, count)) {
            if (count == 1) return RGB(128, 128, 128);
            auto channel = [&](int f) { return 128 + MulDiv(i, f - 128, count - 1); };
            return RGB(channel(GetRValue(face)), channel(GetGValue(face)), channel(GetBValue(face)));
        }
    }
    return CLR_INVALID;
}

// The rows above the caption (TextTop 5) of a banner shown in `dib` at
// (left, top) hold nothing but the bands.
::testing::AssertionResult ShowsBands(const DibSurface& dib, int left, int top, int width, int count) {
    for (int y = top; y < top + 5; ++y)
        for (int x = 0; x < width; ++x)
            if (dib.Pixel(left + x, y) != BandColour(x, width, count))
                return ::testing::AssertionFailure() << "column " << x << ", row " << y - top << " is "
                                                     << Hex(dib.Pixel(left + x, y)) << ", not "
                                                     << Hex(BandColour(x, width, count)) << " of " << count
                                                     << " bands";
    return ::testing::AssertionSuccess();
}

struct BannerDepthTest : ::testing::Test {
    std::string folder = ProgramFolder();
    TApplication application;

    void SetUp() override {
        std::ofstream(folder + "SETUP.INI", std::ios::binary)
            << "[Setup]\r\nAppName=Depth\r\nAppVersion=1.0\r\nFolderName=Depth\r\nMainExe=Depth.exe\r\n";
        std::ofstream(folder + "SETUP.DAT", std::ios::binary) << "{\\rtf1 Notice.\\par}";
    }
    void TearDown() override {
        DeleteFileA((folder + "SETUP.INI").c_str());
        DeleteFileA((folder + "SETUP.DAT").c_str());
    }

    // Both banners, each as the screen shows it: NetGradient1 read back
    // from its page on screen, NetGradient2 (whose page would start the
    // installation) painted into memory. `count` bands expected on each.
    void ExpectBanners(int count) {
        TInstallForm* form = application.CreateForm<TInstallForm>();
        ASSERT_NE(form, nullptr);
        ASSERT_FALSE(application.Terminated());
        EXPECT_EQ(form->NetGradient1->NumberOfColors(), count);
        EXPECT_EQ(form->NetGradient2->NumberOfColors(), count);

        form->Show();
        SendMessageA(form->NextButton->Handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(form->Notebook1->PageIndex(), 1);
        TWinControl* page = form->Notebook1->Page(1);
        UpdateWindow(page->Handle());
        application.ProcessMessages();
        DibSurface shown(page->Width(), page->Height());
        HDC dc = GetDC(page->Handle());
        BitBlt(shown.Dc(), 0, 0, page->Width(), page->Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(page->Handle(), dc);
        const RECT b = form->NetGradient1->BoundsRect();
        EXPECT_TRUE(ShowsBands(shown, b.left, b.top, b.right - b.left, count)) << "NetGradient1 on screen";

        TNetGradient* banner = form->NetGradient2;
        DibSurface painted(banner->Width(), banner->Height());
        banner->PaintTo(painted.Dc(), 0, 0);
        EXPECT_TRUE(ShowsBands(painted, 0, 0, banner->Width(), count)) << "NetGradient2 painted";
    }
};

TEST_F(BannerDepthTest, FullColourScreenKeepsTheGradient) {
    ASSERT_GE(ScreenDepth(), 16) << "not a full-colour screen";
    ExpectBanners(48);
}

// Run by tools/wine-run-low-colour only (see CMakeLists.txt).
TEST_F(BannerDepthTest, LowColourScreenGivesOneColourBanners) {
    ASSERT_LT(ScreenDepth(), 16) << "not a low-colour screen";
    ExpectBanners(1);
}

}  // namespace
