#pragma once

#include <QScrollBar>

#include "ui/vcl/Control.h"

namespace vcl {

enum class ScrollBarKind { Horizontal, Vertical };

// A scroll bar. OnChange runs whenever Position changes: by the user, by
// code, or because a new Min or Max moved it.
class ScrollBar : public ControlOf<QScrollBar> {
 public:
  explicit ScrollBar(QWidget* parent = nullptr);

  ScrollBarKind GetKind() const {
    return orientation() == Qt::Horizontal ? ScrollBarKind::Horizontal : ScrollBarKind::Vertical;
  }
  void SetKind(ScrollBarKind kind) {
    setOrientation(kind == ScrollBarKind::Horizontal ? Qt::Horizontal : Qt::Vertical);
  }
  int GetMin() const { return minimum(); }
  void SetMin(int min) { setMinimum(min); }
  int GetMax() const { return maximum(); }
  void SetMax(int max) { setMaximum(max); }
  int GetPosition() const { return value(); }
  void SetPosition(int position) { setValue(position); }
  int GetSmallChange() const { return singleStep(); }
  void SetSmallChange(int change) { setSingleStep(change); }
  int GetLargeChange() const { return pageStep(); }
  void SetLargeChange(int change) { setPageStep(change); }

  const NotifyEvent& GetOnChange() const { return on_change_; }
  void SetOnChange(const NotifyEvent& handler) { on_change_ = handler; }

 private:
  NotifyEvent on_change_;
};

}  // namespace vcl
