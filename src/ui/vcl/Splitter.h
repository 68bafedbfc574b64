#pragma once

#include <QWidget>

#include "ui/vcl/Control.h"

namespace vcl {

// A bar docked between two controls that resizes the control docked before
// it on the same side when dragged. That control keeps at least MinSize, and
// so does what is left for the client control. With AutoSnap a drag below
// MinSize collapses the control; without it the drag stops at MinSize.
class Splitter : public ControlOf<QWidget> {
 public:
  explicit Splitter(QWidget* parent = nullptr);

  int GetMinSize() const { return min_size_; }
  void SetMinSize(int size) { min_size_ = std::max(1, size); }
  bool GetAutoSnap() const { return auto_snap_; }
  void SetAutoSnap(bool snap) { auto_snap_ = snap; }
  void SetAlign(Align align) override;
  // The control this splitter resizes, or null.
  QWidget* ResizedControl() const;

  const NotifyEvent& GetOnMoved() const { return on_moved_; }
  void SetOnMoved(const NotifyEvent& handler) { on_moved_ = handler; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool Vertical() const;  // resizes widths
  int SizeOf(QWidget* widget) const;
  void Resize(QWidget* widget, int size);

  int thickness_ = 3;
  int min_size_ = 30;
  bool auto_snap_ = true;
  QWidget* dragged_ = nullptr;
  int start_pos_ = 0;
  int start_size_ = 0;
  int max_size_ = 0;
  NotifyEvent on_moved_;
};

}  // namespace vcl
