// A button of the gradient caption bar (close, minimise, maximise, help or
// the custom one).
//
// A framework control only in name: its owner is the caption component and
// its parent the form, but its framework bounds stay empty, so the
// framework never paints it and never routes input to it by position. Its
// place is a rectangle of its own in window coordinates (ButtonLeft, ...),
// set by the caption's layout. It is drawn by the caption paint (DrawTo,
// into the off-screen bitmap) and by itself on the window DC when its state
// changes. It gets mouse input only as client-area messages delivered to it
// (TWinControl::DeliverMouse) and, from a press to the release, through the
// form's mouse capture; it reads the cursor, not the message's position.
#pragma once

#include "win32/Form.h"
#include "win32/SpeedButton.h"

#include <windows.h>

#include <cstdint>

class TVegaCaption;

enum TSystemButtonKind : std::uint8_t { sbkClose, sbkMinimize, sbkMaximize, sbkHelp, sbkCustom };

class TVegaCaptionSystemButton : public TSpeedButton {
public:
    explicit TVegaCaptionSystemButton(TVegaCaption* owner);

    TSystemButtonKind Kind() const { return FKind; }
    // Paints the button at once when the kind changes.
    void SetKind(TSystemButtonKind value);

    int ButtonLeft() const { return FButtonLeft; }
    int ButtonTop() const { return FButtonTop; }
    int ButtonWidth() const { return FButtonWidth; }
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonLeft(int value) { FButtonLeft = value; }
    void SetButtonTop(int value) { FButtonTop = value; }
    void SetButtonWidth(int value) { FButtonWidth = value; }
    void SetButtonHeight(int value) { FButtonHeight = value; }
    RECT ButtonRect() const {
        return RECT{FButtonLeft, FButtonTop, FButtonLeft + FButtonWidth, FButtonTop + FButtonHeight};
    }
    // Where a press and release count: 2 pixels more above and below, and
    // for the close button 2 more at the right (the gap to the frame).
    RECT HitRect() const;

    bool Pressed() const { return FPressed; }
    bool Tracking() const { return FTracking; }

    // Draws the button at its window coordinates into `dc`.
    void DrawTo(HDC dc);
    // Draws the button on the form's window now.
    void Paint() override;

    // The click: the matching system command to the form's window, or the
    // caption's OnCustomClick for the custom button.
    virtual void ButtonClick(TObject* Sender);

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool CursorInside() const;

    TVegaCaption* FCaption;
    TForm* FOwnerForm;
    bool FPressed = false;
    bool FTracking = false;
    TSystemButtonKind FKind = sbkClose;
    int FButtonLeft = 0, FButtonTop = 0, FButtonWidth = 0, FButtonHeight = 0;
};
