#pragma once

#include <QString>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

#include "core/foundation/ImprovedVCLTimer.h"
#include "core/foundation/LibLinia.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Events.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;

namespace charts {
class Chart;
class PointSeries;
class Series;
}  // namespace charts

namespace vcl {
class Edit;
class Label;
}  // namespace vcl

// What tells the temperature correction from the gas-pressure correction:
// the parameters, the line's X range and samples, where a point not in use
// is parked, and the texts and scales of the chart.
struct KorekcjaKrzywejInstance {
  int curve_param;   // the correction in percent at each sample
  unsigned samples;  // samples of the line over min_x … max_x
  int anchor_param;  // the X of each anchor in use
  unsigned anchors;  // anchors besides the two end points
  int live_param;    // the live value shown as the cursor
  double min_x;
  double max_x;
  double park_x;         // X of a point not in use (Y is 0)
  double used_above;     // an anchor value above this is in use
  double insert_offset;  // Insert places a new point this far right
  const char* x_format;  // the X label's format
  const char* left_key;  // axis titles
  const char* bottom_key;
  double bottom_increment;   // labelled ticks of the bottom axis
  const char* unit_x;        // unit label of X
  vcl::TColor marker_color;  // colour of the selected point's marker
};

// The temperature correction (−30 … 95 °C, five anchors) and the gas-pressure
// correction (0.5 … 3.0 bar, ten anchors).
extern const KorekcjaKrzywejInstance kKorekcjaOdTemperatury;
extern const KorekcjaKrzywejInstance kKorekcjaOdCisnienia;

// A correction curve of the controller edited as a polyline with anchor
// points: the line keeps the samples the controller holds; the installer
// places, moves and removes anchors with the mouse and the keyboard, and
// raising or lowering one redraws the straight segments to its neighbours.
// Changed samples and anchors go back to the model one second after the last
// change; what the model reports is shown and not echoed back. The live
// value is a cursor on the curve.
class TGuiKorekcjaKrzywej {
 public:
  // Y range of the line: 100 levels over −50 … 50 %.
  static constexpr unsigned kLevels = 100;
  static constexpr double kMinY = -50.0;
  static constexpr double kMaxY = 50.0;
  static constexpr int kWriteDelayMs = 1000;
  // Where a point not drawn is put: outside the axes.
  static constexpr double kHidden = -100.0;

  explicit TGuiKorekcjaKrzywej(const KorekcjaKrzywejInstance& instance);
  virtual ~TGuiKorekcjaKrzywej();
  TGuiKorekcjaKrzywej(const TGuiKorekcjaKrzywej&) = delete;
  TGuiKorekcjaKrzywej& operator=(const TGuiKorekcjaKrzywej&) = delete;

  // The controls of the frame: the chart, the curve, the points, the
  // selected-point marker, the live point and its vertical line, the
  // key-catching edit and the two readout labels.
  void SetControls(charts::Chart* chart, charts::PointSeries* curve, charts::PointSeries* points,
                   charts::PointSeries* selected_marker, charts::PointSeries* live_point,
                   charts::PointSeries* live_line, vcl::Edit* keyboard, vcl::Label* label_x, vcl::Label* label_y);

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  const KorekcjaKrzywejInstance& Instance() const { return instance_; }
  TLibLinia& GetLinia() { return line_; }
  // Index 0 and 1 the end points, from 2 the anchors in parameter order.
  TLibPunktNaLinii* GetPoint(unsigned index) const { return points_.at(index).get(); }
  unsigned PointCount() const { return static_cast<unsigned>(points_.size()); }
  TLibPunktNaLinii* GetSelectedPoint() const { return selected_; }

  // The frame's events.
  void OnChartClickBackground(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void OnChartClickSeries(QObject* sender, charts::Series* series, int index, vcl::MouseButton button,
                          vcl::ShiftState shift, int x, int y);
  void OnKeyboardKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  void OnKeyboardExit();

 private:
  // The line's samples or anchors from the model, with their pending
  // write cancelled.
  void LoadCurve();
  void LoadAnchors();
  void DrawCurve(void* sender);
  void DrawPoints(void* sender);
  void DrawLiveCursor();
  void RestartCurveWrite(void* sender);
  void RestartAnchorWrite(void* sender);
  void WriteCurve(void* sender);
  void WriteAnchors(void* sender);
  void Select(TLibPunktNaLinii* point);
  // The readout's value of a point: the real value of its sample.
  double RealY(const TLibPunktNaLinii& point) const;
  void FocusKeyboard();
  double XOfPixel(int x) const;

  const KorekcjaKrzywejInstance& instance_;
  boost::shared_ptr<TAVirtualVexo> model_;
  TImprovedVCLTimer anchor_timer_;
  TImprovedVCLTimer curve_timer_;
  TLibLinia line_;
  TLibPunktNaLinii* selected_ = nullptr;
  std::vector<std::unique_ptr<TLibPunktNaLinii>> points_;
  TAVirtualVexoScalarParam* curve_param_ = nullptr;
  TAVirtualVexoScalarParam* anchor_param_ = nullptr;
  TAVirtualVexoScalarParam* live_param_ = nullptr;

  charts::Chart* chart_ = nullptr;
  charts::PointSeries* curve_ = nullptr;
  charts::PointSeries* points_series_ = nullptr;
  charts::PointSeries* selected_marker_ = nullptr;
  charts::PointSeries* live_point_ = nullptr;
  charts::PointSeries* live_line_ = nullptr;
  vcl::Edit* keyboard_ = nullptr;
  vcl::Label* label_x_ = nullptr;
  vcl::Label* label_y_ = nullptr;
};

// The temperature correction's editor.
class TGuiKorekcjaOdTemperatury final : public TGuiKorekcjaKrzywej {
 public:
  TGuiKorekcjaOdTemperatury() : TGuiKorekcjaKrzywej(kKorekcjaOdTemperatury) {}
};

// The gas-pressure correction's editor.
class TGuiKorekcjaOdCisnienia final : public TGuiKorekcjaKrzywej {
 public:
  TGuiKorekcjaOdCisnienia() : TGuiKorekcjaKrzywej(kKorekcjaOdCisnienia) {}
};
