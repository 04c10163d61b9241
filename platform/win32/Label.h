// A line of text drawn on the parent's surface. With AutoSize (the
// default) the label takes the size of its text whenever text or font
// change, so a longer caption is never cut at the old width; the layout's
// stored size is replaced once the layout has been read.
#pragma once

#include "win32/GraphicControl.h"

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

    void Loaded() override;

protected:
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();
    static constexpr UINT kTextFormat = DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX;

    bool autoSize_ = true;
};
