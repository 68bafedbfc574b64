#pragma once

#include "ui/vcl/Color.h"

namespace charts {

class Chart;
class CursorLine;

// The chart's vertical cursor: a line across the plot at an X value of the
// bottom axis. While it is active and follows the mouse, a mouse move over
// the plot puts it under the mouse. It is painted on a layer of its own, so
// moving it redraws no series.
class CursorTool {
 public:
  explicit CursorTool(Chart& chart);
  ~CursorTool();
  CursorTool(const CursorTool&) = delete;
  CursorTool& operator=(const CursorTool&) = delete;

  // Inactive at first; only an active cursor is drawn and follows the mouse.
  bool GetActive() const { return active_; }
  void SetActive(bool active);
  double GetXValue() const { return x_value_; }
  void SetXValue(double x);
  bool GetFollowMouse() const { return follow_mouse_; }
  void SetFollowMouse(bool follow) { follow_mouse_ = follow; }
  vcl::TColor GetColor() const { return color_; }
  void SetColor(vcl::TColor color);

  // The chart's mouse move over the plot, at a widget pixel column.
  void MouseMovedTo(int x);

 private:
  friend class CursorLine;
  void Redraw();

  Chart& chart_;
  CursorLine* line_;
  bool active_ = false;
  bool follow_mouse_ = true;
  double x_value_ = 0.0;
  vcl::TColor color_ = vcl::clBlack;
};

}  // namespace charts
