// uiprobe: reads the state of another program's windows for the end-to-end
// tests, which drive that program from outside with real X input. Prints
// JSON on stdout; all rectangles are in screen coordinates, which are also
// the X root window's coordinates for Wine's unmanaged windows.
//
//   uiprobe windows            every visible top-level window
//   uiprobe window <caption>   one top-level window by exact caption, with
//                              its client area, focus and every control
//   uiprobe colour <index>     GetSysColor(index) as [red, green, blue], the
//                              colour the session's programs draw with now
//   uiprobe sync <caption>     returns once the window's thread has handled
//                              a sent WM_NULL, that is, the input and
//                              messages that reached it before; prints true
//   uiprobe metric <index>     GetSystemMetrics(index)
//   uiprobe popup <x> <y> <ms> shows a small window at (x, y) that takes the
//                              focus, for <ms> milliseconds
// Exit code 0 when the window was found, 1 when not, 2 on bad usage.
#include "Json.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Text(HWND window) {
    // WM_GETTEXT reaches controls of another process, GetWindowText does not.
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Rect(const RECT& r) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "[%ld, %ld, %ld, %ld]", r.left, r.top, r.right, r.bottom);
    return buffer;
}

std::string Handle(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

std::string Bool(bool b) { return b ? "true" : "false"; }

struct Walk {
    std::string out;
    HWND focus;
    bool first = true;
};

BOOL CALLBACK Control(HWND window, LPARAM context) {
    auto& walk = *reinterpret_cast<Walk*>(context);
    RECT r;
    GetWindowRect(window, &r);
    const std::string cls = ClassOf(window);
    std::string entry = "{\"hwnd\": " + Handle(window) + ", \"parent\": " + Handle(GetParent(window)) +
                        ", \"class\": " + Json(cls) + ", \"id\": " + std::to_string(GetDlgCtrlID(window)) +
                        ", \"text\": " + Json(Text(window)) + ", \"rect\": " + Rect(r) +
                        ", \"visible\": " + Bool(IsWindowVisible(window)) +
                        ", \"enabled\": " + Bool(IsWindowEnabled(window)) +
                        ", \"focused\": " + Bool(window == walk.focus) +
                        ", \"style\": " + std::to_string(GetWindowLongA(window, GWL_STYLE));
    if (cls == "Button")
        entry += ", \"checked\": " + Bool(SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED);
    entry += "}";
    walk.out += (walk.first ? "" : ",\n  ") + entry;
    walk.first = false;
    return TRUE;
}

BOOL CALLBACK TopLevel(HWND window, LPARAM context) {
    auto& out = *reinterpret_cast<std::string*>(context);
    if (!IsWindowVisible(window)) return TRUE;
    RECT r;
    GetWindowRect(window, &r);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    out += std::string(out.size() > 1 ? ",\n " : "") + "{\"hwnd\": " + Handle(window) +
           ", \"class\": " + Json(ClassOf(window)) + ", \"text\": " + Json(Text(window)) +
           ", \"rect\": " + Rect(r) + ", \"pid\": " + std::to_string(pid) + "}";
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "windows" && argc == 2) {
        std::string out = "[";
        EnumWindows(&TopLevel, reinterpret_cast<LPARAM>(&out));
        std::printf("%s]\n", out.c_str());
        return 0;
    }
    if (command == "colour" && argc == 3) {
        const COLORREF c = GetSysColor(std::atoi(argv[2]));
        std::printf("[%d, %d, %d]\n", GetRValue(c), GetGValue(c), GetBValue(c));
        return 0;
    }
    if (command == "popup" && argc == 5) {
        // A small window of its own that takes the focus from whatever had
        // it, kept for the given time (or until closed).
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "UiProbePopup";
        RegisterClassA(&wc);
        HWND popup = CreateWindowExA(0, wc.lpszClassName, "uiprobe popup", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                     std::atoi(argv[2]), std::atoi(argv[3]), 120, 60, nullptr, nullptr,
                                     wc.hInstance, nullptr);
        if (!popup) return 1;
        SetForegroundWindow(popup);
        const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(argv[4]));
        while (IsWindow(popup) && static_cast<LONG>(end - GetTickCount()) > 0) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        }
        return 0;
    }
    if (command == "metric" && argc == 3) {
        std::printf("%d\n", GetSystemMetrics(std::atoi(argv[2])));
        return 0;
    }
    if ((command != "window" && command != "sync") || argc != 3) {
        std::fprintf(stderr,
                     "usage: uiprobe windows | uiprobe window <caption> | uiprobe colour <index> | "
                     "uiprobe sync <caption> | uiprobe metric <index> | uiprobe popup <x> <y> <ms>\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[2]);
    if (!window) return 1;
    if (command == "sync") {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result)) return 1;
        std::printf("true\n");
        return 0;
    }

    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui);
    RECT r, client;
    GetWindowRect(window, &r);
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);

    Walk walk;
    walk.focus = gui.hwndFocus;
    EnumChildWindows(window, &Control, reinterpret_cast<LPARAM>(&walk));
    std::printf("{\"hwnd\": %s, \"class\": %s, \"text\": %s, \"rect\": %s, \"client\": %s, "
                "\"visible\": %s, \"enabled\": %s, \"active\": %s, \"focus\": %s,\n \"controls\": [\n  %s]}\n",
                Handle(window).c_str(), Json(ClassOf(window)).c_str(), Json(Text(window)).c_str(),
                Rect(r).c_str(), Rect(client).c_str(), Bool(IsWindowVisible(window)).c_str(),
                Bool(IsWindowEnabled(window)).c_str(), Bool(gui.hwndActive == window).c_str(),
                Handle(gui.hwndFocus).c_str(), walk.out.c_str());
    return 0;
}
