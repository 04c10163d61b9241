// A top-level window made from a stored layout.
//
// A concrete form reads its layout in its constructor with ReadLayout: the
// reading function sets the form's own properties and places each component
// with Place, in layout order; Place creates the component (owned by the
// form), puts it in the loading state, names it, gives it its parent and
// only then lets the layout set its properties. When the whole layout has
// been read, Loaded runs for the form and then for every component placed,
// in that order; then the create event fires. An exception out of the
// create event is shown in the application's standard error box and the
// form is created all the same.
//
// MDI: a form of style fsMDIForm is a frame whose client area is a system
// MDI client window (ClientHandle); a form of style fsMDIChild lives in the
// MDI client of the application's main form, which must be such a frame and
// exist first. The system's MDI procedures do the default processing of
// both (frame and child), so maximised children, their menus and their
// activation behave as the system makes them. The form style is set in the
// layout, before the window is made.
//
// Keyboard: Tab and Shift+Tab move the focus in tab order; Enter clicks the
// focused button, or else the default button; Esc clicks the cancel button;
// each only while that button can take the focus (visible and enabled).
#pragma once

#include "win32/WinControl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class TButton;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : std::uint8_t { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = std::uint8_t;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition { poDesigned, poScreenCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // Border style, icons and form style shape the window: set them in the
    // layout, before anything asks for the window.
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style) { borderStyle_ = style; }
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons) { borderIcons_ = icons; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style) { formStyle_ = style; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    // The window's state once it exists; before, the state set for it. An
    // MDI child is created in the state its layout sets; other forms take a
    // state when it is set while their window is visible.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);

    // The MDI client window of a frame (nullptr for other forms).
    HWND ClientHandle() const { return clientHandle_; }
    // The frame's active MDI child, or nullptr (also for other forms).
    TForm* ActiveMDIChild() const;

    int ClientWidth() const { return ClientRect().right; }
    int ClientHeight() const { return ClientRect().bottom; }
    void SetClientSize(int width, int height);

    HICON Icon() const { return icon_; }
    // The icon is not owned: it must live as long as the form.
    void SetIcon(HICON icon);

    // The control that has, or gets when the form is activated, the focus.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the next (or previous) control in tab order after
    // `from` (by default the focused one) that can take it.
    void SelectNext(bool forward);
    void SelectNext(TWinControl* from, bool forward);

    TButton* DefaultButton() const;
    TButton* CancelButton() const;

    void Show();
    void Hide();
    // The main form's close ends the application; any other form hides.
    void Close();

    // Tab, Enter and Esc as described above; true when the key was used.
    bool DialogKey(WPARAM key);

    TNotifyEvent OnCreate;

    void WndProc(TMessage& message) override;

protected:
    void ReadLayout(const std::function<void()>& read);

    template <class T, class Setup>
    T* Place(const std::string& name, TWinControl* parent, Setup&& setup) {
        T* component = MakeComponent<T>(this);
        component->BeginLoading();
        component->Name = name;
        if constexpr (std::is_base_of_v<TControl, T>) {
            // The form's window is made with the first control, so the
            // form's own properties come first in a layout.
            Handle();
            if (parent) component->SetParent(parent);
        }
        setup(*component);
        placed_.push_back(component);
        return component;
    }

    void MakeCreateParams(CreateParams& params) override;
    void HandleCreated() override;
    void DefaultHandler(TMessage& message) override;
    void ChildFocused(TWinControl* control) override;
    void ControlRemoved(TControl* control) override;
    void VisibleChanged() override;

private:
    void UpdateDefaultLook();
    void FocusActiveControl();
    std::vector<TWinControl*> TabOrderList() const;

    TBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    HICON icon_ = nullptr;
    // Destroyed with the frame's window, as every child window.
    HWND clientHandle_ = nullptr;
    TWinControl* activeControl_ = nullptr;
    bool shown_ = false;
    std::vector<TComponent*> placed_;
};

// The form that `control` is on, or nullptr.
TForm* GetParentForm(TControl* control);
