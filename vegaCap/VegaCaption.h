// The gradient caption bar: a non-visual component that takes over the
// title bar of the form that owns it.
//
// Model. In its constructor the component removes WS_SYSMENU from the
// form's window (the system then draws no icon and no caption buttons, and
// reports the whole bar as HTCAPTION), puts its own window procedure in
// front of the form's (CaptionWndProc) and its own message hook in front of
// the form object's (FormWindowProc); its destructor undoes all three. It
// paints the bar itself (gradient in NumColors bands, the form's icon, the
// application name and the caption text in fonts of their own) into an
// off-screen bitmap copied to the window in one step, on WM_NCPAINT and on
// every activation change, and lets the system paint the rest of the frame
// with the bar cut out of its region. The caption text is kept here
// (StoredCaption): the form's Caption reads and writes it, the window's own
// text stays what it was when the component came.
//
// Coordinates are window coordinates: relative to the top-left corner of the
// form's window rectangle, the origin of the window DC.
//
// Mouse. With WS_SYSMENU gone the system reports the whole bar as
// HTCAPTION and offers no menu and no buttons: the window procedure routes
// non-client mouse messages over a button to that button (as client
// messages in its own coordinates), opens the system menu from the icon
// and on a right click, closes on a double click on the icon, maximises on
// a double click on the text, keeps a maximised window from being dragged,
// and drags a minimised window and opens its menu itself. Moving a normal
// window by its bar is left to the system. The choices of the component's
// menus come back as WM_COMMAND and are turned into system commands.
//
// Wine and Windows. Wine draws the frame itself (its X11 driver with
// Decorated=N, Managed=N). Its default processing repaints its own caption
// not only on WM_NCPAINT but also, without WM_NCPAINT, on WM_NCACTIVATE and
// WM_SETTEXT and WM_SETICON, as Windows does; the first and the last are
// painted over after the default processing, the second never reaches it.
#pragma once

#include "Component.h"
#include "Event.h"
#include "win32/Bitmap.h"
#include "win32/Color.h"
#include "win32/Font.h"
#include "win32/Form.h"
#include "win32/Message.h"
#include "win32/WindowSubclass.h"

#include <windows.h>

#include <memory>
#include <string>

class TVegaCaptionSystemButton;

class TVegaCaption : public TComponent {
public:
    // The owner must be a form; otherwise "The VegaCaption's owner must be
    // a Form!" and the form is not touched.
    explicit TVegaCaption(TComponent* owner);
    ~TVegaCaption() override;

    // After the layout: on a screen below 16 bits per pixel, AutoDisable
    // turns the active bar into one band of the system caption colours.
    void Loaded() override;

    TColor ActiveBeginColor() const { return FActiveBeginColor; }
    void SetActiveBeginColor(TColor value) { SetColorField(FActiveBeginColor, value); }
    TColor ActiveEndColor() const { return FActiveEndColor; }
    void SetActiveEndColor(TColor value) { SetColorField(FActiveEndColor, value); }
    TColor ActiveFontColor() const { return FActiveFontColor; }
    void SetActiveFontColor(TColor value) { SetColorField(FActiveFontColor, value); }
    TColor InactiveBeginColor() const { return FInactiveBeginColor; }
    void SetInactiveBeginColor(TColor value) { SetColorField(FInactiveBeginColor, value); }
    TColor InactiveEndColor() const { return FInactiveEndColor; }
    void SetInactiveEndColor(TColor value) { SetColorField(FInactiveEndColor, value); }
    TColor InactiveFontColor() const { return FInactiveFontColor; }
    void SetInactiveFontColor(TColor value) { SetColorField(FInactiveFontColor, value); }

    const std::string& ApplicationName() const { return FApplicationName; }
    void SetApplicationName(const std::string& value);
    // The owned fonts. A layout writes their attributes directly; the
    // setters copy every attribute of `value` and repaint.
    TFont& ApplicationNameFont() { return *FApplicationNameFont; }
    void SetApplicationNameFont(const TFont& value);
    TFont& CaptionFont() { return *FCaptionFont; }
    void SetCaptionFont(const TFont& value);

    int NumColors() const { return FNumColors; }
    void SetNumColors(int value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    // Read by Loaded only.
    bool AutoDisable() const { return FAutoDisable; }
    void SetAutoDisable(bool value) { FAutoDisable = value; }
    bool EnableCustomButton() const { return FEnableCustomButton; }
    void SetEnableCustomButton(bool value);
    // The custom button's picture, drawn without its transparent colour.
    TBitmap& CustomGlyph() { return *FCustomGlyph; }
    // Copies picture and transparency settings; no repaint.
    void SetCustomGlyph(TBitmap& value) { FCustomGlyph->Assign(value); }
    // Called by the custom button, with that button as Sender.
    TNotifyEvent OnCustomClick;

    TForm* OwnerForm() const { return FOwnerForm; }
    HWND FormHandle() const { return FFormHandle; }

    // Makes the system recompute the frame and send WM_NCPAINT.
    void FrameChanged();
    bool IsFormActive() const;

    // Layout: fills the fields below and places the buttons.
    void RecalcLayout();
    // Recomputes the layout and paints the whole bar into the window.
    void PaintCaption(bool active);

    // Layout results of the last RecalcLayout (window coordinates).
    TBorderStyle BorderStyleCopy() const { return FBorderStyleCopy; }
    int FrameX() const { return FFrameX; }
    int FrameY() const { return FFrameY; }
    int CaptionHeight() const { return FCaptionHeight; }
    TBorderIcons ShownIcons() const { return FShownIcons; }
    const RECT& CaptionRect() const { return FCaptionRect; }
    const RECT& IconRect() const { return FIconRect; }
    const RECT& ButtonsRect() const { return FButtonsRect; }
    const RECT& TextRect() const { return FTextRect; }
    // The form's BorderIcons as they were when the component came.
    TBorderIcons FormIcons() const { return FFormIcons; }

    // The visible button whose hit rectangle holds `p` (window
    // coordinates), or nullptr. Close and custom reach 2 pixels further
    // right than the others.
    TVegaCaptionSystemButton* FindButtonAt(POINT p) const;
    // The form's system menu, its entries enabled and greyed for the
    // window's state and the buttons the bar offers.
    HMENU PrepareSystemMenu();
    // WS_SYSMENU back (restore) or off again (strip), the placement kept:
    // a maximised MDI child shows the system's own menu and buttons in the
    // frame's menu bar, which need the style.
    void RestoreSysMenuStyle();
    void StripSysMenuStyle();

    // The five buttons; all nullptr once the form's window is destroyed.
    TVegaCaptionSystemButton* BtnClose() const { return FBtnClose.get(); }
    TVegaCaptionSystemButton* BtnMinimize() const { return FBtnMinimize.get(); }
    TVegaCaptionSystemButton* BtnMaximize() const { return FBtnMaximize.get(); }
    TVegaCaptionSystemButton* BtnHelp() const { return FBtnHelp.get(); }
    TVegaCaptionSystemButton* BtnCustom() const { return FBtnCustom.get(); }

protected:
    // Every message of the form's window comes here first.
    void CaptionWndProc(TMessage& message);
    // The form object's own messages (its text requests among them).
    void FormWindowProc(TMessage& message);
    // Default processing: the window procedure the subclass found.
    void CallOldWndProc(TMessage& message);

    void PaintGradient(HDC dc, bool active);
    void PaintIcon(HDC dc);
    void PaintTexts(HDC dc, bool active);
    void NCPaint(TMessage& message);
    void NCMouse(TMessage& message);
    void CommandForward(TMessage& message);
    void MDIChildSysCommand(TMessage& message);
    void IconicMouseMove(TMessage& message);
    void IconicButtonUp(TMessage& message);
    static LRESULT CALLBACK MenuHookProc(int code, WPARAM wParam, LPARAM lParam);

private:
    void Attach();
    void Detach();
    void SetColorField(TColor& field, TColor value);
    void PlaceButtons();
    void ReleaseButtons();
    void SetStoredCaption(const char* text);
    void SetStyleKeepingPlacement(LONG style);
    bool IsMDIChild() const;

    TForm* FOwnerForm = nullptr;
    HWND FFormHandle = nullptr;
    TBorderIcons FFormIcons = 0;
    LONG FSavedStyle = 0;
    bool FStyleChanged = false;
    std::unique_ptr<TBitmap> FCustomGlyph;
    std::unique_ptr<WindowSubclass> FWndInstance;
    TWndMethod FSavedWindowProc;
    bool FHookInstalled = false;
    std::string FStoredCaption;

    std::unique_ptr<TVegaCaptionSystemButton> FBtnClose, FBtnMinimize, FBtnMaximize, FBtnHelp, FBtnCustom;

    TColor FActiveBeginColor = clNavy;
    TColor FActiveEndColor = clBlue;
    TColor FActiveFontColor = clWhite;
    TColor FInactiveBeginColor = clGray;
    TColor FInactiveEndColor = clSilver;
    TColor FInactiveFontColor = clSilver;
    std::string FApplicationName;
    std::unique_ptr<TFont> FApplicationNameFont;
    std::unique_ptr<TFont> FCaptionFont;
    int FNumColors = 64;
    bool FAutoSize = false;
    bool FAutoDisable = true;
    bool FEnableCustomButton = false;

    TBorderStyle FBorderStyleCopy = bsNone;
    TBorderIcons FShownIcons = 0;
    int FFrameX = 0, FFrameY = 0, FCaptionHeight = 0;
    RECT FCaptionRect{}, FIconRect{}, FButtonsRect{}, FTextRect{};

    bool FRightMenuPending = false;
    DWORD FIconClickTime = 0;  // 0: none
    bool FIconPressed = false;
    bool FIconDragging = false;
    POINT FPressPoint{};  // window coordinates
    POINT FDragPoint{};   // screen coordinates
};
