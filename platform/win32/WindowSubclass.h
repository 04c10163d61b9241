// A procedure put in front of a window's own for the life of the object
// (subclassing), with exactly the procedure it found put back at its end.
//
// Every message of the window reaches the handler first; the handler gives
// a message default processing with CallPrevious. The window procedure
// finds its object through a window property, not a global map. Several
// subclasses of ours may sit on one window and be removed in any order; a
// foreign procedure put on top of ours must go before ours does (ours puts
// back what it found, which drops whatever came later). When the window is
// destroyed first, the subclass lets go of it at WM_NCDESTROY and its end
// touches nothing. Exceptions never cross the window procedure: they go to
// the application's standard error box.
#pragma once

#include "win32/Message.h"

#include <windows.h>

class WindowSubclass {
public:
    WindowSubclass(HWND window, TWndMethod handler);
    ~WindowSubclass();
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

    HWND Window() const { return window_; }
    // False once the window has been destroyed.
    bool Attached() const { return attached_; }
    // The procedure that was in place when the subclass was installed.
    WNDPROC PreviousProc() const { return previous_; }

    // Default processing: the message goes to the procedure found.
    void CallPrevious(TMessage& message);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    static WindowSubclass* Top(HWND window);
    void Dispatch(TMessage& message);

    HWND window_;
    WNDPROC previous_ = nullptr;
    // The subclass of ours that `previous_` leads to, when it is one.
    WindowSubclass* below_ = nullptr;
    TWndMethod handler_;
    bool attached_ = false;
};
