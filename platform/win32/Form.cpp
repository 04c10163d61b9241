/*
 * Implements the framework's top-level window. A form registers with Application and starts
 * hidden. MakeCreateParams turns the border style, border icons and form style into window styles,
 * and an MDI frame form creates its MDICLIENT once its own window exists. The form tracks its
 * active control, moves the focus in tab order, and handles Tab, Return and Escape through
 * DialogKey with its Default and Cancel buttons. ReadLayout fixes the load order: read, create the
 * window, call Loaded, then OnCreate.
 */
#include "win32/Form.h"

#include "win32/Application.h"
#include "win32/Button.h"
#include "win32/Win32Error.h"

#include "Exception.h"

#include <functional>

namespace {

// Searches depth-first through the children in Controls order, descending into containers, and
// returns the first button that matches.
template <class Predicate>
TButton* FindButton(const TWinControl* parent, Predicate&& match) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c); b && match(*b)) return b;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TButton* b = FindButton(w, match)) return b;
    }
    return nullptr;
}

template <class Action>
void ForEachButton(const TWinControl* parent, Action&& action) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c)) action(*b);
        if (auto* w = dynamic_cast<TWinControl*>(c)) ForEachButton(w, action);
    }
}

// Walks up from the focused window to the first ancestor the framework knows, so a focused window
// without a framework object maps to its nearest known parent.
TWinControl* FocusedControl() {
    for (HWND w = GetFocus(); w; w = GetParent(w))
        if (TWinControl* c = TWinControl::FromHandle(w)) return c;
    return nullptr;
}

}  // namespace

// Climbs to the topmost parent; the result is nullptr when that control is not a TForm.
TForm* GetParentForm(TControl* control) {
    while (control && control->Parent()) control = control->Parent();
    return dynamic_cast<TForm*>(control);
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
    SetVisible(false);
    if (Application) Application->AddForm(this);
}

TForm::~TForm() {
    if (Application) Application->RemoveForm(this);
    // Controls first, while the window they live in still exists.
    DestroyComponents();
}

void TForm::MakeCreateParams(CreateParams& params) {
    // Both tool-window styles get WS_EX_TOOLWINDOW below and never get minimize or maximize boxes.
    const bool tool = borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin;
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    DWORD exStyle = WS_EX_CONTROLPARENT;
    switch (borderStyle_) {
    case bsNone:
        style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        style |= WS_POPUP | WS_CAPTION;
        exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (tool) exStyle |= WS_EX_TOOLWINDOW;
    // A borderless form gets no system menu; dialog and tool styles get the menu without minimize
    // or maximize boxes.
    if (borderStyle_ != bsNone && (borderIcons_ & biSystemMenu)) {
        style |= WS_SYSMENU;
        if (borderStyle_ != bsDialog && !tool) {
            if (borderIcons_ & biMinimize) style |= WS_MINIMIZEBOX;
            if (borderIcons_ & biMaximize) style |= WS_MAXIMIZEBOX;
        }
    }
    // The help button is set only for a dialog or when no minimize or maximize box is requested.
    if ((borderIcons_ & biHelp) && (borderStyle_ == bsDialog || !(borderIcons_ & (biMinimize | biMaximize))))
        exStyle |= WS_EX_CONTEXTHELP;
    if (formStyle_ == fsStayOnTop) exStyle |= WS_EX_TOPMOST;
    params.ParentWindow = nullptr;
    // An MDI child requires the application's main form to be a different form with fsMDIForm;
    // otherwise an Exception is thrown.
    if (formStyle_ == fsMDIChild) {
        TForm* frame = Application ? Application->MainForm() : nullptr;
        if (!frame || frame == this || frame->FormStyle() != fsMDIForm)
            throw Exception("An MDI child form needs an MDI main form");
        frame->Handle();  // makes the frame's MDI client too
        params.ParentWindow = frame->clientHandle_;
        // The system's MDI client makes the window an MDI child; it takes
        // the caption and frame of an overlapped window.
        style = (style & ~WS_POPUP) | WS_CHILD;
        if (windowState_ == wsMaximized) style |= WS_MAXIMIZE;
        if (windowState_ == wsMinimized) style |= WS_MINIMIZE;
        // The modal frame is removed and WS_EX_MDICHILD is added for creation inside the MDI
        // client.
        exStyle = (exStyle & ~WS_EX_DLGMODALFRAME) | WS_EX_MDICHILD;
    }
    params.Style = style;
    params.ExStyle = exStyle;
}

void TForm::HandleCreated() {
    // The check on clientHandle_ stops a second client from being created if this runs again.
    if (formStyle_ != fsMDIForm || clientHandle_) return;
    // No window menu; child window ids start at 0xFF00.
    CLIENTCREATESTRUCT client{nullptr, 0xFF00};
    RECT r{};
    GetClientRect(Handle(), &r);
    clientHandle_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                    WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                    r.right, r.bottom, Handle(), nullptr, GetModuleHandleA(nullptr), &client);
    if (!clientHandle_) throw Win32Error("Cannot create the MDI client window");
}

void TForm::DefaultHandler(TMessage& m) {
    // DefFrameProcA is used only once the client exists, because it needs the client window.
    if (formStyle_ == fsMDIForm && clientHandle_ && HandleAllocated()) {
        m.Result = DefFrameProcA(Handle(), clientHandle_, m.Msg, m.WParam, m.LParam);
        return;
    }
    // An MDI child's default procedure is the system's MDI child procedure,
    // set when its window was bound.
    TWinControl::DefaultHandler(m);
}

TForm* TForm::ActiveMDIChild() const {
    if (formStyle_ != fsMDIForm || !clientHandle_) return nullptr;
    // WM_MDIGETACTIVE returns the active child window; the result is nullptr when that window
    // belongs to no TForm.
    auto child = reinterpret_cast<HWND>(SendMessageA(clientHandle_, WM_MDIGETACTIVE, 0, 0));
    return dynamic_cast<TForm*>(FromHandle(child));
}

TWindowState TForm::WindowState() const {
    // Before the window exists, the stored state is returned; after that, the live state of the
    // window.
    if (!HandleAllocated()) return windowState_;
    HWND window = const_cast<TForm*>(this)->Handle();
    if (IsIconic(window)) return wsMinimized;
    if (IsZoomed(window)) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    // The state is stored even without a window, and MakeCreateParams uses it for an MDI child. An
    // existing window changes now only if it is visible.
    windowState_ = state;
    if (!HandleAllocated()) return;
    HWND window = Handle();
    const int show = state == wsMaximized ? SW_MAXIMIZE : state == wsMinimized ? SW_MINIMIZE : SW_RESTORE;
    if (IsWindowVisible(window)) ShowWindow(window, show);
}

void TForm::SetClientSize(int width, int height) {
    // AdjustWindowRectEx grows the client rectangle by the caption and frame of the current
    // styles, so the bounds set below are the outer size. Handle() creates the window if none
    // exists yet.
    RECT r{0, 0, width, height};
    HWND window = Handle();
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    SetBounds(Left(), Top(), r.right - r.left, r.bottom - r.top);
}

void TForm::SetIcon(HICON icon) {
    icon_ = icon;
    if (HandleAllocated()) {
        // The same icon is used for both the large and the small size.
        SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

void TForm::ReadLayout(const std::function<void()>& read) {
    BeginLoading();
    read();
    Handle();
    Loaded();
    // Components placed while reading get Loaded after the form. Swapping leaves placed_ empty for
    // later use.
    std::vector<TComponent*> placed;
    placed.swap(placed_);
    for (TComponent* c : placed) c->Loaded();
    // When an Application exists, an exception from OnCreate is shown rather than thrown.
    try {
        OnCreate(this);
    } catch (const std::exception& e) {
        if (!Application) throw;
        Application->ShowException(e);
    }
}

void TForm::Show() {
    HWND window = Handle();
    if (formStyle_ == fsMDIChild) {
        shown_ = true;
        SetVisible(true);
        // An MDI child is activated through its parent, the MDI client.
        SendMessageA(GetParent(window), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        return;
    }
    if (!shown_) {
        shown_ = true;
        // Centering happens only on the first Show, so later calls keep wherever the form was
        // moved.
        if (position_ == poScreenCenter)
            SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
                      Width(), Height());
    }
    SetVisible(true);
    SetForegroundWindow(window);
    // The focus moves only if the form really became the active window.
    if (GetActiveWindow() == window) FocusActiveControl();
}

void TForm::Hide() { SetVisible(false); }

// Closing the main form ends the application; any other form is only hidden, not destroyed.
void TForm::Close() {
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::VisibleChanged() {
    if (HandleAllocated()) ShowWindow(Handle(), Visible() ? SW_SHOW : SW_HIDE);
}

void TForm::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_CLOSE:
        // WM_CLOSE never reaches the default handler, so the system does not destroy the window.
        Close();
        return;
    case WM_SETFOCUS:
        // The form itself passes the focus on to its active control.
        TWinControl::WndProc(m);
        FocusActiveControl();
        return;
    default:
        TWinControl::WndProc(m);
    }
}

void TForm::FocusActiveControl() {
    if (activeControl_ && activeControl_->CanFocus()) {
        activeControl_->SetFocus();
        return;
    }
    // Without a usable active control, the first focusable tab stop in tab order gets the focus.
    for (TWinControl* c : TabOrderList())
        if (c->TabStop() && c->CanFocus()) {
            c->SetFocus();
            return;
        }
}

void TForm::SetActiveControl(TWinControl* control) {
    activeControl_ = control;
    // The focus moves now only when this form is the active window.
    if (control && HandleAllocated() && GetActiveWindow() == Handle() && control->CanFocus()) control->SetFocus();
    UpdateDefaultLook();
}

void TForm::ChildFocused(TWinControl* control) {
    if (control == this) return;
    activeControl_ = control;
    UpdateDefaultLook();
}

void TForm::ControlRemoved(TControl* control) {
    if (control == activeControl_) activeControl_ = nullptr;
}

std::vector<TWinControl*> TForm::TabOrderList() const {
    std::vector<TWinControl*> list;
    // Depth-first: each control is followed by its own children in their tab order.
    std::function<void(const TWinControl*)> add = [&](const TWinControl* parent) {
        for (TWinControl* c : parent->TabList()) {
            list.push_back(c);
            add(c);
        }
    };
    add(this);
    return list;
}

void TForm::SelectNext(bool forward) { SelectNext(FocusedControl(), forward); }

// Steps around the tab order with wrap-around. With n = 4, going forward from index 3 reaches 0;
// going back from 0 gives ((0 - 1) % 4 + 4) % 4 = 3. A control not in the list starts at n - 1
// going forward or at 0 going back, so the first step lands on the first or last entry. An empty
// list runs no step.
void TForm::SelectNext(TWinControl* from, bool forward) {
    const std::vector<TWinControl*> list = TabOrderList();
    const int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[i] == from) start = i;
    if (start < 0) start = forward ? n - 1 : 0;
    for (int step = 1; step <= n; ++step) {
        TWinControl* c = list[((start + (forward ? step : -step)) % n + n) % n];
        if (c != from && c->TabStop() && c->CanFocus()) {
            c->SetFocus();
            return;
        }
    }
}

TButton* TForm::DefaultButton() const {
    return FindButton(this, [](TButton& b) { return b.Default(); });
}

TButton* TForm::CancelButton() const {
    return FindButton(this, [](TButton& b) { return b.Cancel(); });
}

void TForm::UpdateDefaultLook() {
    // As in a dialog: a focused button shows the default frame; otherwise the
    // default button does.
    auto* focusedButton = dynamic_cast<TButton*>(activeControl_);
    // A focused button shows the default frame; otherwise the Default button shows it.
    ForEachButton(this, [&](TButton& b) { b.SetDefaultLook(focusedButton ? &b == focusedButton : b.Default()); });
}

bool TForm::DialogKey(WPARAM key) {
    // Alt or Ctrl held down means this is not a dialog key.
    if (GetKeyState(VK_MENU) < 0 || GetKeyState(VK_CONTROL) < 0) return false;
    switch (key) {
    case VK_TAB:
        // A negative key state means pressed: Tab without Shift goes forward.
        SelectNext(GetKeyState(VK_SHIFT) >= 0);
        return true;
    case VK_RETURN: {
        TWinControl* focused = FocusedControl();
        // Return clicks a focused button. A control that wants Return keeps it; otherwise the
        // Default button is clicked.
        if (auto* b = dynamic_cast<TButton*>(focused); b && b->CanFocus()) {
            b->Click();
            return true;
        }
        if (focused && focused->WantReturns()) return false;
        if (TButton* b = DefaultButton(); b && b->CanFocus()) {
            b->Click();
            return true;
        }
        return false;
    }
    case VK_ESCAPE:
        // Escape clicks the Cancel button if it can take the focus; otherwise the key is not
        // handled.
        if (TButton* b = CancelButton(); b && b->CanFocus()) {
            b->Click();
            return true;
        }
        return false;
    default:
        return false;
    }
}
