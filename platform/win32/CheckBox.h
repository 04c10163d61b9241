// A check box over the system's auto check box.
#pragma once

#include "win32/WinControl.h"

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);

    bool Checked() const;
    void SetChecked(bool value);

protected:
    void MakeCreateParams(CreateParams& params) override;
    void HandleCreated() override;
    bool CommandNotify(WORD code) override;

private:
    bool checked_ = false;
};
