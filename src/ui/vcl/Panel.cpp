/*
 * Paints a panel from the outside in: outer bevel, border, inner bevel, then the caption in what
 * is left. AdjustAlignRect computes the same insets for docked children, so a change to the
 * painted widths must be made in both places.
 */
#include "ui/vcl/Panel.h"

#include <QPainter>

#include "ui/vcl/DockLayout.h"
#include "ui/vcl/Frame3D.h"

namespace vcl {

namespace {

void DrawBevel(QPainter& painter, QRect& rect, BevelCut bevel, int width) {
  switch (bevel) {
    case BevelCut::Raised:
      Frame3D(painter, rect, clBtnHighlight, clBtnShadow, width);
      break;
    case BevelCut::Lowered:
      Frame3D(painter, rect, clBtnShadow, clBtnHighlight, width);
      break;
    // Space paints nothing but still takes up its width.
    case BevelCut::Space:
      rect.adjust(width, width, -width, -width);
      break;
    case BevelCut::None:
      break;
  }
}

}  // namespace

Panel::Panel(QWidget* parent) : ControlOf<QFrame>(parent) {
  DockLayout::Ensure(this);
  SetClickOnMouseRelease(true);
  SetColor(clBtnFace);
}

void Panel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void Panel::SetAlignment(TextAlign alignment) {
  alignment_ = alignment;
  update();
}

void Panel::SetBevelOuter(BevelCut bevel) {
  bevel_outer_ = bevel;
  BevelsChanged();
}

void Panel::SetBevelInner(BevelCut bevel) {
  bevel_inner_ = bevel;
  BevelsChanged();
}

void Panel::SetBevelWidth(int width) {
  bevel_width_ = width;
  BevelsChanged();
}

void Panel::SetBorderWidth(int width) {
  border_width_ = width;
  BevelsChanged();
}

// Bevels and border change the area left for docked children, so a repaint alone is not enough, as
// it is for the caption.
void Panel::BevelsChanged() {
  update();
  Realign();
}

// A border of 2 with both bevels set at width 1 insets each side by 4. The defaults inset by 1,
// turning 100 by 50 into 98 by 48.
QRect Panel::AdjustAlignRect(const QRect& client) const {
  int inset = border_width_;
  if (bevel_outer_ != BevelCut::None) inset += bevel_width_;
  if (bevel_inner_ != BevelCut::None) inset += bevel_width_;
  return client.adjusted(inset, inset, -inset, -inset);
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect rect = this->rect();
  DrawBevel(painter, rect, bevel_outer_, bevel_width_);
  rect.adjust(border_width_, border_width_, -border_width_, -border_width_);
  DrawBevel(painter, rect, bevel_inner_, bevel_width_);
  if (caption_.isEmpty()) return;
  const int flags = (ToQtAlignment(alignment_) | Qt::AlignVCenter).toInt() | Qt::TextSingleLine;
  // The Active group is used even in an inactive window, so the caption keeps its colour when the
  // window loses focus.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(rect, flags, caption_);
}

}  // namespace vcl
