/*
 * Lets the user shape a correction curve with points that are selected by mouse or keyboard and
 * moved by keyboard. A sampled line, the points on it and the model's parameters are kept in step:
 * an edit redraws the chart and restarts a write timer, and Process sends the values when that
 * timer is due and reloads them when a parameter reports a change. SetControls must come before
 * SetVirtualVexo, which attaches the handlers and loads the first state. The mouse and key
 * handlers share selected_; while it is null, the up and down keys shift the whole line.
 */
#include "ui/corrections/GuiKorekcjaKrzywej.h"

#include <QObject>
#include <algorithm>

#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Label.h"

// With a sample at both ends, 26 samples from -30 to 95 lie 125 / 25 = 5 degrees apart, which
// matches insert_offset and the axis increment. An anchor at park_x counts as unused, because
// used_above has the same value and the test against it is strict.
const KorekcjaKrzywejInstance kKorekcjaOdTemperatury{
    .curve_param = 1211,
    .samples = 26,
    .anchor_param = 1215,
    .anchors = 5,
    .live_param = 1111,
    .min_x = -30.0,
    .max_x = 95.0,
    .park_x = -128.0,
    .used_above = -128.0,
    .insert_offset = 5.0,
    .x_format = "0",
    .left_key = "471",
    .bottom_key = "472",
    .bottom_increment = 5.0,
    .unit_x = "[°C]",
    // The chart's default series colour.
    .marker_color = vcl::clRed,
};

// Here 126 samples from 0.5 to 3.0 lie 2.5 / 125 = 0.02 apart, so insert_offset puts a new point
// four samples further on.
const KorekcjaKrzywejInstance kKorekcjaOdCisnienia{
    .curve_param = 1216,
    .samples = 126,
    .anchor_param = 1217,
    .anchors = 10,
    .live_param = 1050,
    .min_x = 0.5,
    .max_x = 3.0,
    .park_x = 0.0,
    .used_above = 0.0,
    .insert_offset = 0.08,
    .x_format = "0.00",
    .left_key = "476",
    .bottom_key = "477",
    .bottom_increment = 0.1,
    .unit_x = "[Bar]",
    .marker_color = vcl::clRed,
};

namespace {

// The first two entries of points_ are the ends of the line, so anchor k of the parameter is
// points_[k + 2].
constexpr unsigned kEndPoints = 2;
constexpr unsigned kShiftSteps = 3;
// The correction's value is shown in whole percent.
constexpr char kWholeNumber[] = "0";

// Gives null both without a model and for a number the model does not provide, so callers need
// only one test.
TAVirtualVexoScalarParam* Scalar(TAVirtualVexo* model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model || !model->GetScalarParam(number, param)) return nullptr;
  return param;
}

}  // namespace

TGuiKorekcjaKrzywej::TGuiKorekcjaKrzywej(const KorekcjaKrzywejInstance& instance) : instance_(instance) {
  // Both timers stay off until an edit starts them; they fire from Poll in Process.
  for (TImprovedVCLTimer* timer : {&anchor_timer_, &curve_timer_}) {
    timer->SetEnabled(false);
    timer->SetInterval(kWriteDelayMs);
  }
  anchor_timer_.OnTimer = TNotifyEvent(this, &TGuiKorekcjaKrzywej::WriteAnchors);
  curve_timer_.OnTimer = TNotifyEvent(this, &TGuiKorekcjaKrzywej::WriteCurve);

  line_.SetResolutionX(instance_.samples, instance_.min_x, instance_.max_x);
  line_.SetResolutionY(kLevels, kMinY, kMaxY);
  // A change of the line's values also schedules a write, whatever caused it. LoadCurve therefore
  // has to stop the timer after filling the line.
  line_.OnValuesChanged.AddNotifyEvent(TNotifyEvent(this, &TGuiKorekcjaKrzywej::DrawCurve));
  line_.OnValuesChanged.AddNotifyEvent(TNotifyEvent(this, &TGuiKorekcjaKrzywej::RestartCurveWrite));
  line_.OnValuesChanged.AddNotifyEvent(TNotifyEvent(this, &TGuiKorekcjaKrzywej::DrawPoints));
  line_.OnPointPlaced.AddNotifyEvent(TNotifyEvent(this, &TGuiKorekcjaKrzywej::RestartAnchorWrite));

  const unsigned count = kEndPoints + instance_.anchors;
  // Makes 2 + 5 = 7 points for temperature and 2 + 10 = 12 for pressure. Each starts at park_x,
  // the value that LoadAnchors reads as unused.
  for (unsigned i = 0; i < count; ++i) {
    auto point = std::make_unique<TLibPunktNaLinii>();
    point->SetDefaultPosition(instance_.park_x, 0.0);
    point->OnChanged.AddNotifyEvent(TNotifyEvent(this, &TGuiKorekcjaKrzywej::DrawPoints));
    // The anchor parameter holds only x positions, so just the events that can change an x or its
    // use restart this write. Heights are stored with the curve.
    for (TNotifyEventList* list : {&point->OnMovedLeft, &point->OnMovedRight, &point->OnPlaced, &point->OnDeactivated})
      list->AddNotifyEvent(TNotifyEvent(this, &TGuiKorekcjaKrzywej::RestartAnchorWrite));
    // The line gets a plain pointer while points_ owns the point, which is why the destructor has
    // to remove each one.
    line_.AddPoint(point.get());
    points_.push_back(std::move(point));
  }
}

TGuiKorekcjaKrzywej::~TGuiKorekcjaKrzywej() {
  anchor_timer_.OnTimer = {};
  curve_timer_.OnTimer = {};
  // The handles leave the line before either goes.
  for (const auto& point : points_) line_.RemovePoint(point.get());
}

// Stores the pointers without owning them. SetVirtualVexo uses the chart, the keyboard edit and
// the live series without a null test, so those must be real.
void TGuiKorekcjaKrzywej::SetControls(charts::Chart* chart, charts::PointSeries* curve, charts::PointSeries* points,
                                      charts::PointSeries* selected_marker, charts::PointSeries* live_point,
                                      charts::PointSeries* live_line, vcl::Edit* keyboard, vcl::Label* label_x,
                                      vcl::Label* label_y) {
  chart_ = chart;
  curve_ = curve;
  points_series_ = points;
  selected_marker_ = selected_marker;
  live_point_ = live_point;
  live_line_ = live_line;
  keyboard_ = keyboard;
  label_x_ = label_x;
  label_y_ = label_y;
}

void TGuiKorekcjaKrzywej::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  chart_->SetOnClickBackground(vcl::MouseEvent(this, &TGuiKorekcjaKrzywej::OnChartClickBackground));
  chart_->SetOnClickSeries(charts::SeriesClickEvent(this, &TGuiKorekcjaKrzywej::OnChartClickSeries));
  keyboard_->SetOnKeyDown(vcl::KeyEvent(this, &TGuiKorekcjaKrzywej::OnKeyboardKeyDown));

  // DrawLiveCursor only moves existing points and returns if they are missing, so one point for
  // the cursor and two for its line are added here.
  live_point_->Clear();
  live_point_->Add(0.0, 0.0);
  live_line_->Clear();
  live_line_->Add(0.0, 0.0);
  live_line_->Add(0.0, 0.0);

  model_ = std::move(model);
  chart_->LeftAxis()->SetTitle(vexo::ToQString(TranslateKey(instance_.left_key)));
  chart_->BottomAxis()->SetTitle(vexo::ToQString(TranslateKey(instance_.bottom_key)));
  chart_->RightAxis()->SetTitle(QString());

  // Looked up through model_, because the argument was moved from above.
  live_param_ = Scalar(model_.get(), instance_.live_param);
  curve_param_ = Scalar(model_.get(), instance_.curve_param);
  anchor_param_ = Scalar(model_.get(), instance_.anchor_param);

  points_[0]->PlaceOnLine(instance_.min_x);
  points_[1]->PlaceOnLine(instance_.max_x);
  // The screen starts from what the model holds now: placing the end points
  // must not send the anchors as they are parked here over the
  // controller's, nor the empty line over its curve.
  LoadCurve();
  // Follows the curve because an anchor is stored as an x alone and needs the loaded line for its
  // height. Both loads switch their timer off even without a parameter, which cancels the writes
  // requested by placing the end points.
  LoadAnchors();
  DrawCurve(nullptr);
  DrawPoints(nullptr);
}

void TGuiKorekcjaKrzywej::LoadCurve() {
  if (curve_param_) {
    // Starts as zeros, so samples the parameter does not hold become 0: with 20 values, samples 20
    // to 25 of the temperature curve would be 0.
    std::vector<double> values(instance_.samples);
    const unsigned count = std::min(instance_.samples, curve_param_->GetValueCount());
    for (unsigned i = 0; i < count; ++i) values[i] = curve_param_->GetValue(i);
    line_.SetValues(values);
  }
  // What was just read is not written back.
  curve_timer_.SetEnabled(false);
}

void TGuiKorekcjaKrzywej::LoadAnchors() {
  if (anchor_param_) {
    const unsigned count = std::min(instance_.anchors, anchor_param_->GetValueCount());
    for (unsigned k = 0; k < count; ++k) {
      const double x = anchor_param_->GetValue(k);
      // A stored -128 for temperature, or 0 for pressure, is not above the limit, so that anchor
      // is taken off the line.
      if (x > instance_.used_above) {
        points_[k + kEndPoints]->PlaceOnLine(x);
      } else {
        points_[k + kEndPoints]->Deactivate();
      }
    }
  }
  // Placing and deactivating points restarts this timer; stopping it keeps the load from being
  // sent back.
  anchor_timer_.SetEnabled(false);
}

void TGuiKorekcjaKrzywej::Process() {
  // Polled before the reloads below, because a reload switches the timer off and a write already
  // due would be lost.
  curve_timer_.Poll();
  anchor_timer_.Poll();
  if (curve_param_) {
    if (curve_param_->IsChanged()) LoadCurve();
    if (anchor_param_ && anchor_param_->IsChanged()) LoadAnchors();
  }
  if (live_param_ && live_param_->IsChanged()) DrawLiveCursor();
}

// Switching off and on starts the delay afresh, so a run of quick edits ends in one write,
// kWriteDelayMs after the last of them.
void TGuiKorekcjaKrzywej::RestartCurveWrite(void*) {
  curve_timer_.SetEnabled(false);
  curve_timer_.SetEnabled(true);
}

void TGuiKorekcjaKrzywej::RestartAnchorWrite(void*) {
  anchor_timer_.SetEnabled(false);
  anchor_timer_.SetEnabled(true);
}

void TGuiKorekcjaKrzywej::WriteCurve(void*) {
  // Makes the timer fire once per edit; left on, it would write again after each interval.
  curve_timer_.SetEnabled(false);
  if (!curve_param_) return;
  const unsigned count = std::min(instance_.samples, curve_param_->GetValueCount());
  // A sample nobody edited goes back as the controller holds it, also beyond
  // the line's range.
  for (unsigned i = 0; i < count; ++i) curve_param_->SetValue(i, line_.GetRealValue(i));
}

void TGuiKorekcjaKrzywej::WriteAnchors(void*) {
  anchor_timer_.SetEnabled(false);
  if (!anchor_param_) return;
  const unsigned count = std::min(instance_.anchors, anchor_param_->GetValueCount());
  // The two end points are skipped: anchor 0 comes from points_[2]. Unused anchors are written as
  // well, with the x they have.
  for (unsigned k = 0; k < count; ++k) anchor_param_->SetValue(k, points_[k + kEndPoints]->GetX());
}

void TGuiKorekcjaKrzywej::DrawCurve(void*) {
  if (!curve_) return;
  const int samples = static_cast<int>(line_.GetResolutionX());
  // Points are added again only when their number differs; otherwise the existing ones are moved.
  if (curve_->Count() != samples) {
    curve_->Clear();
    for (int i = 0; i < samples; ++i) curve_->Add(0.0, 0.0);
  }
  for (int i = 0; i < samples; ++i) {
    curve_->SetXValue(i, line_.GetXOfIndex(static_cast<unsigned>(i)));
    curve_->SetYValue(i, line_.GetValue(static_cast<unsigned>(i)));
  }
}

void TGuiKorekcjaKrzywej::DrawPoints(void*) {
  if (!points_series_) return;
  const int count = static_cast<int>(points_.size());
  if (points_series_->Count() != count) {
    points_series_->Clear();
    for (int i = 0; i < count; ++i) points_series_->Add(kHidden, kHidden);
  }
  for (int i = 0; i < count; ++i) {
    const TLibPunktNaLinii& point = *points_[static_cast<std::size_t>(i)];
    // Inactive points are moved to kHidden instead of being left out, so index i in the series
    // stays index i in points_.
    points_series_->SetXValue(i, point.IsActive() ? point.GetX() : kHidden);
    points_series_->SetYValue(i, point.IsActive() ? point.GetY() : kHidden);
  }
  if (selected_marker_->Count() != 1) {
    selected_marker_->Clear();
    selected_marker_->Add(kHidden, kHidden);
  }
  // Hidden first, so the marker stays out of sight when nothing is selected.
  selected_marker_->SetXValue(0, kHidden);
  selected_marker_->SetYValue(0, kHidden);
  if (selected_) {
    selected_marker_->SetXValue(0, selected_->GetX());
    selected_marker_->SetYValue(0, selected_->GetY());
    label_x_->SetCaption(vcl::FormatWithSeparator(selected_->GetX(), instance_.x_format));
    label_y_->SetCaption(vcl::FormatWithSeparator(RealY(*selected_), kWholeNumber));
  }
  // The live point's height is read from the line, so it is renewed whenever the points are.
  DrawLiveCursor();
}

void TGuiKorekcjaKrzywej::DrawLiveCursor() {
  if (!live_param_ || !live_point_ || live_point_->Count() < 1 || live_line_->Count() < 2) return;
  const double v = live_param_->GetFirstValue();
  // Only the drawn position is limited to the axis; the height is looked up with the value itself.
  // A temperature of 110 is drawn at 95 with the height GetValueAt gives for 110.
  const double x = std::clamp(v, chart_->BottomAxis()->GetMinimum(), chart_->BottomAxis()->GetMaximum());
  live_point_->SetXValue(0, x);
  live_point_->SetYValue(0, line_.GetValueAt(v));
  live_line_->SetXValue(0, x);
  live_line_->SetYValue(0, chart_->LeftAxis()->GetMinimum());
  live_line_->SetXValue(1, x);
  live_line_->SetYValue(1, chart_->LeftAxis()->GetMaximum());
}

double TGuiKorekcjaKrzywej::RealY(const TLibPunktNaLinii& point) const {
  // The marker sits at the edge of the chart for a value beyond the line's
  // range that nobody edited; the readout gives the value itself.
  // An active point sits on its sample.
  const int i = line_.GetIndexOfX(point.GetX());
  // An inactive point, or an index outside the samples, falls back to the point's own height, so
  // GetRealValue gets only valid indexes.
  if (!point.IsActive() || i < 0 || i >= static_cast<int>(line_.GetResolutionX())) return point.GetY();
  return line_.GetRealValue(static_cast<unsigned>(i));
}

// A null point clears the selection, so callers can pass on a search result without testing it.
void TGuiKorekcjaKrzywej::Select(TLibPunktNaLinii* point) {
  selected_ = point;
  DrawPoints(nullptr);
}

void TGuiKorekcjaKrzywej::FocusKeyboard() {
  if (keyboard_ && keyboard_->isEnabled()) keyboard_->SetFocus();
}

double TGuiKorekcjaKrzywej::XOfPixel(int x) const {
  return chart_->BottomAxis()->CalcPosPoint(x);
}

void TGuiKorekcjaKrzywej::OnChartClickBackground(QObject*, vcl::MouseButton button, vcl::ShiftState, int x, int) {
  // Moves the keyboard to the hidden edit, so that the arrow keys pressed next reach
  // OnKeyboardKeyDown.
  FocusKeyboard();
  if (button == vcl::MouseButton::Left) selected_ = nullptr;
  // The result becomes the selection even if it is null. Buttons other than left and right leave
  // the selection as it was.
  if (button == vcl::MouseButton::Right) selected_ = line_.PlaceFreePointAt(XOfPixel(x));
  DrawPoints(nullptr);
}

void TGuiKorekcjaKrzywej::OnChartClickSeries(QObject*, charts::Series* series, int index, vcl::MouseButton button,
                                             vcl::ShiftState, int x, int) {
  if (series == points_series_) {
    FocusKeyboard();
    Select(line_.FindActivePointAt(series->XValue(index)));
  }
  // Applies to a click on any series. On a point it runs after the selection above and replaces it
  // with the newly placed point.
  if (button == vcl::MouseButton::Right) Select(line_.PlaceFreePointAt(XOfPixel(x)));
}

void TGuiKorekcjaKrzywej::OnKeyboardKeyDown(QObject*, int& key, vcl::ShiftState shift) {
  const unsigned n = shift.shift ? kShiftSteps : 1;
  // Ctrl with an arrow changes the selection and returns, so the same key does not also move the
  // point. Without a selection, Left starts from the right end of the line and Right from the left
  // end.
  if (shift.ctrl && key == vcl::key::kLeft) {
    Select(selected_ ? line_.FindPrevActivePoint(selected_->GetX()) : line_.FindActivePointAt(line_.GetMaxX()));
    return;
  }
  if (shift.ctrl && key == vcl::key::kRight) {
    Select(selected_ ? line_.FindNextActivePoint(selected_->GetX()) : line_.FindActivePointAt(line_.GetMinX()));
    return;
  }
  switch (key) {
    case vcl::key::kInsert:
      if (selected_) Select(line_.PlaceFreePointAt(selected_->GetX() + instance_.insert_offset));
      break;
    case vcl::key::kDelete:
      if (selected_) {
        // Looked up before the point is deactivated, while its x still tells where it stood.
        TLibPunktNaLinii* next = line_.FindNextActivePoint(selected_->GetX());
        selected_->Deactivate();
        Select(next);
      }
      break;
    case vcl::key::kLeft:
      // No redraw is called for here: the point's own events run DrawPoints and restart the anchor
      // write.
      if (selected_) selected_->MoveLeft(n);
      break;
    case vcl::key::kRight:
      if (selected_) selected_->MoveRight(n);
      break;
    case vcl::key::kUp:
      if (selected_) {
        selected_->MoveUp(n);
      } else {
        // Without a selection the whole curve moves, and OnValuesChanged takes care of redrawing
        // and writing.
        line_.ShiftUp(n);
      }
      break;
    case vcl::key::kDown:
      if (selected_) {
        selected_->MoveDown(n);
      } else {
        line_.ShiftDown(n);
      }
      break;
    default:
      break;
  }
}

// Ends only the selection. Edits already made still go out when their timers are due.
void TGuiKorekcjaKrzywej::OnKeyboardExit() {
  selected_ = nullptr;
  DrawPoints(nullptr);
}
