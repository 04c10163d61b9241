// A one-line edit box. OnChange fires after every change of the text,
// whether typed or set by the program; setting the text it already holds
// is no change.
#pragma once

#include "win32/WinControl.h"

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    std::string Text() const { return GetText(); }
    void SetText(const std::string& text) override;

    TNotifyEvent OnChange;

protected:
    virtual void Change() { OnChange(this); }
    void MakeCreateParams(CreateParams& params) override;
    bool CommandNotify(WORD code) override;

private:
    bool settingText_ = false;
};
