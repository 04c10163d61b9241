// A window message as the framework passes it around: the message, its two
// parameters and the result the window procedure will return.
#pragma once

#include "Event.h"

#include <windows.h>

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// A control's message hook (see TControl::WindowProc).
using TWndMethod = TEvent<void(TMessage&)>;
