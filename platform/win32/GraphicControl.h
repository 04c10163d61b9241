// Window-less controls.
//
// A TGraphicControl owns no window: it is a rectangle on its parent's client
// area. When the parent paints, it paints each visible window-less child
// whose rectangle meets the area being painted by calling the child's Paint
// with Canvas() on the parent's DC, its origin moved to the child's top-left
// corner and clipped to the child's rectangle. Invalidate asks the parent to
// repaint that rectangle and nothing else. A control that covers every pixel
// of its rectangle declares itself opaque (SetOpaque): the parent then never
// erases the background under it. Outside a paint, Canvas() draws straight
// onto the parent window (same origin and clipping); that needs a parent.
// PaintTo runs Paint into any DC, which is how tests read pixels back.
#pragma once

#include "win32/Canvas.h"
#include "win32/Control.h"
#include "win32/ScopedGetDC.h"

#include <memory>

class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;

    void Invalidate() override;
    bool Opaque() const { return opaque_; }
    bool HasParentWindow() const;

    // Paints the control into `dc` with its top-left corner at (x, y).
    void PaintTo(HDC dc, int x, int y);
    // Gives back the parent-window DC that Canvas() took outside a paint.
    void ReleaseCanvasDC();

protected:
    // Draws the whole control on Canvas(), in client coordinates.
    virtual void Paint() {}
    // During Paint: the paint DC. Otherwise: the parent window's DC; fails
    // with "Control '<Name>' has no parent window" when there is no parent.
    TCanvas& Canvas();
    bool Painting() const { return painting_; }

    void SetOpaque(bool value) { opaque_ = value; }

    void BoundsChanged(const RECT& old) override;
    void VisibleChanged() override;
    void EnabledChanged() override { Invalidate(); }

private:
    void InvalidateArea(const RECT& area, bool erase);

    TCanvas canvas_;
    std::unique_ptr<ScopedGetDC> parentDC_;
    bool painting_ = false;
    bool opaque_ = false;
};
