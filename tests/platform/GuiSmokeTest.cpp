// The drawing and windowing services the painted controls rely on, checked
// under the test display: GDI into a memory DC, and a real top-level window.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(GuiSmoke, PaintsIntoAMemoryDcAndReadsThePixelBack) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bitmap);

    RECT all{0, 0, 16, 16}, part{4, 4, 8, 8};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(mem, &all, white);
    FillRect(mem, &part, blue);
    EXPECT_EQ(GetPixel(mem, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 8, 8), RGB(255, 255, 255));  // right/bottom edges are exclusive

    SelectObject(mem, old);
    DeleteObject(blue);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

LRESULT CALLBACK SmokeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT r;
        GetClientRect(w, &r);
        FillRect(dc, &r, red);
        DeleteObject(red);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

TEST(GuiSmoke, OpensPaintsAndClosesATopLevelWindow) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SmokeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GuiSmokeWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "Smoke", WS_OVERLAPPEDWINDOW, 50, 50, 200, 150,
                             nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    UpdateWindow(w);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_TRUE(IsWindowVisible(w));

    // What reached the screen: the client area as the display holds it.
    HDC dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
    ReleaseDC(w, dc);

    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

}  // namespace
