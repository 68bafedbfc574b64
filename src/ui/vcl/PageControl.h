#pragma once

#include <QString>
#include <vector>

#include "ui/vcl/TabControl.h"

namespace vcl {

class PageControl;

// A page of a page control: a container shown while it is the active page.
// OnShow and OnHide run when it becomes or stops being the active page, by
// the user's choice or by code.
class TabSheet : public ControlOf<QWidget> {
 public:
  explicit TabSheet(PageControl* page_control);
  ~TabSheet() override;

  PageControl* GetPageControl() const { return page_control_; }
  const QString& GetCaption() const { return caption_; }
  void SetCaption(const QString& caption);
  // Position among the pages; -1 once the page control is gone.
  int GetPageIndex() const;

  const NotifyEvent& GetOnShow() const { return on_show_; }
  void SetOnShow(const NotifyEvent& handler) { on_show_ = handler; }
  const NotifyEvent& GetOnHide() const { return on_hide_; }
  void SetOnHide(const NotifyEvent& handler) { on_hide_ = handler; }

 private:
  friend class PageControl;

  PageControl* page_control_;
  QString caption_;
  NotifyEvent on_show_;
  NotifyEvent on_hide_;
};

// Tabs over a stack of pages, one tab per page in the order the pages were
// made. The first page made is the active page until another is chosen.
// Setting the active page from code shows it and hides the previous one
// (their OnShow and OnHide run) but raises neither OnChanging nor OnChange.
class PageControl : public CustomTabControl {
 public:
  explicit PageControl(QWidget* parent = nullptr) : CustomTabControl(parent) {}
  ~PageControl() override;

  int GetPageCount() const { return static_cast<int>(pages_.size()); }
  TabSheet* GetPage(int index) const;
  TabSheet* GetActivePage() const { return active_; }
  void SetActivePage(TabSheet* page);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int index) { SetActivePage(GetPage(index)); }
  int IndexOfPage(const TabSheet* page) const;

 protected:
  void UserChangedTab(int new_index) override;

 private:
  friend class TabSheet;

  void AddPage(TabSheet* page);
  void RemovePage(TabSheet* page);
  void CaptionChanged(TabSheet* page);
  // Shows the new page, then hides the old one, each with its event.
  void ChangeActivePage(TabSheet* page);

  std::vector<TabSheet*> pages_;
  TabSheet* active_ = nullptr;
};

}  // namespace vcl
