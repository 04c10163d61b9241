#include "win32/Button.h"

TButton::TButton(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::MakeCreateParams(CreateParams& params) {
    TWinControl::MakeCreateParams(params);
    params.ClassName = "BUTTON";
    params.Style |= defaultLook_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool value) {
    default_ = value;
    SetDefaultLook(value);
}

void TButton::SetDefaultLook(bool value) {
    if (value == defaultLook_) return;
    defaultLook_ = value;
    if (HandleAllocated()) SendMessageA(Handle(), BM_SETSTYLE, value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

bool TButton::CommandNotify(WORD code) {
    if (code != BN_CLICKED) return false;
    // The system control can be made to report a click while disabled (a
    // BM_CLICK sent to it); a disabled button never clicks.
    if (Enabled()) Click();
    return true;
}
