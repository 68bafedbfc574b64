#pragma once

#include <QLayout>
#include <QWidgetItem>
#include <memory>
#include <vector>

#include "ui/vcl/DockInfo.h"

namespace vcl {

class Control;

// The docking of the designs as one QLayout, installed on every container:
// the visible children docked to the top are stacked downward from the top
// edge in the order they arrived in the parent, then those docked to the
// bottom upward from the bottom edge, then left, then right, each taking
// its own height (or width) and the full remaining width (or height); every
// child docked to Client fills what is left. Size constraints hold against
// the docking. Undocked children keep their place, or follow the parent's
// edges they are anchored to.
//
// Qt lays out later, on events; this layout also positions synchronously
// whenever code changes a child or the parent, so the geometry can be read
// back at once (also on forms that are never shown).
class DockLayout : public QLayout {
 public:
  explicit DockLayout(QWidget* parent);
  ~DockLayout() override;

  // The widget's DockLayout; null when it has none.
  static DockLayout* Of(const QWidget* widget);
  // The widget's DockLayout, installed when the widget has no layout yet;
  // null when it has a layout of another kind.
  static DockLayout* Ensure(QWidget* widget);

  // Docks a widget that is no control of the layer (a chart, a Qt widget);
  // controls dock themselves through their Align.
  void AddWidget(QWidget* widget, Align align = Align::None);
  void SetWidgetAlign(QWidget* widget, Align align);

  // Positions every child now.
  void Realign();
  // The rectangle the docked children share: the parent's contents below its
  // menu bar, less what the parent control takes for its own frame.
  QRect AlignRect() const;
  // Height the menu bar takes at the top of the parent.
  int MenuBarHeight() const;

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(entries_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override { return QSize(0, 0); }
  void setGeometry(const QRect& rect) override;
  Qt::Orientations expandingDirections() const override { return {}; }

 private:
  friend class Control;

  struct Entry {
    QWidgetItem* item = nullptr;
    Control* control = nullptr;
    std::unique_ptr<DockInfo> own;
    QWidget* widget() const { return item->widget(); }
  };

  static DockInfo& InfoOf(Entry& entry);
  Entry* Find(QWidget* widget);
  void AddEntry(QWidget* widget, Control* control);
  void RemoveWidget(QWidget* widget);
  // A docked child whose Top or Left code wrote: it moves before the first
  // visible child docked the same way that the new position does not pass.
  void Reorder(QWidget* widget, const QRect& requested);
  void RecordOrigin(QWidget* widget);
  void AlignOnce();

  std::vector<Entry> entries_;
  bool aligning_ = false;
  bool realign_again_ = false;
};

}  // namespace vcl
