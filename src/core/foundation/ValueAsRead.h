#pragma once

#include <cmath>

// A value read from the controller next to what an editor made of it when
// loading it: an editor holds its values inside its editing range, while the
// controller may hold any value its parameter allows. As long as the editor
// still holds what loading gave, nobody has edited the value, and the value
// as read is its real one: shown as its number and written back unchanged,
// so that an edit elsewhere never carries the editing range into a value
// the installer did not touch.
class TValueAsRead {
 public:
  TValueAsRead() = default;
  // A value that is not a number cannot be written back; the editor's own
  // value stands for it.
  TValueAsRead(double read, double held) : read_(std::isfinite(read) ? read : held), held_(held) {}

  // The real value while the editor holds `current`.
  double Real(double current) const { return std::fabs(current - held_) <= kSameValue ? read_ : current; }

 private:
  // Redrawing a segment adds its slope up sample by sample, so the sample it
  // ends on may come back off by a rounding error: no edit of that sample.
  static constexpr double kSameValue = 1e-9;

  double read_ = 0.0;
  double held_ = 0.0;
};
