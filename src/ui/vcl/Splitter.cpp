/*
 * Resizes a docked neighbour by dragging. The press finds the neighbour and records the pointer
 * position, its size and the largest size allowed; each move computes a new size from those
 * starting values, and the release ends the drag and raises OnMoved. A null dragged_ means no drag
 * is running, and moves and releases then do nothing more.
 */
#include "ui/vcl/Splitter.h"

#include <QMouseEvent>

#include "ui/vcl/DockLayout.h"

namespace vcl {

Splitter::Splitter(QWidget* parent) : ControlOf<QWidget>(parent) {
  SetAlign(Align::Left);
}

void Splitter::SetAlign(Align align) {
  // A splitter is a thin bar across the docking direction.
  const Align old = GetAlign();
  // The bar's present thickness is read before the alignment changes, so it survives a turn: a bar
  // 5 wide at the left becomes 5 high at the top.
  if (old == Align::Left || old == Align::Right) thickness_ = GetWidth();
  if (old == Align::Top || old == Align::Bottom) thickness_ = GetHeight();
  Control::SetAlign(align);
  if (Vertical()) {
    SetWidth(thickness_);
  } else {
    SetHeight(thickness_);
  }
  SetCursor(Vertical() ? Cursor::SizeWE : Cursor::SizeNS);
}

bool Splitter::Vertical() const {
  return GetAlign() == Align::Left || GetAlign() == Align::Right;
}

int Splitter::SizeOf(QWidget* widget) const {
  return Vertical() ? widget->width() : widget->height();
}

QWidget* Splitter::ResizedControl() const {
  QWidget* parent = parentWidget();
  const Align align = GetAlign();
  if (!parent || align == Align::None || align == Align::Client) return nullptr;
  // The visible control docked the same way whose inner edge touches the
  // splitter's outer edge.
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    Control* control = widget ? AsControl(widget) : nullptr;
    if (!control || widget == this || widget->isHidden() || control->GetAlign() != align) continue;
    const QRect g = widget->geometry();
    const QRect s = geometry();
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 when comparing with
    // the neighbour's first pixel.
    const bool touches =
        (align == Align::Top && g.bottom() + 1 == s.top()) || (align == Align::Bottom && g.top() == s.bottom() + 1) ||
        (align == Align::Left && g.right() + 1 == s.left()) || (align == Align::Right && g.left() == s.right() + 1);
    if (touches) return widget;
  }
  return nullptr;
}

void Splitter::Resize(QWidget* widget, int size) {
  Control* control = AsControl(widget);
  if (Vertical()) {
    control->SetWidth(size);
  } else {
    control->SetHeight(size);
  }
}

void Splitter::mousePressEvent(QMouseEvent* event) {
  ControlOf<QWidget>::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  dragged_ = ResizedControl();
  if (!dragged_) return;
  // Global coordinates are used because the splitter itself moves during the drag, which would
  // shift local ones.
  const QPoint global = event->globalPosition().toPoint();
  start_pos_ = Vertical() ? global.x() : global.y();
  start_size_ = SizeOf(dragged_);
  // Room left for the client control must not fall below MinSize either.
  QWidget* parent = parentWidget();
  const DockLayout* layout = DockLayout::Of(parent);
  const QRect area = layout ? layout->AlignRect() : parent->rect();
  max_size_ = (Vertical() ? area.width() : area.height()) - min_size_;
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    Control* control = widget ? AsControl(widget) : nullptr;
    if (!control || widget->isHidden()) continue;
    const Align align = control->GetAlign();
    const bool same_axis =
        Vertical() ? (align == Align::Left || align == Align::Right) : (align == Align::Top || align == Align::Bottom);
    // The splitter and the dragged control are children too and are subtracted here; the control's
    // own size is added back below. In an area 400 wide with MinSize 30, a dragged control of 100,
    // a splitter of 3 and a right panel of 50, this leaves 217, and the maximum becomes 317.
    if (same_axis) max_size_ -= SizeOf(widget);
  }
  max_size_ += start_size_;
  event->accept();
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
  if (!dragged_) return;
  const QPoint global = event->globalPosition().toPoint();
  int delta = (Vertical() ? global.x() : global.y()) - start_pos_;
  // Docked to the right or bottom, the control grows against the pointer.
  if (GetAlign() == Align::Right || GetAlign() == Align::Bottom) delta = -delta;
  int size = start_size_ + delta;
  if (size < min_size_) size = auto_snap_ ? 0 : min_size_;
  // When room is short max_size_ can be below MinSize, even negative; the inner max keeps the cap
  // from pushing the control under MinSize.
  size = std::min(size, std::max(max_size_, min_size_));
  Resize(dragged_, size);
}

void Splitter::mouseReleaseEvent(QMouseEvent* event) {
  ControlOf<QWidget>::mouseReleaseEvent(event);
  if (!dragged_) return;
  // Cleared before the handler runs, so the drag is already over by then. A press and release
  // without movement raises OnMoved as well.
  dragged_ = nullptr;
  if (on_moved_) on_moved_(this);
}

}  // namespace vcl
