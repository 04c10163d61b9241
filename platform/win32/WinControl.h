// A control with a window of its own. The window is made when the control
// has a parent whose window exists (or, for a top-level control, when
// Handle() is first asked for) and destroyed with the control. Every window
// a TWinControl makes, whether of our own class or a system class, is
// subclassed with one procedure that hands each message to the control's
// WindowProc hook; what the control does not handle goes on to the
// procedure the window had before (DefaultHandler). A window of our own
// class is bound to its object from WM_NCCREATE on, so the object sees its
// creation messages; a system-class window from the moment it exists.
// Exceptions never cross that procedure: they go to the application's
// standard error box.
//
// A windowed control is also the parent of other controls: it reflects
// WM_COMMAND and WM_NOTIFY of child windows back to the child's object,
// erases and paints its own client area (windows of our own class only),
// paints its window-less children on top, and routes mouse messages over a
// window-less child to that child (with the mouse captured for it from a
// press to the release).
#pragma once

#include "win32/Control.h"

#include <windows.h>

#include <string>
#include <vector>

class TGraphicControl;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window, made now if it does not exist yet.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    // The control that owns `window`, or nullptr.
    static TWinControl* FromHandle(HWND window);

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(index); }

    // Position among the parent's windowed children in keyboard order.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    // The windowed children in keyboard order.
    const std::vector<TWinControl*>& TabList() const { return tabList_; }

    virtual bool CanFocus() const;
    // Controls that use Enter themselves (multi-line text) keep it from the
    // form's default button.
    virtual bool WantReturns() const { return false; }
    void SetFocus();
    bool Focused() const;

    void Invalidate() override;
    // Paints whatever waits to be painted now.
    void Update();
    RECT ClientRect() const override;

    // The window-less child at a point of the client area (topmost first).
    TControl* ControlAtPos(POINT point, bool allowDisabled = false) const;
    // Hands a client-area mouse message (position in this window's client
    // coordinates) to the window-less `control`, as if the mouse were over
    // it: a press of a control that captures the mouse makes this window
    // capture it for that control until the release. This is how a control
    // whose place is not a framework rectangle gets its input.
    void DeliverMouse(TControl* control, TMessage& message);
    // Mouse messages of this window go to `control` until it is released
    // (nullptr) or the mouse capture is lost.
    void SetCaptureControl(TControl* control);
    TControl* CaptureControl() const { return captureControl_; }

    // Paints the visible window-less children that meet `clip` (parent
    // client coordinates) into `dc`.
    void PaintControls(HDC dc, const RECT& clip);

    void WndProc(TMessage& message) override;

protected:
    struct CreateParams {
        std::string ClassName;  // empty: the framework's own window class
        DWORD Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        DWORD ExStyle = 0;
        HWND ParentWindow = nullptr;
    };
    virtual void MakeCreateParams(CreateParams& params);
    void CreateHandle();
    // Runs once the window exists and is subclassed: apply state that
    // the window cannot take at creation.
    virtual void HandleCreated() {}
    // Asks for the window style to be recomputed (after a property that
    // shapes it changed).
    void RecreateStyle();

    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void DefaultHandler(TMessage& message) override;

    // A notification from this control's own window, reflected by the parent.
    // Return true when handled.
    virtual bool CommandNotify(WORD /*code*/) { return false; }
    virtual bool NotifyReflect(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }

    // Own-class windows: background and the window's own picture.
    virtual void EraseBackground(HDC dc);
    virtual void PaintWindow(HDC /*dc*/) {}

    // Upward notifications, passed on to the parent by default; the form
    // keeps its active control with them.
    virtual void ChildFocused(TWinControl* control);
    virtual void ControlRemoved(TControl* control);

    void BoundsChanged(const RECT& old) override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void TextChanged() override {}
    void ColorChanged() override;
    void FontChanged() override;

    bool OwnClass() const { return ownClass_; }

private:
    friend class TControl;
    static const char* OwnWindowClass();
    static LRESULT CALLBACK InitialWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StandardWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    void Bind(HWND window);
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void HandleDestroyed();
    bool RouteMouse(TMessage& message);
    void PaintHandler();

    HWND handle_ = nullptr;
    WNDPROC defaultProc_ = nullptr;
    bool ownClass_ = false;
    bool tabStop_ = false;
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    TControl* captureControl_ = nullptr;
};
