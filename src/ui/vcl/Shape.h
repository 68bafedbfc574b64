#pragma once

#include <QWidget>

#include "ui/vcl/Control.h"

namespace vcl {

enum class ShapeType { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };

// A filled figure with an outline. Square and circle take the largest
// square centred in the bounds. It clicks and reports mouse presses.
class Shape : public ControlOf<QWidget> {
 public:
  explicit Shape(QWidget* parent = nullptr);

  ShapeType GetShape() const { return shape_; }
  void SetShape(ShapeType shape);
  TColor GetBrushColor() const { return brush_color_; }
  void SetBrushColor(TColor color);
  TColor GetPenColor() const { return pen_color_; }
  void SetPenColor(TColor color);
  int GetPenWidth() const { return pen_width_; }
  void SetPenWidth(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ShapeType shape_ = ShapeType::Rectangle;
  TColor brush_color_ = clWhite;
  TColor pen_color_ = clBlack;
  int pen_width_ = 1;
};

}  // namespace vcl
