/*
 * Starts the bar at 0 of 100, without Qt's percentage text.
 */
#include "ui/vcl/ProgressBar.h"

namespace vcl {

ProgressBar::ProgressBar(QWidget* parent) : ControlOf<QProgressBar>(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

}  // namespace vcl
