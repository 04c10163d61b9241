// The small window shown while files are removed: a status line with the
// name of the file at hand and a gauge over all steps.
#pragma once

#include "MyGauge.h"
#include "win32/Form.h"
#include "win32/Label.h"

#include <string>

class TProgressForm : public TForm {
public:
    explicit TProgressForm(TComponent* owner);

    // Shows the step about to be done; the caller lets messages through.
    void ShowStep(int done, int total, const std::wstring& current);

    TLabel* StatusLabel = nullptr;
    TMyGauge* MyGauge1 = nullptr;

private:
    void ReadProgressLayout();
};
