/*
 * Paints a bar whose length follows the progress within its limits. The setters keep minimum <=
 * progress <= maximum and request a repaint, and painting derives both bar and text from
 * GetPercentDone.
 */
#include "ui/vcl/Gauge.h"

#include <QPainter>
#include <algorithm>

namespace vcl {

Gauge::Gauge(QWidget* parent) : ControlOf<QWidget>(parent) {
  SetClickOnMouseRelease(true);
}

void Gauge::SetKind(GaugeKind kind) {
  kind_ = kind;
  update();
}

// A minimum above the maximum is cut to it: 200 with a maximum of 100 gives 100. To move the range
// upwards, set the maximum first.
void Gauge::SetMinValue(int value) {
  min_value_ = std::min(value, max_value_);
  progress_ = std::max(progress_, min_value_);
  update();
}

void Gauge::SetMaxValue(int value) {
  max_value_ = std::max(value, min_value_);
  progress_ = std::min(progress_, max_value_);
  update();
}

void Gauge::SetProgress(int value) {
  progress_ = std::clamp(value, min_value_, max_value_);
  update();
}

void Gauge::SetForeColor(TColor color) {
  fore_color_ = color;
  update();
}

void Gauge::SetBackColor(TColor color) {
  back_color_ = color;
  update();
}

void Gauge::SetBorderStyle(BorderStyle style) {
  border_style_ = style;
  update();
}

void Gauge::SetShowText(bool show) {
  show_text_ = show;
  update();
}

int Gauge::GetPercentDone() const {
  // Widened so that neither the range nor the product with 100 overflows int. The division
  // truncates: 2 of 0 to 3 gives 66.
  const long long range = static_cast<long long>(max_value_) - min_value_;
  if (range == 0) return 0;
  return static_cast<int>((static_cast<long long>(progress_) - min_value_) * 100 / range);
}

void Gauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area = rect();
  if (border_style_ == BorderStyle::Single) {
    painter.setPen(ToQColor(clBlack));
    // A one-pixel pen draws the right and bottom lines just outside the given size, hence the - 1.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    area.adjust(1, 1, -1, -1);
  }
  painter.fillRect(area, ToQColor(back_color_));
  const int percent = GetPercentDone();
  QRect filled = area;
  if (kind_ == GaugeKind::HorizontalBar) {
    filled.setWidth(area.width() * percent / 100);
  } else {
    const int height = area.height() * percent / 100;
    // Fills from the bottom up: 30 per cent of a 50 pixel area ending at 49 is 15 pixels, so the
    // top is 35.
    filled.setTop(area.bottom() + 1 - height);
  }
  painter.fillRect(filled, ToQColor(fore_color_));
  if (!show_text_) return;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(area, Qt::AlignCenter, QString::number(percent) + "%");
}

}  // namespace vcl
