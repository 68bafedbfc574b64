#pragma once

#include <QProgressBar>

#include "ui/vcl/Control.h"

namespace vcl {

// A progress bar without text, 0 to 100 by default.
class ProgressBar : public ControlOf<QProgressBar> {
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  int GetMin() const { return minimum(); }
  void SetMin(int min) { setMinimum(min); }
  int GetMax() const { return maximum(); }
  void SetMax(int max) { setMaximum(max); }
  int GetPosition() const { return value(); }
  void SetPosition(int position) { setValue(position); }
};

}  // namespace vcl
