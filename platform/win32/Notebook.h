// A page container: a stack of pages of which one, PageIndex, is shown.
// Setting PageIndex to an index outside 0..PageCount-1, or to the current
// one, does nothing; a real change shows the new page, hides the old one
// and then fires OnPageChanged. When the focus was on the page left, it
// moves to the first control of the new page that can take it.
#pragma once

#include "win32/Page.h"
#include "win32/WinControl.h"

#include <string>
#include <vector>

class TNotebook : public TWinControl {
public:
    explicit TNotebook(TComponent* owner);

    // Replaces the pages by new ones named after `names`; the first shows.
    void SetPages(const std::vector<std::string>& names);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The page as a parent for controls; its Name is the page's name.
    TPage* Page(int index) const { return pages_.at(index); }

    int PageIndex() const { return pageIndex_; }
    void SetPageIndex(int index);

    TNotifyEvent OnPageChanged;

protected:
    void BoundsChanged(const RECT& old) override;

private:
    std::vector<TPage*> pages_;
    int pageIndex_ = -1;
};
