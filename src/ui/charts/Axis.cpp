/*
 * Keeps the range of one axis and passes it on to the QCustomPlot axis. A range set by a caller
 * ends automatic mode and asks the chart for a new layout, while one computed by the chart during
 * its layout only reaches the plot axis. Conversions between values and pixels first have the
 * chart bring its layout up to date, since they depend on the plot rectangle and the range.
 */
#include "ui/charts/Axis.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/charts/Chart.h"

namespace charts {

// Labelled ticks at a multiple of a set step (or where the axis likes them),
// and a set number of unlabelled ticks between them.
class AxisTicker : public QCPAxisTickerFixed {
 public:
  // Allows whole multiples of the step when labels would crowd; by default the fixed ticker keeps
  // the step as it is.
  AxisTicker() { setScaleStrategy(ssMultiples); }

  double increment = 0.0;
  int minor_ticks = -1;

 protected:
  double getTickStep(const QCPRange& range) override {
    if (increment > 0.0) return QCPAxisTickerFixed::getTickStep(range);
    // Goes past the fixed ticker, which would apply its own stored step even though no increment
    // is set.
    return QCPAxisTicker::getTickStep(range);
  }
  int getSubTickCount(double tick_step) override {
    return minor_ticks >= 0 ? minor_ticks : QCPAxisTicker::getSubTickCount(tick_step);
  }
};

namespace {

// Pixels far outside any screen are clamped before rounding.
constexpr double kPixelLimit = 1e9;

}  // namespace

Axis::Axis(Chart& chart, QCPAxis* axis) : chart_(chart), axis_(axis), ticker_(new AxisTicker) {
  // The shared pointer owns the ticker; ticker_ stays valid only while the axis keeps this one.
  axis_->setTicker(QSharedPointer<QCPAxisTicker>(ticker_));
  minimum_ = axis_->range().lower;
  maximum_ = axis_->range().upper;
}

Axis::~Axis() = default;

bool Axis::IsVertical() const {
  return axis_->orientation() == Qt::Vertical;
}

void Axis::SetMinimum(double minimum) {
  // The bounds may cross for a while. On 0 to 1, SetMinimum(5) stores 5 and 1 and shows 1 to 5;
  // SetMaximum(10) then gives 5 to 10.
  SetMinMax(minimum, maximum_);
}

void Axis::SetMaximum(double maximum) {
  SetMinMax(minimum_, maximum);
}

void Axis::SetMinMax(double minimum, double maximum) {
  // A range that is no number cannot be shown; the axis keeps its own.
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
  automatic_ = false;
  minimum_ = minimum;
  maximum_ = maximum;
  Apply();
}

void Axis::SetAutomatic(bool automatic) {
  automatic_ = automatic;
  chart_.RequestReplot();
}

void Axis::Scroll(double offset) {
  SetMinMax(minimum_ + offset, maximum_ + offset);
}

void Axis::ApplyAutomaticRange(double minimum, double maximum) {
  // Apply() would request another redraw from within the layout of each redraw, and automatic_
  // must stay on.
  minimum_ = minimum;
  maximum_ = maximum;
  SetQcpRange();
}

void Axis::Apply() {
  SetQcpRange();
  chart_.LayoutChanged();
}

void Axis::SetQcpRange() {
  double low = std::min(minimum_, maximum_);
  double high = std::max(minimum_, maximum_);
  // An empty range still needs some width to map values to pixels.
  if (!(high - low > std::max(std::abs(low), std::abs(high)) * 1e-12)) {
    // Only the plot gets the wider range: 5 to 5 is shown as 4 to 6, while GetMinimum and
    // GetMaximum still return 5. The test is relative, so near 1e6 a width up to about 1e-6 counts
    // as empty.
    low -= 1.0;
    high += 1.0;
  }
  axis_->setRange(low, high);
}

int Axis::CalcPosValue(double value) const {
  chart_.EnsureLayout();
  const double pixel = axis_->coordToPixel(value);
  // Clamping does not remove NaN, so it becomes 0 first; the limit fits a 32-bit int.
  return static_cast<int>(std::lround(std::clamp(std::isnan(pixel) ? 0.0 : pixel, -kPixelLimit, kPixelLimit)));
}

double Axis::CalcPosPoint(int pixel) const {
  chart_.EnsureLayout();
  return axis_->pixelToCoord(pixel);
}

int Axis::GetPosAxis() const {
  chart_.EnsureLayout();
  const QRect plot = axis_->axisRect()->rect();
  switch (axis_->axisType()) {
    case QCPAxis::atLeft:
      // The offset leads away from the plot, as for a further axis on the same side: a plot edge
      // at 60 and an offset of 40 put the line at 20.
      return plot.left() - axis_->offset();
    case QCPAxis::atRight:
      return plot.right() + axis_->offset();
    case QCPAxis::atTop:
      return plot.top() - axis_->offset();
    case QCPAxis::atBottom:
      break;
  }
  return plot.bottom() + axis_->offset();
}

bool Axis::GetVisible() const {
  return axis_->visible();
}

void Axis::SetVisible(bool visible) {
  axis_->setVisible(visible);
  chart_.LayoutChanged();
}

QString Axis::GetTitle() const {
  return axis_->label();
}

void Axis::SetTitle(const QString& title) {
  axis_->setLabel(title);
  chart_.LayoutChanged();
}

double Axis::GetIncrement() const {
  return ticker_->increment;
}

void Axis::SetIncrement(double increment) {
  // Negative, infinite and NaN steps become 0, which leaves the choice to the axis.
  ticker_->increment = increment > 0.0 && std::isfinite(increment) ? increment : 0.0;
  if (ticker_->increment > 0.0) ticker_->setTickStep(ticker_->increment);
  chart_.LayoutChanged();
}

int Axis::GetMinorTickCount() const {
  return ticker_->minor_ticks;
}

void Axis::SetMinorTickCount(int count) {
  ticker_->minor_ticks = std::max(count, -1);
  chart_.RequestReplot();
}

bool Axis::GetGridVisible() const {
  return axis_->grid()->visible();
}

void Axis::SetGridVisible(bool visible) {
  axis_->grid()->setVisible(visible);
  chart_.RequestReplot();
}

}  // namespace charts
