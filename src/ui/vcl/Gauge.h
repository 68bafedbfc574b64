#pragma once

#include <QWidget>

#include "ui/vcl/Control.h"

namespace vcl {

enum class GaugeKind { HorizontalBar, VerticalBar };
enum class BorderStyle { None, Single };

// A bar gauge: Progress between MinValue and MaxValue (kept inside them),
// the filled part in ForeColor on BackColor, and the percentage done as
// text ("57%") in the middle. It clicks.
class Gauge : public ControlOf<QWidget> {
 public:
  explicit Gauge(QWidget* parent = nullptr);

  GaugeKind GetKind() const { return kind_; }
  void SetKind(GaugeKind kind);
  int GetMinValue() const { return min_value_; }
  void SetMinValue(int value);
  int GetMaxValue() const { return max_value_; }
  void SetMaxValue(int value);
  int GetProgress() const { return progress_; }
  void SetProgress(int value);
  TColor GetForeColor() const { return fore_color_; }
  void SetForeColor(TColor color);
  TColor GetBackColor() const { return back_color_; }
  void SetBackColor(TColor color);
  BorderStyle GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(BorderStyle style);
  bool GetShowText() const { return show_text_; }
  void SetShowText(bool show);
  // Whole per cent of the way from MinValue to MaxValue.
  int GetPercentDone() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GaugeKind kind_ = GaugeKind::HorizontalBar;
  int min_value_ = 0;
  int max_value_ = 100;
  int progress_ = 0;
  TColor fore_color_ = clBlack;
  TColor back_color_ = clWhite;
  BorderStyle border_style_ = BorderStyle::Single;
  bool show_text_ = true;
};

}  // namespace vcl
