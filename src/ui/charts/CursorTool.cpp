#include "ui/charts/CursorTool.h"

#include <qcustomplot.h>

#include <cmath>

#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"

namespace charts {

// The cursor's line on the chart's cursor layer.
class CursorLine : public QCPLayerable {
 public:
  CursorLine(Chart& chart, CursorTool& tool) : QCPLayerable(&chart, QStringLiteral("cursor")), tool_(tool) {
    setAntialiased(false);
    // Shown while the cursor is active: an empty top buffer is not drawn.
    setVisible(false);
  }

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeOther);
  }
  QRect clipRect() const override { return tool_.chart_.axisRect()->rect(); }
  void draw(QCPPainter* painter) override {
    if (!tool_.active_) return;
    const QRect plot = tool_.chart_.axisRect()->rect();
    const double x = tool_.chart_.BottomAxis()->GetQcpAxis()->coordToPixel(tool_.x_value_);
    if (!std::isfinite(x) || x < plot.left() || x > plot.right() + 1) return;
    painter->setPen(QPen(vcl::ToQColor(tool_.color_), tool_.chart_.Scaled(1)));
    painter->drawLine(QLineF(x, plot.top(), x, plot.bottom()));
  }

 private:
  CursorTool& tool_;
};

CursorTool::CursorTool(Chart& chart) : chart_(chart), line_(new CursorLine(chart, *this)) {}

CursorTool::~CursorTool() {
  delete line_;
}

void CursorTool::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  line_->setVisible(active);
  Redraw();
}

void CursorTool::SetXValue(double x) {
  if (x == x_value_) return;
  x_value_ = x;
  if (active_) Redraw();
}

void CursorTool::SetColor(vcl::TColor color) {
  color_ = color;
  if (active_) Redraw();
}

void CursorTool::MouseMovedTo(int x) {
  if (active_ && follow_mouse_) SetXValue(chart_.BottomAxis()->CalcPosPoint(x));
}

void CursorTool::Redraw() {
  // Only the cursor's own layer is painted again, unless the whole chart
  // waits for a redraw anyway.
  if (QCPLayer* layer = chart_.layer(QStringLiteral("cursor"))) layer->replot();
}

}  // namespace charts
