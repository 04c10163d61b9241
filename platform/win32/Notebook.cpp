/*
 * The notebook makes its own pages, keeps each the size of its client area and switches visibility
 * between them. It moves the focus when that was on the page being hidden.
 */
#include "win32/Notebook.h"

#include "win32/Form.h"

TNotebook::TNotebook(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 150); }

void TNotebook::SetPages(const std::vector<std::string>& names) {
    // Old pages are taken off the notebook before the list forgets them.
    for (TPage* page : pages_) page->SetParent(nullptr);
    pages_.clear();
    pageIndex_ = -1;
    for (const std::string& name : names) {
        // Pages belong to the notebook, not to the form that owns it.
        auto* page = MakeComponent<TPage>(this);
        page->Name = name;
        page->SetCaption(name);
        // Only the first page starts visible.
        page->SetVisible(pages_.empty());
        page->SetBounds(0, 0, Width(), Height());
        page->SetParent(this);
        pages_.push_back(page);
    }
    // With no names the index stays -1.
    if (!pages_.empty()) pageIndex_ = 0;
}

void TNotebook::SetPageIndex(int index) {
    // Example: with 3 pages, indexes -1 and 3 are ignored.
    if (index < 0 || index >= PageCount() || index == pageIndex_) return;
    TPage* oldPage = pageIndex_ >= 0 ? pages_[pageIndex_] : nullptr;
    const HWND focus = GetFocus();
    // The focus is checked before the switch, while the old page still shows.
    const bool focusLeaves = oldPage && oldPage->HandleAllocated() && focus &&
                             (focus == oldPage->Handle() || IsChild(oldPage->Handle(), focus));
    TPage* newPage = pages_[index];
    // The new page shows before the old one hides, so a page is always visible.
    newPage->SetVisible(true);
    if (oldPage) oldPage->SetVisible(false);
    pageIndex_ = index;
    if (focusLeaves) {
        // The first control in tab list order that is a tab stop and can focus takes the focus; if
        // none can, the focus is left alone.
        for (TWinControl* c : newPage->TabList())
            if (c->TabStop() && c->CanFocus()) {
                c->SetFocus();
                break;
            }
    }
    OnPageChanged(this);
}

void TNotebook::BoundsChanged(const RECT& old) {
    TWinControl::BoundsChanged(old);
    // Pages follow every resize of the notebook.
    for (TPage* page : pages_) page->SetBounds(0, 0, Width(), Height());
}
