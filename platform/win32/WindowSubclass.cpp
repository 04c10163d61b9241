/*
 * Keeps a stack of subclass objects per window: a window property names the topmost, and each
 * object's below_ links to the one it covered. The shared Proc is the installed window procedure
 * and hands each message to the top object's handler. CallPrevious moves one object down, or to
 * the saved foreign procedure at the bottom. Construction pushes onto the stack, and destruction
 * unlinks from any position.
 */
#include "win32/WindowSubclass.h"

#include "Exception.h"
#include "win32/Application.h"
#include "win32/Win32Error.h"

namespace {
const char kTopProperty[] = "WindowSubclass.Top";
}

WindowSubclass* WindowSubclass::Top(HWND window) {
    return static_cast<WindowSubclass*>(GetPropA(window, kTopProperty));
}

WindowSubclass::WindowSubclass(HWND window, TWndMethod handler) : window_(window), handler_(std::move(handler)) {
    if (!IsWindow(window)) throw Exception("Cannot subclass a window that does not exist");
    WindowSubclass* top = Top(window);
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
    // Ours lower in the chain behind a foreign procedure: the property could
    // no longer tell the two of ours apart.
    if (top && current != &WindowSubclass::Proc)
        throw Exception("Cannot subclass a window twice around a foreign procedure");
    if (!SetPropA(window, kTopProperty, this)) throw Win32Error("SetProp");
    below_ = top;
    // SetWindowLongPtr returns 0 both on failure and when the previous value was 0, so the last
    // error is cleared first to tell the two apart.
    SetLastError(0);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowSubclass::Proc)));
    if (!previous_ && GetLastError()) {
        const DWORD error = GetLastError();
        // On failure the property is put back as it was, and the error code is kept for the
        // exception.
        if (top)
            SetPropA(window, kTopProperty, top);
        else
            RemovePropA(window, kTopProperty);
        SetLastError(error);
        throw Win32Error("SetWindowLongPtr");
    }
    attached_ = true;
}

WindowSubclass::~WindowSubclass() {
    if (!attached_) return;
    WindowSubclass* top = Top(window_);
    // The topmost is removed by putting back the procedure and the property it replaced.
    if (top == this) {
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        if (below_)
            SetPropA(window_, kTopProperty, below_);
        else
            RemovePropA(window_, kTopProperty);
        return;
    }
    // A later subclass of ours passes on to this one: let it pass on to
    // what this one found instead.
    for (WindowSubclass* s = top; s; s = s->below_)
        if (s->below_ == this) {
            // The one above this takes over this one's links: with C above B above A, removing B
            // leaves C leading to A and to B's previous_.
            s->below_ = below_;
            s->previous_ = previous_;
            break;
        }
}

void WindowSubclass::CallPrevious(TMessage& m) {
    // A lower subclass of ours is called directly, not through the window procedure.
    if (below_)
        below_->Dispatch(m);
    else
        m.Result = CallWindowProcA(previous_, window_, m.Msg, m.WParam, m.LParam);
}

void WindowSubclass::Dispatch(TMessage& m) {
    try {
        handler_(m);
    } catch (const std::exception& e) {
        ShowUnhandledException(e);
    }
}

LRESULT CALLBACK WindowSubclass::Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowSubclass* top = Top(window);
    if (!top) return DefWindowProcA(window, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    top->Dispatch(message);
    // Once the handlers have seen WM_NCDESTROY, every object on the window is detached, so their
    // destructors touch nothing.
    if (msg == WM_NCDESTROY) {
        // The window is gone: nothing is left to put back.
        for (WindowSubclass* s = Top(window); s; s = s->below_) s->attached_ = false;
        RemovePropA(window, kTopProperty);
    }
    return message.Result;
}
