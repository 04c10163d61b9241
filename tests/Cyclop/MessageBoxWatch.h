// Finds the system message box that a process shows, reads what it shows and
// closes it, as a user would with its OK button. Works across threads and,
// except for the icon, across processes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ShownBox {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;  // visible buttons, left to right as created
    HICON icon = nullptr;              // only meaningful inside the showing process
};

inline std::string WindowText(HWND w) {
    char buf[1024] = {};
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

inline std::string ClassOf(HWND w) {
    char buf[256] = {};
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

struct WindowSearch {
    DWORD pid;
    const char* className;  // null: any class
    HWND found;
};

// Enumeration callbacks must be stdcall, which a lambda is not on i686.
inline BOOL CALLBACK MatchVisibleWindow(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<WindowSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != s->pid || !IsWindowVisible(w)) return TRUE;
    if (s->className && ClassOf(w) != s->className) return TRUE;
    s->found = w;
    return FALSE;
}

// A visible top-level window of process `pid` (of class `className`, if
// given), or null.
inline HWND FindVisibleWindow(DWORD pid, const char* className = nullptr) {
    WindowSearch search{pid, className, nullptr};
    EnumWindows(MatchVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first dialog-class top-level window of process `pid`, described, or a
// ShownBox with no window.
inline ShownBox FindMessageBox(DWORD pid) {
    ShownBox box;
    box.window = FindVisibleWindow(pid, "#32770");
    if (!box.window) return box;
    box.caption = WindowText(box.window);
    for (HWND c = GetWindow(box.window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        std::string cls = ClassOf(c);
        LONG style = GetWindowLongA(c, GWL_STYLE);
        if (cls == "Button") {
            box.buttons.push_back(WindowText(c));
        } else if (cls == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            box.icon = reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0));
        } else if (cls == "Static") {
            box.text = WindowText(c);
        }
    }
    return box;
}

inline void PressOk(const ShownBox& box) {
    PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Polls for a box of `pid` for up to `ms` milliseconds.
inline ShownBox WaitForMessageBox(DWORD pid, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        ShownBox box = FindMessageBox(pid);
        if (box.window || GetTickCount() - start > ms) return box;
        Sleep(20);
    }
}
