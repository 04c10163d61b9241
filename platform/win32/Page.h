// One page of a TNotebook: a plain container window that fills the
// notebook's client area. Only the notebook's current page is visible.
#pragma once

#include "win32/WinControl.h"

class TPage : public TWinControl {
public:
    explicit TPage(TComponent* owner);
};
