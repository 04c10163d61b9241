#include "win32/Edit.h"

#include "ScopedFlag.h"

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

void TEdit::MakeCreateParams(CreateParams& params) {
    TWinControl::MakeCreateParams(params);
    params.ClassName = "EDIT";
    params.Style |= ES_AUTOHSCROLL | ES_LEFT;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::SetText(const std::string& text) {
    if (text == GetText()) return;
    // The control may or may not report a change it did not see typed; the
    // event fires exactly once here either way.
    {
        ScopedFlag setting(settingText_);
        TWinControl::SetText(text);
    }
    Change();
}

bool TEdit::CommandNotify(WORD code) {
    if (code != EN_CHANGE) return false;
    if (!settingText_) Change();
    return true;
}
