#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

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
// A tab is as long as its caption in the control's font plus a small
// padding at each end; no tab lies in the reserved end of the row. In one
// row, tabs that do not fit have the longest of them shortened to a common
// length with their captions elided, and only when even that fails does the
// row scroll. With MultiLine the tabs that do not fit go on into more rows,
// each stretched to the full length, the selected tab's row next to the
// display area.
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
  bool GetMultiLine() const { return multi_line_; }
  void SetMultiLine(bool multi_line);
  TabPosition GetTabPosition() const { return tab_position_; }
  void SetTabPosition(TabPosition position);
  // The pixels per inch the control is sized for (the screen's unless set);
  // the padding of the tabs scales with it.
  int GetPixelsPerInch() const { return pixels_per_inch_; }
  void SetPixelsPerInch(int pixels_per_inch);
  // Pixels at the far end of the tab row (the right end of tabs above or
  // below the area, the bottom end of tabs beside it) that other controls
  // cover: no tab is laid there.
  int GetTabRowEndReserve() const { return tab_row_end_reserve_; }
  void SetTabRowEndReserve(int pixels);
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
  // How much of the row's length the tabs may take.
  int RowLength() const;
  // Where the tabs lie in the bar when there are several rows; no rectangles
  // in a single row, which the bar lays out itself.
  struct Rows {
    std::vector<QRect> rects;
    int rows = 1;
  };
  Rows RowsOfTabs() const;
  QRect BarTabRect(int index) const;
  // The tabs' lengths in a single row and the padding at each end of a tab.
  std::vector<int> TabLengths() const;
  int TabPadding() const;

  TabBar* bar_;
  int current_ = -1;
  bool updating_ = false;
  bool owner_draw_ = false;
  bool multi_line_ = false;
  int tab_height_ = 0;
  int pixels_per_inch_;
  int tab_row_end_reserve_ = 0;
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
