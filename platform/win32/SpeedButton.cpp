/*
 * Tracks a left-button press on the window-less button. The press starts tracking and draws the
 * button pushed, mouse moves flip the pushed look as the pointer leaves or re-enters the client
 * rectangle, and the release ends tracking and clicks only when it happens over the button. Paint
 * draws the system push-button frame for the current state, then the caption on one line.
 */
#include "win32/SpeedButton.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 23, 22);
    SetOpaque(true);
    SetClickEvents(false);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft || !Enabled()) return;
    tracking_ = true;
    pushed_ = true;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState, int x, int y) {
    // Only a change of side repaints: dragged out while pushed, Inside is false and pushed_ is
    // true, so pushed_ flips to false.
    if (!tracking_ || Inside(x, y) == pushed_) return;
    pushed_ = !pushed_;
    Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbLeft || !tracking_) return;
    tracking_ = false;
    pushed_ = false;
    Invalidate();
    if (Inside(x, y)) Click();
}

void TSpeedButton::Paint() {
    TCanvas& canvas = Canvas();
    HDC dc = canvas.Handle();
    RECT r = ClientRect();
    UINT state = DFCS_BUTTONPUSH | (pushed_ ? DFCS_PUSHED : 0) | (Enabled() ? 0 : DFCS_INACTIVE);
    DrawFrameControl(dc, &r, DFC_BUTTON, state);
    canvas.Font().Assign(Font());
    dc = canvas.Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? Font().Color() : clGrayText));
    if (pushed_) OffsetRect(&r, 1, 1);
    const std::string text = Caption();
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
