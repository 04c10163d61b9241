// A push button over the system's button control. Its click comes from the
// control's own notification, so mouse, space bar and the form's Enter/Esc
// handling all end in Click().
#pragma once

#include "win32/WinControl.h"

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);

    // Enter clicks the default button, Esc the cancel button (TForm).
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }

    // The thick default frame; the form moves it with the focus.
    void SetDefaultLook(bool value);

protected:
    void MakeCreateParams(CreateParams& params) override;
    bool CommandNotify(WORD code) override;

private:
    bool default_ = false;
    bool cancel_ = false;
    bool defaultLook_ = false;
};
