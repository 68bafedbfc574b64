#pragma once

// Line library: a curve sampled at even X steps (TLibLinia) and its handles (TLibPunktNaLinii, point on the line).

#include <vector>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/ValueAsRead.h"

class TLibLinia;

// A handle on a sampled curve. While active it sits exactly on a sample and
// is linked to its active neighbours; raising or lowering it makes the curve
// redraw the straight segments to those neighbours. While inactive it is
// parked at its default position. The owner creates and destroys handles;
// the curve only refers to them.
class TLibPunktNaLinii {
 public:
  TLibPunktNaLinii() = default;
  virtual ~TLibPunktNaLinii();
  TLibPunktNaLinii(const TLibPunktNaLinii&) = delete;
  TLibPunktNaLinii& operator=(const TLibPunktNaLinii&) = delete;

  // Binds the handle to the curve and copies the curve's X range and steps;
  // later changes of the curve's ranges do not reach the copies.
  void SetLineSource(TLibLinia* line);
  TLibLinia* GetLineSource() const { return line_; }

  void SetPrev(TLibPunktNaLinii* point) { prev_ = point; }
  void SetNext(TLibPunktNaLinii* point) { next_ = point; }
  TLibPunktNaLinii* GetPrev() const { return prev_; }
  TLibPunktNaLinii* GetNext() const { return next_; }

  // The parking position; an inactive handle moves there at once.
  void SetDefaultPosition(double x, double y);

  double GetX() const { return x_; }
  double GetY() const { return y_; }
  bool IsActive() const { return active_; }

  // Puts an active handle on the sample nearest to x (inside the X range),
  // taking that sample's value. No event.
  void UpdateFromLine(double x);
  // Sets the value to the centre of the Y-step cell holding y (inside the
  // curve's value range) and fires OnValueUp or OnValueDown.
  void SetY(double y);
  // Places the handle on the sample nearest to x unless another active handle
  // is there; throws when the handle is bound to no curve.
  bool PlaceOnLine(double x);
  // Lifts an active handle that has both neighbours back to its parking position.
  void Deactivate();
  // Steps sideways by samples while the neighbour stays at least two samples away.
  void MoveLeft(unsigned n);
  void MoveRight(unsigned n);
  // Moves the value by n Y steps, held at the curve's value range. A sample
  // whose real value lies beyond the range on the side the step goes to
  // stays as it is, without events: holding it inside the range would move
  // it against the key.
  void MoveUp(unsigned n);
  void MoveDown(unsigned n);

  // Handler of the curve's OnValuesChangedForPoints.
  void LineChanged(void* sender);

  TNotifyEventList OnMovedLeft;
  TNotifyEventList OnMovedRight;
  TNotifyEventList OnValueUp;
  TNotifyEventList OnValueDown;
  TNotifyEventList OnDeactivated;
  TNotifyEventList OnPlaced;
  TNotifyEventList OnChanged;

 private:
  friend class TLibLinia;
  // Called by a curve that goes away before its handles.
  void ForgetLine() { line_ = nullptr; }
  // The real value of the handle's sample; its own value off the samples.
  double SampleValue() const;

  double x_ = 0.0;
  double y_ = 0.0;
  double step_x_ = 0.0;
  double step_y_ = 0.0;
  double default_x_ = 0.0;
  double default_y_ = 0.0;
  double min_x_ = 0.0;
  double max_x_ = 0.0;
  TLibPunktNaLinii* prev_ = nullptr;
  TLibPunktNaLinii* next_ = nullptr;
  TLibLinia* line_ = nullptr;
  bool active_ = false;
};

// A curve sampled at evenly spaced X positions, shaped through handles
// (TLibPunktNaLinii). Sample i lies at X min + i × X step.
class TLibLinia {
 public:
  TLibLinia() = default;
  virtual ~TLibLinia();
  TLibLinia(const TLibLinia&) = delete;
  TLibLinia& operator=(const TLibLinia&) = delete;

  void SetResolutionX(unsigned count, double min, double max);
  void SetResolutionY(unsigned count, double min, double max);

  void AddPoint(TLibPunktNaLinii* point);
  void RemovePoint(TLibPunktNaLinii* point);

  double GetMinX() const { return min_x_; }
  double GetMaxX() const { return max_x_; }
  double GetMinY() const { return min_y_; }
  double GetMaxY() const { return max_y_; }
  unsigned GetResolutionX() const { return resolution_x_; }
  double GetStepX() const { return step_x_; }
  double GetStepY() const { return step_y_; }

  double GetXOfIndex(unsigned i) const { return i * step_x_ + min_x_; }
  // The nearest sample, halves upwards; not limited to the sample range.
  int GetIndexOfX(double x) const;
  // Sample i; std::out_of_range past the last sample.
  double GetValue(unsigned i) const;
  // The curve at any x, extended beyond the ends along the end segments.
  double GetValueAt(double x) const;

  // Loads every sample, held inside the value range; throws "Error in
  // TLibLinia" when the count differs from the sample count.
  void SetValues(const std::vector<double>& values);
  // Sample i as last given to SetValues until an edit (a handle moved up or
  // down, whose segments are redrawn, or a shift of the whole curve) reaches
  // it, then the sample: its number to show and to write back.
  // std::out_of_range past the last sample.
  double GetRealValue(unsigned i) const { return read_.at(i).Real(values_.at(i)); }
  // Moves the whole curve by n Y steps, or not at all when a sample would
  // leave the value range.
  void ShiftUp(unsigned n);
  void ShiftDown(unsigned n);

  TLibPunktNaLinii* FindActivePointAt(double x) const;
  TLibPunktNaLinii* FindPrevActivePoint(double x);
  TLibPunktNaLinii* FindNextActivePoint(double x);
  TLibPunktNaLinii* FindNearestActivePoint(double x);
  TLibPunktNaLinii* PlaceFreePointAt(double x);

  // Redraws the samples from a's sample to b's as one straight segment; the
  // samples between the two are edited, the handles' own are not. A handle
  // whose sample no edit reached enters the segment with that sample's real
  // value, also beyond the range; a sample between then takes the line's
  // value as its real one, held inside the range.
  void Interpolate(const TLibPunktNaLinii* a, const TLibPunktNaLinii* b);
  // Handler of the handles' value lists: redraws both segments of the sender.
  void PointMoved(void* sender);

  TNotifyEventList OnPointPlaced;
  TNotifyEventList OnValuesChanged;
  TNotifyEventList OnValuesChangedForPoints;

 private:
  void SortPoints();
  // The value a segment takes at handle h, on sample i.
  double SegmentEnd(const TLibPunktNaLinii* h, long long i) const;

  double min_x_ = 0.0;
  double max_x_ = 0.0;
  double min_y_ = 0.0;
  double max_y_ = 0.0;
  unsigned resolution_x_ = 0;
  double step_x_ = 0.0;
  double step_y_ = 0.0;
  std::vector<TLibPunktNaLinii*> points_;
  std::vector<double> values_;
  std::vector<TValueAsRead> read_;
};
