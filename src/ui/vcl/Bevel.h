/*
 * Declares a widget whose look follows from a shape and a style, both held here and read by
 * paintEvent when it draws.
 */
#pragma once

#include <QWidget>

#include "ui/vcl/Control.h"

namespace vcl {

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
// Lowered draws the shadow colour first and the highlight second; Raised swaps them.
enum class BevelStyle { Lowered, Raised };

// An etched box, frame or line (or an invisible spacer).
class Bevel : public ControlOf<QWidget> {
 public:
  explicit Bevel(QWidget* parent = nullptr) : ControlOf<QWidget>(parent) {}

  BevelShape GetShape() const { return shape_; }
  void SetShape(BevelShape shape);
  BevelStyle GetStyle() const { return style_; }
  void SetStyle(BevelStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BevelShape shape_ = BevelShape::Box;
  BevelStyle style_ = BevelStyle::Lowered;
};

}  // namespace vcl
