#pragma once

#include "ui/vcl/Color.h"
#include "ui/vcl/Control.h"

class QWidget;

namespace vcl {

// The colour picker. It keeps the colour last chosen in it; Execute shows it
// modally, starting at that colour, and tells whether the user confirmed.
class ColorDialog : public Component {
 public:
  TColor GetColor() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  bool Execute(QWidget* parent = nullptr);

 private:
  TColor color_ = clBlack;
};

}  // namespace vcl
