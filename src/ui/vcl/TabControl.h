#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "ui/vcl/Canvas.h"
#include "ui/vcl/Control.h"

class QTabBar;

namespace vcl {

enum class TabPosition { Top, Bottom, Left, Right };

// Draws tab index into rect (the inside of the tab) on a canvas that comes
// with the control's colour as brush and its font; active is the selected tab.
using DrawTabEvent = TClosure<void(QObject* control, Canvas& canvas, int tab_index, const QRect& rect, bool active)>;

// A row of tabs above (or beside) a display area that holds docked
// children. A change of tab by the user, with the mouse or the keys, first
// asks OnChanging, which may refuse it (the current tab is still the old one
// while it runs), then raises OnChange. A tab selected from code raises
// neither. With OwnerDraw the tabs' insides are drawn by OnDrawTab.
// Qt shows tabs in one row, scrolling when they do not fit.
class CustomTabControl : public ControlOf<QWidget> {
 public:
  explicit CustomTabControl(QWidget* parent = nullptr);
  ~CustomTabControl() override;

  int TabCount() const;
  QRect TabRect(int index) const;
  bool GetOwnerDraw() const { return owner_draw_; }
  void SetOwnerDraw(bool owner_draw);
  // Height of the tabs (their width when they stand beside the area); 0 for
  // the height of the text.
  int GetTabHeight() const { return tab_height_; }
  void SetTabHeight(int height);
  TabPosition GetTabPosition() const { return tab_position_; }
  void SetTabPosition(TabPosition position);
  void SetTabStop(bool tab_stop) override;
  void SetFont(const Font& font) override;
  QRect AdjustAlignRect(const QRect& client) const override;
  QTabBar* GetTabBar() const;

  const ChangingEvent& GetOnChanging() const { return on_changing_; }
  void SetOnChanging(const ChangingEvent& handler) { on_changing_ = handler; }
  const NotifyEvent& GetOnChange() const { return on_change_; }
  void SetOnChange(const NotifyEvent& handler) { on_change_ = handler; }
  const DrawTabEvent& GetOnDrawTab() const { return on_draw_tab_; }
  void SetOnDrawTab(const DrawTabEvent& handler) { on_draw_tab_ = handler; }

  // Paints one tab's inside the owner-drawn way, on the given canvas.
  void DrawTab(Canvas& canvas, int index, const QRect& rect, bool active);

 protected:
  int CurrentTab() const { return current_; }
  // Tab changes from code: no events.
  void InsertTab(int index, const QString& text);
  void RemoveTab(int index);
  void SetTabText(int index, const QString& text);
  void SelectTab(int index);
  // After a change the user made and OnChanging allowed, before OnChange.
  virtual void UserChangedTab(int new_index) { (void)new_index; }

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class TabBar;

  void BarChanged(int index);
  void LayoutBar();
  QRect BarRect() const;

  TabBar* bar_;
  int current_ = -1;
  bool updating_ = false;
  bool owner_draw_ = false;
  int tab_height_ = 0;
  TabPosition tab_position_ = TabPosition::Top;
  ChangingEvent on_changing_;
  NotifyEvent on_change_;
  DrawTabEvent on_draw_tab_;
};

// Tabs of plain texts over one shared display area.
class TabControl : public CustomTabControl {
 public:
  explicit TabControl(QWidget* parent = nullptr) : CustomTabControl(parent) {}

  QString GetTab(int index) const;
  void AddTab(const QString& text) { InsertTab(TabCount(), text); }
  void SetTab(int index, const QString& text) { SetTabText(index, text); }
  void ClearTabs();
  // -1 when there are no tabs.
  int GetTabIndex() const { return CurrentTab(); }
  void SetTabIndex(int index) { SelectTab(index); }
};

}  // namespace vcl
