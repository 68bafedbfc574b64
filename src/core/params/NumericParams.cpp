/*
 * Converts the single value of each numeric parameter kind between engineering units and its raw
 * bytes or bits. Decoding scales the raw code into the first value; encoding divides the value
 * back, rounds the quotient as the kind requires and caps it before any narrowing cast, so the
 * stored code stays within its field. The pairs share the resolution, step or offset fields, so a
 * change to one formula needs the matching change in its inverse. The inverse-function kind adds
 * decimal rounding and its own search for the next code.
 */
#include "core/params/NumericParams.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/params/ParamRounding.h"

namespace {

// A code the unsigned byte can hold; anything else is capped to the byte's
// range instead of wrapping into an unrelated setting.
std::uint8_t UnsignedByteCode(double code) {
  return vexo::CapToByte(code);
}

// The same for a signed byte: -128..127, stored as its two's-complement byte.
std::uint8_t SignedByteCode(double code) {
  // Capping has to come before the casts: 200 cast straight to a signed byte would become -56,
  // while here it becomes 127. A code of -56 is stored as byte 200.
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(vexo::CapCode(code, -128, 127)));
}

// Stands for "far above any limit": the value of inverse-function code 0.
constexpr double kInverseOfZero = 9999999999999.0;
// A candidate far from any real value, the start of the inverse-function walk.
constexpr double kFarCandidate = 1.864712049423024e18;
// Tolerance of the walk's comparisons with the precision.
constexpr double kWalkTolerance = 1e-8;

}  // namespace

// ---- one byte -------------------------------------------------------------

TVXPar_template1ByteParam::TVXPar_template1ByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double min,
                                                     double max, double resolution)
    : SingleValueKind(ownerPacket, min, max, 1, 0), resolution_(resolution) {}

void TVXPar_template1ByteParam::DecodeValues() {
  // Raw byte 40 with a resolution of 0.5 gives 20.0.
  values_.at(0) = raw_bytes_.at(0) * resolution_;
}

void TVXPar_template1ByteParam::EncodeValues() {
  // A quotient halfway between two codes goes to the upper one, so 2.5 is stored as 3. The offset
  // kind stores the same quotient as 2.
  raw_bytes_.at(0) = UnsignedByteCode(vexo::RoundHalfUp(values_.at(0) / resolution_));
}

void TVXPar_template1ByteParam::CopyLimitsFrom(TVXPar_template1ByteParam* other) {
  if (other == nullptr) return;
  // Null was turned away above and leaves the limits as they are.
  CopyMinMaxFrom(*other);
  resolution_ = other->resolution_;
}

void TVXPar_template1ByteParam::SetResolution(double resolution) {
  resolution_ = resolution;
  // The raw byte stays; the value is flagged to be worked out again from it at the new resolution.
  decode_pending_ = true;
}

// ---- one byte with offset -------------------------------------------------

TVXPar_template1ByteWithOffsetParam::TVXPar_template1ByteWithOffsetParam(TVirtualVexoTransmissionPacket* ownerPacket,
                                                                         double min, double max, double resolution,
                                                                         double offset)
    : TVXPar_template1ByteParam(ownerPacket, min, max, resolution), offset_(offset) {}

void TVXPar_template1ByteWithOffsetParam::DecodeValues() {
  values_.at(0) = raw_bytes_.at(0) * resolution_ + offset_;
}

void TVXPar_template1ByteWithOffsetParam::EncodeValues() {
  // The offset comes off before the division, the reverse of the decode: with offset -40 and
  // resolution 1, a value of 20 is stored as 60 and decodes to 20 again.
  raw_bytes_.at(0) = UnsignedByteCode(vexo::RoundHalfEven((values_.at(0) - offset_) / resolution_));
}

// ---- inverse function -----------------------------------------------------

TVXPar_template1ByteFunkcjaOdwroconaParam::TVXPar_template1ByteFunkcjaOdwroconaParam(
    TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, double factor, double offset)
    : TVXPar_template1ByteParam(ownerPacket, min, max, factor), offset_(offset) {}

double TVXPar_template1ByteFunkcjaOdwroconaParam::ValueOfCode(double code) const {
  // Code 0 has no reciprocal, so it takes the large constant below instead of a division by zero.
  // With factor 1000 and offset 0, code 10 gives 100 and code 200 gives 5.
  if (code != 0) return (1.0 / code) * resolution_ + offset_;
  return kInverseOfZero * resolution_ + offset_;
}

double TVXPar_template1ByteFunkcjaOdwroconaParam::RoundToPrecision(double x) const {
  // Models always set a positive precision; without one the value stays as is.
  if (!(precision_ > 0.0) || !std::isfinite(precision_)) return x;
  // The precision is reduced to the nearest power of ten, so 0.1 gives -1 and a scale of 0.1. A
  // precision of 0.5 has a logarithm of about -0.3, which rounds to 0 and makes the scale 1.
  const double digits = std::clamp(vexo::RoundHalfEven(std::log10(precision_)), -128.0, 127.0);
  const double scale = std::pow(10.0, digits);
  // Adding 0.5 before truncation rounds a positive value half up: 5.076 at scale 0.1 becomes
  // 50.76, then 51, then 5.1.
  return vexo::Truncate(x / scale + 0.5) * scale;
}

std::uint8_t TVXPar_template1ByteFunkcjaOdwroconaParam::Code() const {
  const double v = values_.at(0);
  // A value of 0 is encoded as the minimum, because with a zero offset it would make the divisor
  // below zero.
  const double base = v != 0 ? v : min_;
  // Solves value = factor / code + offset for the code: factor 1000, offset 0 and value 300 give
  // 3.33, stored as 3.
  return UnsignedByteCode(vexo::Truncate(resolution_ / (base - offset_) + 0.5));
}

double TVXPar_template1ByteFunkcjaOdwroconaParam::Admit(double value) const {
  return RoundToPrecision(Clamp(value));
}

void TVXPar_template1ByteFunkcjaOdwroconaParam::DecodeValues() {
  values_.at(0) = RoundToPrecision(ValueOfCode(raw_bytes_.at(0)));
}

void TVXPar_template1ByteFunkcjaOdwroconaParam::EncodeValues() {
  raw_bytes_.at(0) = Code();
}

void TVXPar_template1ByteFunkcjaOdwroconaParam::StepToNextCode(int direction) {
  // Only the sense of the direction counts, so the walk stays inside 0..255
  // and always ends.
  if (direction == 0) return;
  const int step = direction < 0 ? -1 : +1;
  const double v = values_.at(0);
  int code = Code();
  if (step < 0 && code > 0) code += step;
  // The walk starts one code past the current one, and at either end of the byte range it stays on
  // that end.
  if (step > 0 && code < 255) code += step;
  // Walk to the first code whose value differs from the shown one by at least
  // one display step, remembering the one before it.
  double candidate = kFarCandidate;
  double previous = candidate;
  // With factor 1000, offset 0, precision 0.1 and a shown value of 5 (code 200), stepping up tries
  // 199, 198 and 197 (about 5.076) and stops at 196 (about 5.102), the first to differ by 0.1 or
  // more.
  do {
    previous = candidate;
    candidate = ValueOfCode(code);
    if (step < 0) {
      if (code <= 0) break;
    } else if (code >= 255) {
      break;
    }
    code += step;
  } while (std::fabs(candidate - v) < precision_ + kWalkTolerance);
  // This holds when the walk ends on its first code, since the previous candidate is then still
  // the far constant. It keeps that constant from being taken as a value.
  if (std::fabs(candidate - v) < std::fabs(previous - v)) {
    // The next test skips a previous candidate less than one precision step away, which would look
    // the same after rounding. Only one that is a full step away, within the tolerance, is
    // preferred to the farther candidate.
    SetFirstValue(candidate);
  } else if (std::fabs(previous - v) <= precision_ - kWalkTolerance) {
    SetFirstValue(candidate);
  } else {
    SetFirstValue(previous);
  }
}

// ---- signed byte ----------------------------------------------------------

TVXPar_template1ByteZnakParam::TVXPar_template1ByteZnakParam(TVirtualVexoTransmissionPacket* ownerPacket, double min,
                                                             double max, double resolution)
    : SingleValueKind(ownerPacket, min, max, 1, 0), resolution_(resolution) {}

void TVXPar_template1ByteZnakParam::DecodeValues() {
  // The cast restores the sign: raw byte 200 is read as -56, which at a resolution of 0.5 gives
  // -28.
  values_.at(0) = static_cast<std::int8_t>(raw_bytes_.at(0)) * resolution_;
}

void TVXPar_template1ByteZnakParam::EncodeValues() {
  raw_bytes_.at(0) = SignedByteCode(vexo::RoundHalfEven(values_.at(0) / resolution_));
}

// ---- two bytes ------------------------------------------------------------

TVXPar_template2ByteParam::TVXPar_template2ByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double min,
                                                     double max, double resolution)
    : SingleValueKind(ownerPacket, min, max, 2, 0), resolution_(resolution) {}

void TVXPar_template2ByteParam::DecodeValues() {
  values_.at(0) = GetRawWord() * resolution_;
}

void TVXPar_template2ByteParam::EncodeValues() {
  const std::uint16_t word = vexo::CapToWord(vexo::RoundHalfUp(values_.at(0) / resolution_));
  // The low byte goes first, matching GetRawWord: a value of 150 at resolution 0.5 is word 300,
  // stored as 44 and then 1.
  raw_bytes_.at(0) = static_cast<std::uint8_t>(word);
  raw_bytes_.at(1) = static_cast<std::uint8_t>(word >> 8);
}

void TVXPar_template2ByteParam::CopyLimitsFrom(TVXPar_template2ByteParam* other) {
  if (other == nullptr) return;
  CopyMinMaxFrom(*other);
  resolution_ = other->resolution_;
}

int TVXPar_template2ByteParam::GetRawWord() const {
  // The sum is computed as int, so two full bytes give 65535 and cannot overflow.
  return raw_bytes_.at(1) * 256 + raw_bytes_.at(0);
}

void TVXPar_template2ByteParam::SetResolution(double resolution) {
  resolution_ = resolution;
  decode_pending_ = true;
}

// ---- four bytes -----------------------------------------------------------

TVXPar_template4ByteParam::TVXPar_template4ByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double min,
                                                     double max, double resolution)
    : SingleValueKind(ownerPacket, min, max, 4, 0), resolution_(resolution) {}

void TVXPar_template4ByteParam::DecodeValues() {
  std::uint32_t number = 0;
  // Runs from the top byte down so that raw byte 0 ends up lowest: bytes 1, 2, 0, 0 give 513.
  for (int i = 3; i >= 0; --i) number = (number << 8) | raw_bytes_.at(i);
  values_.at(0) = number * resolution_;
}

void TVXPar_template4ByteParam::EncodeValues() {
  // A counter beyond 32 bits is written as the largest number the controller
  // holds, never wrapped to a small one.
  const std::uint32_t number = vexo::CapToUint32(vexo::Truncate(values_.at(0) / resolution_));
  // Byte i takes bits 8i to 8i + 7, the order the decode loop reads back.
  for (int i = 0; i < 4; ++i) raw_bytes_.at(i) = static_cast<std::uint8_t>(number >> (8 * i));
}

// ---- multi-bit value ------------------------------------------------------

TVXPar_templateMultiBitValueParam::TVXPar_templateMultiBitValueParam(TVirtualVexoTransmissionPacket* ownerPacket,
                                                                     int bitCount, double min, double max, double step,
                                                                     double offset)
    : SingleValueKind(ownerPacket, min, max, 0, static_cast<std::size_t>(std::max(bitCount, 0))),
      bit_count_(std::max(bitCount, 0)),
      step_(step),
      offset_(offset) {}

void TVXPar_templateMultiBitValueParam::DecodeValues() {
  // The code is summed as a double, so a group wider than 64 bits still gives a finite number
  // where an integer shift would be undefined. Bits 1, 0, 1 form 5, which with offset 10 and step
  // 2 gives 20.
  double code = 0.0;
  for (std::size_t i = 0; i < raw_bits_.size(); ++i) {
    if (raw_bits_[i] == 1) code += std::ldexp(1.0, static_cast<int>(i));
  }
  values_.at(0) = offset_ + step_ * code;
}

void TVXPar_templateMultiBitValueParam::EncodeValues() {
  // The code is capped to what the bit group holds.
  const auto width = static_cast<std::size_t>(bit_count_);
  // Three bits allow codes up to 7. From 63 bits on, the shift would no longer fit a signed 64-bit
  // number, so its largest value is the limit.
  const std::int64_t highest = width >= 63 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << width) - 1;
  // With three bits, offset 10 and step 2, a value of 30 gives code 10, which is capped to 7 and
  // sets all three bits.
  const std::int64_t code = vexo::CapCode(vexo::RoundHalfEven((values_.at(0) - offset_) / step_), 0, highest);
  // Bits from 63 upwards are written as 0, because the code has no value bits there and shifting
  // by 64 or more is undefined.
  for (std::size_t i = 0; i < width; ++i) raw_bits_.at(i) = i < 63 ? static_cast<std::uint8_t>((code >> i) & 1) : 0;
}

void TVXPar_templateMultiBitValueParam::SetStep(double step) {
  step_ = step;
  // The raw bits stay as they are and are to be read again with the new step.
  decode_pending_ = true;
}

void TVXPar_templateMultiBitValueParam::SetOffset(double offset) {
  offset_ = offset;
  decode_pending_ = true;
}
