/*
 * Starts the bar horizontal from 0 to 100 and passes Qt's valueChanged on to the OnChange handler.
 */
#include "ui/vcl/ScrollBar.h"

namespace vcl {

ScrollBar::ScrollBar(QWidget* parent) : ControlOf<QScrollBar>(parent) {
  setOrientation(Qt::Horizontal);
  setRange(0, 100);
  setPageStep(1);
  connect(this, &QAbstractSlider::valueChanged, this, [this](int) {
    if (on_change_) on_change_(this);
  });
}

}  // namespace vcl
