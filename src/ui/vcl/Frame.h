#pragma once

#include <QWidget>

#include "ui/vcl/Control.h"

namespace vcl {

// A plain container for a group of controls (the base of the screens'
// frames); it shows its parent's colour.
class Frame : public ControlOf<QWidget> {
 public:
  explicit Frame(QWidget* parent = nullptr);
};

}  // namespace vcl
