#include "core/foundation/LibLinia.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <stdexcept>

// ------------------------------------------------------------ TLibPunktNaLinii

TLibPunktNaLinii::~TLibPunktNaLinii() {
  // Neighbours must not keep pointing at a handle that is gone.
  if (prev_ && prev_->next_ == this) prev_->next_ = next_;
  if (next_ && next_->prev_ == this) next_->prev_ = prev_;
  if (line_) {
    line_->OnValuesChangedForPoints.RemoveNotifyEvent(TNotifyEvent(this, &TLibPunktNaLinii::LineChanged));
    line_->RemovePoint(this);
  }
}

void TLibPunktNaLinii::SetLineSource(TLibLinia* line) {
  const TNotifyEvent changed(this, &TLibPunktNaLinii::LineChanged);
  if (line_ && line_ != line) line_->OnValuesChangedForPoints.RemoveNotifyEvent(changed);
  line_ = line;
  if (!line_) return;
  min_x_ = line_->GetMinX();
  max_x_ = line_->GetMaxX();
  line_->OnValuesChangedForPoints.AddNotifyEvent(changed);
  step_x_ = line_->GetStepX();
  step_y_ = line_->GetStepY();
}

void TLibPunktNaLinii::SetDefaultPosition(double x, double y) {
  default_x_ = x;
  default_y_ = y;
  if (!active_) {
    x_ = x;
    y_ = y;
  }
}

void TLibPunktNaLinii::UpdateFromLine(double x) {
  if (!active_ || !line_ || !(min_x_ <= x && x <= max_x_)) return;
  const int i = line_->GetIndexOfX(x);
  if (i < 0) return;
  const double value = line_->GetValue(static_cast<unsigned>(i));
  x_ = i * step_x_ + min_x_;
  y_ = value;
}

void TLibPunktNaLinii::SetY(double y) {
  if (!active_ || !line_ || !(line_->GetMinY() <= y && y <= line_->GetMaxY())) return;
  const double old = y_;
  // The centre of the step cell holding y, counted from 0: what the editors
  // have always stored, so the curves they wrote keep their values.
  y_ = (std::floor(y / step_y_) + 0.5) * step_y_;
  if (y_ > old) {
    OnValueUp.Notify(this);
  } else {
    OnValueDown.Notify(this);
  }
}

bool TLibPunktNaLinii::PlaceOnLine(double x) {
  if (!line_) throw std::runtime_error("Error! TLibPunktNaLinii. You didnt use SetLineSource()");
  if (x < min_x_ || x > max_x_) return false;
  if (TLibPunktNaLinii* there = line_->FindActivePointAt(x)) {
    if (there == this) OnChanged.Notify(this);
    return false;
  }
  // Leave the chain where the handle was, then join it where it goes.
  active_ = false;
  if (prev_) prev_->next_ = next_;
  if (next_) next_->prev_ = prev_;
  prev_ = line_->FindPrevActivePoint(x);
  next_ = line_->FindNextActivePoint(x);
  if (prev_) prev_->next_ = this;
  if (next_) next_->prev_ = this;
  active_ = true;
  UpdateFromLine(x);
  OnPlaced.Notify(nullptr);
  OnChanged.Notify(this);
  return true;
}

void TLibPunktNaLinii::Deactivate() {
  // The ends of the chain hold the curve's ends and stay.
  if (!active_ || !prev_ || !next_) return;
  x_ = default_x_;
  y_ = default_y_;
  active_ = false;
  prev_->next_ = next_;
  next_->prev_ = prev_;
  prev_ = nullptr;
  next_ = nullptr;
  OnDeactivated.Notify(nullptr);
  OnChanged.Notify(this);
}

void TLibPunktNaLinii::MoveLeft(unsigned n) {
  if (!active_ || !prev_ || !next_) return;
  for (unsigned i = 0; i < n; ++i) {
    // A step only while the neighbour stays at least two samples away, so two
    // handles never share a sample.
    if (!(prev_->x_ < x_ - step_x_ - 0.5 * step_x_)) break;
    UpdateFromLine(x_ - step_x_);
  }
  OnMovedLeft.Notify(this);
  OnChanged.Notify(this);
}

void TLibPunktNaLinii::MoveRight(unsigned n) {
  if (!active_ || !prev_ || !next_) return;
  for (unsigned i = 0; i < n; ++i) {
    if (!(next_->x_ > x_ + step_x_ + 0.5 * step_x_)) break;
    UpdateFromLine(x_ + step_x_);
  }
  OnMovedRight.Notify(this);
  OnChanged.Notify(this);
}

double TLibPunktNaLinii::SampleValue() const {
  const int i = line_->GetIndexOfX(x_);
  if (i < 0 || static_cast<unsigned>(i) >= line_->GetResolutionX()) return y_;
  return line_->GetRealValue(static_cast<unsigned>(i));
}

void TLibPunktNaLinii::MoveUp(unsigned n) {
  if (!active_ || !line_) return;
  if (SampleValue() > line_->GetMaxY()) return;
  const double y = y_ + n * step_y_;
  y_ = y >= line_->GetMaxY() ? line_->GetMaxY() : y;
  OnValueUp.Notify(this);
  OnChanged.Notify(this);
}

void TLibPunktNaLinii::MoveDown(unsigned n) {
  if (!active_ || !line_) return;
  if (SampleValue() < line_->GetMinY()) return;
  const double y = y_ - n * step_y_;
  y_ = y <= line_->GetMinY() ? line_->GetMinY() : y;
  OnValueDown.Notify(this);
  OnChanged.Notify(this);
}

void TLibPunktNaLinii::LineChanged(void* /*sender*/) {
  UpdateFromLine(x_);
  OnChanged.Notify(this);
}

// ------------------------------------------------------------------ TLibLinia

TLibLinia::~TLibLinia() {
  // Handles outliving their curve must not reach back into it.
  for (TLibPunktNaLinii* point : points_) {
    if (point->line_ != this) continue;
    point->OnValueUp.RemoveNotifyEvent(TNotifyEvent(this, &TLibLinia::PointMoved));
    point->OnValueDown.RemoveNotifyEvent(TNotifyEvent(this, &TLibLinia::PointMoved));
    point->ForgetLine();
  }
}

void TLibLinia::SetResolutionX(unsigned count, double min, double max) {
  min_x_ = min;
  max_x_ = max;
  step_x_ = (max - min) / (static_cast<double>(count) - 1.0);
  resolution_x_ = count;
  values_.resize(count, 0.0);
  read_.resize(count);
}

void TLibLinia::SetResolutionY(unsigned count, double min, double max) {
  min_y_ = min;
  max_y_ = max;
  step_y_ = (max - min) / (static_cast<double>(count) - 1.0);
}

void TLibLinia::AddPoint(TLibPunktNaLinii* point) {
  points_.push_back(point);
  point->SetLineSource(this);
  point->OnValueUp.AddNotifyEvent(TNotifyEvent(this, &TLibLinia::PointMoved));
  point->OnValueDown.AddNotifyEvent(TNotifyEvent(this, &TLibLinia::PointMoved));
}

void TLibLinia::RemovePoint(TLibPunktNaLinii* point) {
  // Every entry: a handle added twice must not stay behind once destroyed.
  std::erase(points_, point);
}

int TLibLinia::GetIndexOfX(double x) const {
  const double index = std::floor((x - min_x_) / step_x_ + 0.5);
  // Far outside any curve; kept inside int so the conversion is defined.
  if (std::isnan(index) || index <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (index >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(index);
}

double TLibLinia::GetValue(unsigned i) const {
  return values_.at(i);
}

double TLibLinia::GetValueAt(double x) const {
  const long long i = GetIndexOfX(x);
  long long left = i;
  long long right = i + 1;
  if (static_cast<double>(i) * step_x_ + min_x_ >= x) {
    left = i - 1;
    right = i;
  }
  const long long last = static_cast<long long>(values_.size()) - 1;
  if (right > last) {
    left = last - 1;
    right = last;
  }
  if (left < 0) {
    left = 0;
    right = 1;
  }
  const double x_left = static_cast<double>(left) * step_x_ + min_x_;
  const double x_right = static_cast<double>(right) * step_x_ + min_x_;
  const double y_left = values_.at(static_cast<std::size_t>(left));
  const double y_right = values_.at(static_cast<std::size_t>(right));
  const double slope = (y_right - y_left) / (x_right - x_left);
  return y_left + (x - x_left) * slope;
}

void TLibLinia::SetValues(const std::vector<double>& values) {
  if (values.size() != values_.size()) throw std::runtime_error("Error in TLibLinia");
  values_ = values;
  for (double& v : values_) {
    if (!(v >= min_y_)) v = min_y_;  // also a value that is not a number
    if (v > max_y_) v = max_y_;
  }
  for (std::size_t i = 0; i < values_.size(); ++i) read_[i] = TValueAsRead(values[i], values_[i]);
  OnValuesChanged.Notify(this);
  OnValuesChangedForPoints.Notify(this);
}

void TLibLinia::ShiftUp(unsigned n) {
  const double d = n * step_y_;
  for (double v : values_) {
    if (v + d > max_y_) return;
  }
  for (double& v : values_) v += d;
  for (TValueAsRead& r : read_) r.Edit();
  OnValuesChanged.Notify(this);
  OnValuesChangedForPoints.Notify(this);
}

void TLibLinia::ShiftDown(unsigned n) {
  const double d = n * step_y_;
  for (double v : values_) {
    if (v - d < min_y_) return;
  }
  for (double& v : values_) v -= d;
  for (TValueAsRead& r : read_) r.Edit();
  OnValuesChanged.Notify(this);
  OnValuesChangedForPoints.Notify(this);
}

void TLibLinia::SortPoints() {
  std::sort(points_.begin(), points_.end(), [](const TLibPunktNaLinii* a, const TLibPunktNaLinii* b) {
    if (a->GetX() != b->GetX()) return a->GetX() < b->GetX();
    return std::less<const TLibPunktNaLinii*>()(a, b);
  });
}

TLibPunktNaLinii* TLibLinia::FindActivePointAt(double x) const {
  // The same sum UpdateFromLine makes, so the comparison can be exact.
  const double sample_x = GetIndexOfX(x) * step_x_ + min_x_;
  for (TLibPunktNaLinii* point : points_) {
    if (point->IsActive() && point->GetX() == sample_x) return point;
  }
  return nullptr;
}

TLibPunktNaLinii* TLibLinia::FindPrevActivePoint(double x) {
  SortPoints();
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    if ((*it)->IsActive() && (*it)->GetX() < x) return *it;
  }
  return nullptr;
}

TLibPunktNaLinii* TLibLinia::FindNextActivePoint(double x) {
  SortPoints();
  for (TLibPunktNaLinii* point : points_) {
    if (point->IsActive() && point->GetX() > x) return point;
  }
  return nullptr;
}

TLibPunktNaLinii* TLibLinia::FindNearestActivePoint(double x) {
  if (TLibPunktNaLinii* at = FindActivePointAt(x)) return at;
  TLibPunktNaLinii* prev = FindPrevActivePoint(x);
  TLibPunktNaLinii* next = FindNextActivePoint(x);
  if (!prev) return next;
  if (!next) return prev;
  return x - prev->GetX() < next->GetX() - x ? prev : next;
}

TLibPunktNaLinii* TLibLinia::PlaceFreePointAt(double x) {
  // By index: a refused placement leaves the list as it was, and the scan
  // ends at the first success.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    TLibPunktNaLinii* point = points_[i];
    if (point->IsActive()) continue;
    if (point->PlaceOnLine(x)) {
      OnPointPlaced.Notify(nullptr);
      return point;
    }
  }
  return nullptr;
}

double TLibLinia::SegmentEnd(const TLibPunktNaLinii* h, long long i) const {
  if (i < 0 || i >= static_cast<long long>(read_.size())) return h->GetY();
  return read_[static_cast<std::size_t>(i)].Real(h->GetY());
}

void TLibLinia::Interpolate(const TLibPunktNaLinii* a, const TLibPunktNaLinii* b) {
  const long long ia = GetIndexOfX(a->GetX());
  const long long ib = GetIndexOfX(b->GetX());
  if (ia == ib) return;
  // An end the controller holds beyond the range enters the line with its
  // own value: drawn from the range's edge, the segment would jump there.
  const double ya = SegmentEnd(a, ia);
  const double yb = SegmentEnd(b, ib);
  // b's sample holds a value beyond the range, b the edge.
  const bool b_at_edge = yb != b->GetY();
  const double slope = (yb - ya) / static_cast<double>(ib - ia);
  // Accumulated by repeated addition, so the last sample may differ from b's
  // value by the rounding of the sums.
  double v = ya;
  const long long count = static_cast<long long>(values_.size());
  for (long long i = ia; i <= ib; ++i) {
    if (i >= 0 && i < count) {
      const auto at = static_cast<std::size_t>(i);
      if (i == ia) {
        values_[at] = a->GetY();
      } else if (i == ib) {
        values_[at] = b_at_edge ? b->GetY() : v;
      } else {
        // The line's value is the one to write, as if the controller held
        // it; the curve shows it held inside the range.
        values_[at] = std::clamp(v, min_y_, max_y_);
        read_[at] = TValueAsRead(v, values_[at]);
      }
    }
    v += slope;
  }
}

void TLibLinia::PointMoved(void* sender) {
  // Only the handles of this curve subscribe; anything else is ignored.
  const auto it = std::find_if(points_.begin(), points_.end(),
                               [sender](const TLibPunktNaLinii* p) { return static_cast<const void*>(p) == sender; });
  if (it == points_.end()) return;
  TLibPunktNaLinii* moved = *it;
  SortPoints();
  TLibPunktNaLinii* prev = FindPrevActivePoint(moved->GetX());
  TLibPunktNaLinii* next = FindNextActivePoint(moved->GetX());
  // The moved handle's sample is edited even where it ends as it was, at the
  // range's edge, and so enters its segments with the handle's value; its
  // neighbours' samples are not.
  const int i = GetIndexOfX(moved->GetX());
  if ((prev || next) && i >= 0 && static_cast<std::size_t>(i) < read_.size()) {
    read_[static_cast<std::size_t>(i)].Edit();
  }
  if (prev) Interpolate(prev, moved);
  if (next) Interpolate(moved, next);
  OnValuesChanged.Notify(this);
}
