// caption_demo: a sizeable form with the caption bar, for the end-to-end
// tests that drive the bar with a real mouse (not part of the product).
//
//   caption_demo <log> [nomax]
//
// The form "Caption Demo" offers minimise and maximise. With "nomax" the
// form lacks maximise while its window keeps the maximise style, so that
// the system's own double click on a caption would maximise it. Written to
// <log>, one line each, flushed at once:
//   ready <double-click time>
//   nc <msg hex> <hit-test> <tick>       every non-client mouse press and
//                                        release, before the bar sees it
//   command <wParam hex>                 every WM_COMMAND, before the bar
//   min-position <x> <y>                 the placement's minimised position
//                                        after a left release on a
//                                        minimised window, once the bar
//                                        has handled it
// and what reaches the form below the bar:
//   syscommand <wParam hex> <x> <y>      every WM_SYSCOMMAND (then handled)
//   size <type>                          WM_SIZE (0 normal, 1 minimised,
//                                        2 maximised)
//   menu <left> <top> <right> <bottom>   a popup menu window opened (its
//                                        first idle moment), followed by
//   entries <restore> <move> <size> <minimize> <maximize> <close> default <id hex>
//                                        each E (enabled) or G (greyed)
//   item <id hex> <left> <top> <right> <bottom>  where its Size and Close
//                                        entries are
//   menu-closed                          the menu loop ended
#include "VegaCaption.h"
#include "win32/Application.h"
#include "win32/Form.h"
#include "win32/WindowSubclass.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

class TDemoForm : public TForm {
public:
    TDemoForm(TComponent* owner, std::FILE* log, bool maximise) : TForm(owner), log_(log) {
        ReadLayout([&] {
            SetBorderStyle(bsSizeable);
            SetBorderIcons(maximise ? biSystemMenu | biMinimize | biMaximize : biSystemMenu | biMinimize);
            SetCaption("Caption Demo");
            SetBounds(200, 150, 360, 220);
            Place<TVegaCaption>("VegaCaption1", nullptr, [](TVegaCaption& c) { c.SetAutoDisable(false); });
        });
        HWND window = Handle();
        if (!maximise) SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_MAXIMIZEBOX);
        spy_ = std::make_unique<WindowSubclass>(window, TWndMethod([this](TMessage& m) { Spy(m); }));
        Log("ready %u", GetDoubleClickTime());
    }

    void WndProc(TMessage& m) override {
        switch (m.Msg) {
        case WM_SYSCOMMAND:
            Log("syscommand %04X %d %d", static_cast<unsigned>(m.WParam), static_cast<short>(LOWORD(m.LParam)),
                static_cast<short>(HIWORD(m.LParam)));
            break;
        case WM_ENTERIDLE:
            if (m.WParam == MSGF_MENU && !menuSeen_) {
                menuSeen_ = true;
                LogMenu(reinterpret_cast<HWND>(m.LParam));
            }
            break;
        case WM_SIZE:
            Log("size %u", static_cast<unsigned>(m.WParam));
            break;
        case WM_EXITMENULOOP:
            menuSeen_ = false;
            Log("menu-closed");
            break;
        default:
            break;
        }
        TForm::WndProc(m);
    }

private:
    template <class... Args>
    void Log(const char* format, Args... args) {
        std::fprintf(log_, format, args...);
        std::fputc('\n', log_);
        std::fflush(log_);
    }

    void LogMenu(HWND menuWindow) {
        RECT r{};
        GetWindowRect(menuWindow, &r);
        Log("menu %ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
        HMENU menu = GetSystemMenu(Handle(), FALSE);
        std::string entries = "entries";
        for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
            entries += (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) ? " G" : " E";
        Log("%s default %04X", entries.c_str(), GetMenuDefaultItem(menu, FALSE, 0));
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if ((GetMenuItemID(menu, i) == SC_CLOSE || GetMenuItemID(menu, i) == SC_SIZE) &&
                GetMenuItemRect(nullptr, menu, i, &r))
                Log("item %04X %ld %ld %ld %ld", GetMenuItemID(menu, i), r.left, r.top, r.right, r.bottom);
    }

    void Spy(TMessage& m) {
        const bool press = m.Msg >= WM_NCLBUTTONDOWN && m.Msg <= WM_NCMBUTTONDBLCLK;
        if (press) Log("nc %04X %u %lu", m.Msg, static_cast<unsigned>(m.WParam), GetTickCount());
        if (m.Msg == WM_COMMAND) Log("command %04X", static_cast<unsigned>(m.WParam));
        const bool iconicRelease = m.Msg == WM_LBUTTONUP && IsIconic(Handle());
        spy_->CallPrevious(m);
        if (iconicRelease) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            GetWindowPlacement(Handle(), &placement);
            Log("min-position %ld %ld", placement.ptMinPosition.x, placement.ptMinPosition.y);
        }
    }

    std::FILE* log_;
    bool menuSeen_ = false;
    // Above the bar's own procedure: sees what the bar is given.
    std::unique_ptr<WindowSubclass> spy_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    LogFile log(std::fopen(__argv[1], "w"));
    if (!log) return 2;
    const bool maximise = !(__argc > 2 && std::strcmp(__argv[2], "nomax") == 0);
    TApplication application;
    application.Initialize();
    auto* form = application.CreateForm<TDemoForm>(log.get(), maximise);
    if (!form) return 1;
    application.Run();
    return 0;
}
