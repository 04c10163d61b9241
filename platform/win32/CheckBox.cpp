/*
 * A check box that keeps its state in checked_ while it has no window and asks the window once it
 * has one.
 */
#include "win32/CheckBox.h"

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::MakeCreateParams(CreateParams& params) {
    TWinControl::MakeCreateParams(params);
    params.ClassName = "BUTTON";
    params.Style |= BS_AUTOCHECKBOX;
}

// A state set before the window existed is passed on as soon as the window is created.
void TCheckBox::HandleCreated() { SendMessageA(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0); }

bool TCheckBox::Checked() const {
    if (!HandleAllocated()) return checked_;
    return SendMessageA(const_cast<TCheckBox*>(this)->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool value) {
    checked_ = value;
    if (HandleAllocated()) SendMessageA(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::CommandNotify(WORD code) {
    if (code != BN_CLICKED) return false;
    // The auto check box has already flipped its state, and that state is copied into checked_
    // before Click so handlers read the new value.
    checked_ = Checked();
    Click();
    return true;
}
