/*
 * Runs the message loop and owns the program's forms. The constructor publishes itself through the
 * global Application and the destructor withdraws it. ProcessMessage pulls one queued message,
 * gives the owning form a chance to treat key presses as dialog keys, and shows exceptions from a
 * handler without ending the loop. Error boxes use a title derived from the program's file name.
 */
#include "win32/Application.h"

#include "win32/FileSystem.h"
#include "win32/Form.h"
#include "win32/Win32Error.h"

#include <algorithm>

// Set by the constructor and cleared by the destructor, so it is null when no application object
// exists.
TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) { Application = this; }

TApplication::~TApplication() {
    DestroyComponents();
    // Cleared only when no later application object has replaced this one.
    if (Application == this) Application = nullptr;
}

void TApplication::AddForm(TForm* form) { forms_.push_back(form); }

void TApplication::RemoveForm(TForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::Initialize() {
    // Nothing to prepare yet: the framework registers its window class when
    // the first window is made.
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    while (!terminated_) {
        // WaitMessage blocks only while the queue is empty and no quit arrived, so the loop never
        // spins idle.
        if (!ProcessMessage() && !terminated_) WaitMessage();
    }
}

void TApplication::ProcessMessages() {
    // Drains the queue without waiting; the uninstaller calls it between removal steps.
    while (ProcessMessage()) {
    }
}

bool TApplication::ProcessMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    // The quit message ends Run's loop instead of being dispatched.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    try {
        if (!IsDialogKey(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return true;
}

bool TApplication::IsDialogKey(const MSG& msg) {
    // With the focus nowhere (its control was just disabled), the system
    // sends keys to the active window as system keys: they still count.
    const bool noFocus = msg.message == WM_SYSKEYDOWN && GetFocus() == nullptr;
    if (msg.message != WM_KEYDOWN && !noFocus) return false;
    TWinControl* control = nullptr;
    // Walks up from the target window to the nearest window that has a framework control, then up
    // the control parents to the top.
    for (HWND w = msg.hwnd; w && !control; w = GetParent(w)) control = TWinControl::FromHandle(w);
    if (!control) return false;
    TControl* top = control;
    while (top->Parent()) top = top->Parent();
    auto* form = dynamic_cast<TForm*>(top);
    return form && form->DialogKey(msg.wParam);
}

std::string TApplication::TitleFromFileName(const std::string& path) {
    const size_t folderEnd = path.find_last_of("\\/:");
    std::string name = folderEnd == std::string::npos ? path : path.substr(folderEnd + 1);
    // Cuts at the first dot and lowercases all but the first letter, so "C:\Apps\ERASER.EXE" gives
    // "Eraser".
    name = name.substr(0, name.find('.'));
    if (name.size() > 1) CharLowerBuffA(&name[1], static_cast<DWORD>(name.size() - 1));
    return name;
}

namespace {

BOOL CALLBACK TakeFirstIcon(HMODULE module, LPCSTR, LPSTR name, LONG_PTR found) {
    *reinterpret_cast<HICON*>(found) = LoadIconA(module, name);
    // Returning FALSE stops the enumeration, so only the first icon group is loaded.
    return FALSE;
}

}  // namespace

HICON TApplication::Icon() const {
    HICON icon = nullptr;
    EnumResourceNamesA(GetModuleHandleA(nullptr), RT_GROUP_ICON, &TakeFirstIcon, reinterpret_cast<LONG_PTR>(&icon));
    return icon;
}

std::string TApplication::Title() const {
    // Asked for while an error is being shown: a failure here gives an
    // untitled box rather than a second error.
    try {
        return TitleFromFileName(ProgramFile());
    } catch (const Win32Error&) {
        return {};
    }
}

std::string TApplication::ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

void TApplication::ShowException(const std::exception& e) {
    MessageBoxA(GetActiveWindow(), ErrorBoxText(e.what()).c_str(), Title().c_str(), MB_OK | MB_ICONSTOP);
}

// Uses the application's box when one exists; otherwise a plain box with the caption "Error" and
// the same text rule.
void ShowUnhandledException(const std::exception& e) {
    if (Application)
        Application->ShowException(e);
    else
        MessageBoxA(nullptr, TApplication::ErrorBoxText(e.what()).c_str(), "Error", MB_OK | MB_ICONSTOP);
}
