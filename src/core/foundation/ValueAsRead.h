#pragma once

#include <cmath>

// A value read from the controller next to what an editor made of it when
// loading it: an editor holds its values inside its editing range, while the
// controller may hold any value its parameter allows. Until an edit reaches
// the value, the value as read is its real one: shown as its number and
// written back unchanged, so that an edit elsewhere never carries the
// editing range into a value the installer did not touch. Once an edit has
// reached it, what the editor holds is the real value, also when that is
// exactly what loading made of it (an edit that ends at the range's edge).
class TValueAsRead {
 public:
  // Nothing read: the editor's value is the real one.
  TValueAsRead() = default;
  // A value that is not a number cannot be written back; the editor's own
  // value stands for it.
  TValueAsRead(double read, double held) : read_(std::isfinite(read) ? read : held), kept_(true) {}

  // The real value while the editor holds `current`.
  double Real(double current) const { return kept_ ? read_ : current; }
  // An edit reached the value: from now on the editor's value is written.
  void Edit() { kept_ = false; }

 private:
  double read_ = 0.0;
  bool kept_ = false;
};
