// A window-less push button: it takes no focus and has no tab stop. It is
// drawn pushed while the left button, pressed on it, is held over it, and
// clicks when that button is released over it.
#pragma once

#include "win32/GraphicControl.h"

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* owner);

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

    bool tracking_ = false;
    bool pushed_ = false;
};
