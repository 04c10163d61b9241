// Answers one modal dialog (a message box, or any dialog of class #32770)
// that the test thread is about to open: a helper thread waits for a
// visible dialog with the given caption, records its message text and icon
// and presses the named button. Every wait is bounded, so a box that never
// comes or a button that is missing fails the test instead of hanging it.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

class DialogWatcher {
public:
    DialogWatcher(std::string caption, std::string button)
        : caption_(std::move(caption)), button_(std::move(button)), thread_([this] { Watch(); }) {}
    ~DialogWatcher() { Join(); }
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    // Waits for the helper; true when the dialog came and was answered.
    bool Answered() {
        Join();
        return answered_;
    }
    // The message text of a message box ("" when none came).
    std::string Text() {
        Join();
        return text_;
    }
    // True when the box showed the system's stop (error) icon.
    bool StopIcon() {
        Join();
        return stopIcon_;
    }

    static std::string WindowText(HWND window) {
        char buffer[2048] = {};
        SendMessageA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }

    // A visible dialog of this process with `caption`, waiting up to `ms`.
    static HWND WaitForDialog(const std::string& caption, int ms = 10000) {
        for (int waited = 0; waited <= ms; waited += 20) {
            HWND window = nullptr;
            while ((window = FindWindowExA(nullptr, window, "#32770", caption.c_str())))
                if (IsWindowVisible(window)) return window;
            Sleep(20);
        }
        return nullptr;
    }

private:
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

    void Watch() {
        HWND dialog = WaitForDialog(caption_);
        if (!dialog) return;
        HWND child = nullptr;
        HWND button = nullptr;
        while ((child = FindWindowExA(dialog, child, nullptr, nullptr))) {
            char cls[64] = {};
            GetClassNameA(child, cls, sizeof cls);
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            if (lstrcmpiA(cls, "Static") == 0) {
                if ((style & SS_TYPEMASK) == SS_ICON)
                    stopIcon_ = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)) ==
                                LoadIcon(nullptr, IDI_HAND);
                else if (text_.empty())
                    text_ = WindowText(child);
            } else if (lstrcmpiA(cls, "Button") == 0 && WindowText(child) == button_) {
                button = child;
            }
        }
        if (!button) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        PostMessageA(button, BM_CLICK, 0, 0);
        answered_ = true;
    }

    std::string caption_;
    std::string button_;
    std::string text_;
    bool stopIcon_ = false;
    bool answered_ = false;
    std::thread thread_;
};
