/*
 * Maps a run of evenly spaced points to a start index byte followed by one Y byte per point. A
 * decode rebuilds each X from the start index and the step, while local edits update the affected
 * byte at once and request a write.
 */
#include "core/params/MultiPointMap.h"

#include <algorithm>

#include "core/params/ParamRounding.h"

TVXPar_templateMultiPointOffsetMapa::TVXPar_templateMultiPointOffsetMapa(TVirtualVexoTransmissionPacket* ownerPacket,
                                                                         int pointCount, double xStep, double yStep)
    : TVirtualVexo2DParam(ownerPacket), point_count_(std::max(pointCount, 0)), x_step_(xStep), y_step_(yStep) {
  x_values_.assign(static_cast<std::size_t>(point_count_), 0.0);
  y_values_.assign(static_cast<std::size_t>(point_count_), 0.0);
  raw_bytes_.assign(static_cast<std::size_t>(point_count_) + 1, 0);
}

std::uint8_t TVXPar_templateMultiPointOffsetMapa::StartCode(double x) const {
  // The start index keeps its low 8 bits, as the controller's run layout has it.
  return static_cast<std::uint8_t>(vexo::LowBits32(vexo::RoundHalfUp(x / x_step_)));
}

std::uint8_t TVXPar_templateMultiPointOffsetMapa::YCode(double y) const {
  // Unlike the start index, Y is capped: 300 steps become 255, not 44.
  return vexo::CapToByte(vexo::RoundHalfUp(y / y_step_));
}

void TVXPar_templateMultiPointOffsetMapa::DecodeRaw() {
  if (!decode_pending_) return;
  decode_pending_ = false;
  const std::uint8_t start = raw_bytes_.at(0);
  // Such a start byte marks no run: the old points stay and no event fires, though the decode
  // counts as done.
  if (start >= kFirstNoRunStart) {
    changed_ = false;
    return;
  }
  for (std::size_t i = 0; i < x_values_.size(); ++i) {
    // With start 10 and a step of 0.5 the points lie at 5.0, 5.5, 6.0 and so on.
    x_values_[i] = static_cast<double>(start + i) * x_step_;
    y_values_[i] = raw_bytes_.at(i + 1) * y_step_;
  }
  changed_ = true;
  ChangeEvent.Notify();
}

void TVXPar_templateMultiPointOffsetMapa::EncodeRaw() {
  if (!encode_pending_) return;
  encode_pending_ = false;
  // A map without points has no first X to read.
  if (!x_values_.empty()) raw_bytes_.at(0) = StartCode(x_values_[0]);
  for (std::size_t i = 0; i < y_values_.size(); ++i) raw_bytes_.at(i + 1) = YCode(y_values_[i]);
}

void TVXPar_templateMultiPointOffsetMapa::SetX(unsigned index, double value) {
  x_values_.at(index) = value;
  BeginEdit();
  raw_bytes_.at(0) = StartCode(value);
  RequestWrite();
}

void TVXPar_templateMultiPointOffsetMapa::SetY(unsigned index, double value) {
  // Throws for an index past the last point, before the edit begins.
  y_values_.at(index) = value;
  BeginEdit();
  raw_bytes_.at(static_cast<std::size_t>(index) + 1) = YCode(value);
  RequestWrite();
}
