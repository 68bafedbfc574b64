/*
 * Ties tabs to pages by position: the tab at an index belongs to the page at that index in pages_.
 * A page enters the list in its constructor and leaves it in its destructor. Choices by the user
 * and by code both go through ChangeActivePage, which swaps the visible page and runs the events;
 * code paths then call SelectTab to bring the tab row in line.
 */
#include "ui/vcl/PageControl.h"

#include <algorithm>

#include "ui/vcl/DockLayout.h"

namespace vcl {

TabSheet::TabSheet(PageControl* page_control) : ControlOf<QWidget>(page_control), page_control_(page_control) {
  DockLayout::Ensure(this);
  SetColor(clBtnFace);
  // Hidden before AddPage, which shows the page again if it becomes the active one.
  SetVisible(false);
  SetAlign(Align::Client);
  page_control->AddPage(this);
}

TabSheet::~TabSheet() {
  if (page_control_) page_control_->RemovePage(this);
}

void TabSheet::SetCaption(const QString& caption) {
  caption_ = caption;
  if (page_control_) page_control_->CaptionChanged(this);
}

int TabSheet::GetPageIndex() const {
  return page_control_ ? page_control_->IndexOfPage(this) : -1;
}

PageControl::~PageControl() {
  // Pages still alive as child widgets are destroyed after this body; without the null pointer
  // they would call RemovePage on a control already gone.
  for (TabSheet* page : pages_) page->page_control_ = nullptr;
}

TabSheet* PageControl::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int PageControl::IndexOfPage(const TabSheet* page) const {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

int PageControl::GetActivePageIndex() const {
  return IndexOfPage(active_);
}

void PageControl::AddPage(TabSheet* page) {
  pages_.push_back(page);
  InsertTab(GetPageCount() - 1, page->caption_);
  if (!active_) {
    // The first page shows without OnShow: nothing was shown before it.
    active_ = page;
    page->SetVisible(true);
    SelectTab(0);
  } else {
    SelectTab(GetActivePageIndex());
  }
}

void PageControl::RemovePage(TabSheet* page) {
  const int index = IndexOfPage(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  page->page_control_ = nullptr;
  RemoveTab(index);
  if (active_ == page) {
    // The leaving page may be in its destructor, so it is forgotten first and gets neither
    // SetVisible nor OnHide.
    active_ = nullptr;
    // The page that moved into the gap is next, or the new last one: removing index 2 of three
    // picks index 1. With no pages left the index is -1 and the result null.
    TabSheet* next = GetPage(std::min(index, GetPageCount() - 1));
    if (next) ChangeActivePage(next);
  }
  SelectTab(GetActivePageIndex());
}

void PageControl::CaptionChanged(TabSheet* page) {
  SetTabText(IndexOfPage(page), page->caption_);
}

void PageControl::SetActivePage(TabSheet* page) {
  // A page of another control is ignored; null is accepted and leaves no page active.
  if (page && page->page_control_ != this) return;
  ChangeActivePage(page);
  SelectTab(GetActivePageIndex());
}

void PageControl::UserChangedTab(int new_index) {
  ChangeActivePage(GetPage(new_index));
}

void PageControl::ChangeActivePage(TabSheet* page) {
  if (page == active_) return;
  TabSheet* old = active_;
  // Set before the handlers run, so they already read the new page as the active one.
  active_ = page;
  if (page) {
    page->SetVisible(true);
    if (page->on_show_) page->on_show_(page);
  }
  if (old) {
    old->SetVisible(false);
    if (old->on_hide_) old->on_hide_(old);
  }
}

}  // namespace vcl
