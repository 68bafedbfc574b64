/*
 * Paints a bevel from two system colours, one pixel wide each, whose order the style decides and
 * whose place the shape decides. The setters store the value and call update(), so the change
 * appears at the next paint event.
 */
#include "ui/vcl/Bevel.h"

#include <QPainter>

#include "ui/vcl/Frame3D.h"

namespace vcl {

void Bevel::SetShape(BevelShape shape) {
  shape_ = shape;
  update();
}

void Bevel::SetStyle(BevelStyle style) {
  style_ = style;
  update();
}

void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TColor first = style_ == BevelStyle::Lowered ? clBtnShadow : clBtnHighlight;
  const TColor second = style_ == BevelStyle::Lowered ? clBtnHighlight : clBtnShadow;
  // The names fit the Lowered style; for Raised, dark holds the highlight colour and light the
  // shadow.
  const QColor dark = ToQColor(first);
  const QColor light = ToQColor(second);
  QRect rect = this->rect();
  switch (shape_) {
    case BevelShape::Box:
      Frame3D(painter, rect, first, second, 1);
      break;
    case BevelShape::Frame: {
      // Two single-colour frames lie one pixel apart: in a 100 by 50 widget the inner spans x 1 to
      // 99 and y 1 to 49, the outer x 0 to 98 and y 0 to 48. The outer is drawn last and wins
      // where they cross.
      QRect inner = rect.adjusted(1, 1, 0, 0);
      Frame3D(painter, inner, second, second, 1);
      QRect outer = rect.adjusted(0, 0, -1, -1);
      Frame3D(painter, outer, first, first, 1);
      break;
    }
    case BevelShape::TopLine:
      painter.fillRect(0, 0, width(), 1, dark);
      painter.fillRect(0, 1, width(), 1, light);
      break;
    case BevelShape::BottomLine:
      // At height 50 the lines fall on rows 48 and 49, the last two.
      painter.fillRect(0, height() - 2, width(), 1, dark);
      painter.fillRect(0, height() - 1, width(), 1, light);
      break;
    case BevelShape::LeftLine:
      painter.fillRect(0, 0, 1, height(), dark);
      painter.fillRect(1, 0, 1, height(), light);
      break;
    case BevelShape::RightLine:
      painter.fillRect(width() - 2, 0, 1, height(), dark);
      painter.fillRect(width() - 1, 0, 1, height(), light);
      break;
    case BevelShape::Spacer:
      break;
  }
}

}  // namespace vcl
