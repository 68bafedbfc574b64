/*
 * Paints the chosen figure as large as the widget allows. The setters only store a value and ask
 * for a repaint through update(); paintEvent then works everything out again from the stored
 * fields and the current size.
 */
#include "ui/vcl/Shape.h"

#include <QPainter>
#include <algorithm>

namespace vcl {

Shape::Shape(QWidget* parent) : ControlOf<QWidget>(parent) {
  SetClickOnMouseRelease(true);
}

void Shape::SetShape(ShapeType shape) {
  shape_ = shape;
  update();
}

void Shape::SetBrushColor(TColor color) {
  brush_color_ = color;
  update();
}

void Shape::SetPenColor(TColor color) {
  pen_color_ = color;
  update();
}

void Shape::SetPenWidth(int width) {
  pen_width_ = std::max(0, width);
  update();
}

void Shape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (pen_width_ > 0) {
    painter.setPen(QPen(ToQColor(pen_color_), pen_width_));
  } else {
    // A QPen of width 0 would still draw a one-pixel line, so no outline needs NoPen.
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(ToQColor(brush_color_));
  // Qt centres the outline on the path, so half its width is kept free inside the edge. At 100 by
  // 60 with a pen of 4 the bounds are 96 by 56, and a circle gets side 56.
  const qreal inset = pen_width_ / 2.0;
  QRectF bounds = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  if (shape_ == ShapeType::Square || shape_ == ShapeType::RoundSquare || shape_ == ShapeType::Circle) {
    const qreal side = std::min(bounds.width(), bounds.height());
    bounds = QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
  }
  const qreal radius = std::min(bounds.width(), bounds.height()) / 4;
  switch (shape_) {
    case ShapeType::Rectangle:
    case ShapeType::Square:
      painter.drawRect(bounds);
      break;
    case ShapeType::RoundRect:
    case ShapeType::RoundSquare:
      painter.drawRoundedRect(bounds, radius, radius);
      break;
    case ShapeType::Ellipse:
    case ShapeType::Circle:
      painter.drawEllipse(bounds);
      break;
  }
}

}  // namespace vcl
