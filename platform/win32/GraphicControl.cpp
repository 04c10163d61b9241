/*
 * Drawing goes to one canvas whose DC is either a caller's DC lent for a single Paint call by
 * PaintTo, or a parent-window DC that Canvas() takes on first use and keeps. The kept DC is given
 * back when the bounds change, when PaintTo runs and when the control is destroyed. Invalidation
 * reaches the parent's window only once that window exists.
 */
#include "win32/GraphicControl.h"

#include "Exception.h"
#include "ScopedFlag.h"

#include "win32/ScopedSaveDC.h"
#include "win32/WinControl.h"

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TGraphicControl::~TGraphicControl() { ReleaseCanvasDC(); }

bool TGraphicControl::HasParentWindow() const { return Parent() != nullptr; }

void TGraphicControl::InvalidateArea(const RECT& area, bool erase) {
    TWinControl* parent = Parent();
    if (parent && parent->HandleAllocated()) InvalidateRect(parent->Handle(), &area, erase);
}

void TGraphicControl::Invalidate() {
    // The background is erased only when the control is not opaque.
    if (Visible()) InvalidateArea(BoundsRect(), !opaque_);
}

void TGraphicControl::BoundsChanged(const RECT& old) {
    // The kept DC has its origin and clipping set for the old bounds, so it is dropped.
    ReleaseCanvasDC();
    if (Visible()) {
        // The old rectangle is erased because the control may no longer cover it; then the new one
        // is repainted.
        InvalidateArea(old, true);
        Invalidate();
    }
}

void TGraphicControl::VisibleChanged() { InvalidateArea(BoundsRect(), true); }

void TGraphicControl::ReleaseCanvasDC() {
    if (!parentDC_) return;
    // The canvas lets go of the handle before the DC is released, so it never holds a released DC.
    canvas_.SetHandle(nullptr);
    parentDC_.reset();
}

TCanvas& TGraphicControl::Canvas() {
    // During Paint the lent DC is returned, never a window DC.
    if (painting_) return canvas_;
    if (!parentDC_) {
        if (!HasParentWindow()) throw Exception("Control '" + Name + "' has no parent window");
        auto dc = std::make_unique<ScopedGetDC>(Parent()->Handle());
        if (!*dc) throw Exception("Control '" + Name + "' has no parent window");
        // Example: at Left 10, Top 20 with size 50x30, canvas point (0,0) is the parent's (10,20),
        // and drawing is clipped to (0,0)-(50,30).
        SetViewportOrgEx(dc->Get(), Left(), Top(), nullptr);
        IntersectClipRect(dc->Get(), 0, 0, Width(), Height());
        parentDC_ = std::move(dc);
        canvas_.SetHandle(parentDC_->Get());
    }
    return canvas_;
}

void TGraphicControl::PaintTo(HDC dc, int x, int y) {
    // A kept window DC is given back first, because the canvas is about to point at `dc`.
    ReleaseCanvasDC();
    ScopedSaveDC saved(dc);
    // The offset adds to the DC's current origin; the saved state puts origin and clipping back
    // afterwards.
    OffsetViewportOrgEx(dc, x, y, nullptr);
    IntersectClipRect(dc, 0, 0, Width(), Height());
    canvas_.SetHandle(dc);
    ScopedFlag painting(painting_);
    try {
        Paint();
    } catch (...) {
        // The handle is cleared before rethrowing, so the canvas never keeps the caller's DC.
        canvas_.SetHandle(nullptr);
        throw;
    }
    canvas_.SetHandle(nullptr);
}
