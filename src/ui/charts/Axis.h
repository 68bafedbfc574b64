#pragma once

#include <QString>

class QCPAxis;

namespace charts {

class Chart;
class AxisTicker;

// One axis of a chart: the bottom (X) axis or a value axis. Its range is
// either set (SetMinimum, SetMaximum, SetMinMax, Scroll, a zoom; each turns
// Automatic off) or automatic: at every redraw it spans the drawable points
// of the shown series on it.
//
// Pixel positions are the chart widget's coordinates. Horizontally a value v
// lies at left + (v − minimum) / (maximum − minimum) × width of the plot
// rectangle; vertically at bottom − (v − minimum) / (maximum − minimum) ×
// height, bottom being the last pixel row inside it (top + height − 1).
class Axis {
 public:
  // Made by the chart for its own axes.
  Axis(Chart& chart, QCPAxis* axis);
  ~Axis();
  Axis(const Axis&) = delete;
  Axis& operator=(const Axis&) = delete;

  bool IsVertical() const;

  double GetMinimum() const { return minimum_; }
  double GetMaximum() const { return maximum_; }
  void SetMinimum(double minimum);
  void SetMaximum(double maximum);
  void SetMinMax(double minimum, double maximum);
  bool GetAutomatic() const { return automatic_; }
  void SetAutomatic(bool automatic);
  // Moves the range by `offset` (in axis units) keeping its width.
  void Scroll(double offset);

  // The pixel of a value, rounded to the nearest pixel, and the value at a
  // pixel (the inverse, unrounded).
  int CalcPosValue(double value) const;
  double CalcPosPoint(int pixel) const;
  // The pixel column (vertical axis) or row (bottom axis) of the axis line.
  int GetPosAxis() const;

  bool GetVisible() const;
  void SetVisible(bool visible);
  QString GetTitle() const;
  void SetTitle(const QString& title);
  // The step between labelled ticks; a crowded axis takes a multiple of it.
  // 0 lets the axis choose.
  double GetIncrement() const;
  void SetIncrement(double increment);
  // Unlabelled ticks between two labelled ones; −1 lets the axis choose.
  int GetMinorTickCount() const;
  void SetMinorTickCount(int count);
  bool GetGridVisible() const;
  void SetGridVisible(bool visible);

  QCPAxis* GetQcpAxis() const { return axis_; }
  // Takes the range an automatic axis computed for the redraw under way.
  void ApplyAutomaticRange(double minimum, double maximum);

 private:
  // The range to the plot, then a new layout and a redraw.
  void Apply();
  void SetQcpRange();

  Chart& chart_;
  QCPAxis* axis_;
  AxisTicker* ticker_;
  double minimum_ = 0.0;
  double maximum_ = 1.0;
  bool automatic_ = true;
};

}  // namespace charts
