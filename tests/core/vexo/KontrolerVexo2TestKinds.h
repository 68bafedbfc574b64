#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/link/VirtualVexo2DParam.h"
#include "core/link/VirtualVexoScalarParam.h"

// Small parameter kinds for the controller logic's test model: just enough
// of the time areas, byte arrays and map-update points to carry what the
// logic reads and writes.
namespace kontroler2_test {

// A time record: year (two bytes, little-endian), month, day, hour, minute,
// second and the four bytes of a PC identifier; ten values.
class TimeRecordParam final : public TVirtualVexoScalarParam {
 public:
  explicit TimeRecordParam(TVirtualVexoTransmissionPacket* owner) : TVirtualVexoScalarParam(owner) {
    values_.assign(10, 0.0);
    raw_bytes_.assign(11, 0);
  }
  void SetValue(unsigned index, double value) override {
    values_.at(index) = value;
    BeginEdit();
    Encode();
    ValueSet();
  }
  void DecodeRaw() override {
    if (!decode_pending_) return;
    decode_pending_ = false;
    values_[0] = raw_bytes_[0] + 256.0 * raw_bytes_[1];
    for (unsigned i = 1; i < 10; ++i) values_[i] = raw_bytes_[i + 1];
    DecodeDone();
  }
  void EncodeRaw() override {
    if (!encode_pending_) return;
    encode_pending_ = false;
    Encode();
  }
  // The record as the controller reports it.
  void Receive(int year, int month, int day, int hour, int minute, int second, std::uint32_t pcId) {
    const int bytes[] = {year & 0xFF,
                         (year >> 8) & 0xFF,
                         month,
                         day,
                         hour,
                         minute,
                         second,
                         static_cast<int>(pcId & 0xFF),
                         static_cast<int>((pcId >> 8) & 0xFF),
                         static_cast<int>((pcId >> 16) & 0xFF),
                         static_cast<int>(pcId >> 24)};
    for (unsigned i = 0; i < 11; ++i) PutReceivedByte(i, static_cast<std::uint8_t>(bytes[i]));
    DecodeRaw();
  }

 private:
  void Encode() {
    const auto year = static_cast<unsigned>(values_[0]);
    raw_bytes_[0] = static_cast<std::uint8_t>(year & 0xFF);
    raw_bytes_[1] = static_cast<std::uint8_t>(year >> 8);
    for (unsigned i = 1; i < 10; ++i) raw_bytes_[i + 1] = static_cast<std::uint8_t>(values_[i]);
  }
};

// N bytes, each a value of offset + raw x resolution.
class ByteArrayParam final : public TVirtualVexoScalarParam {
 public:
  ByteArrayParam(TVirtualVexoTransmissionPacket* owner, unsigned count, double resolution, double offset, double min,
                 double max)
      : TVirtualVexoScalarParam(owner), resolution_(resolution), offset_(offset) {
    min_ = min;
    max_ = max;
    values_.assign(count, offset);
    raw_bytes_.assign(count, 0);
  }
  void SetValue(unsigned index, double value) override {
    values_.at(index) = Clamp(value);
    BeginEdit();
    raw_bytes_[index] = Code(values_[index]);
    ValueSet();
  }
  void DecodeRaw() override {
    if (!decode_pending_) return;
    decode_pending_ = false;
    for (std::size_t i = 0; i < raw_bytes_.size(); ++i) values_[i] = offset_ + raw_bytes_[i] * resolution_;
    DecodeDone();
  }
  void EncodeRaw() override {
    if (!encode_pending_) return;
    encode_pending_ = false;
    for (std::size_t i = 0; i < raw_bytes_.size(); ++i) raw_bytes_[i] = Code(values_[i]);
  }

 private:
  std::uint8_t Code(double value) const {
    const double code = std::floor((value - offset_) / resolution_ + 0.5);
    return static_cast<std::uint8_t>(code < 0 ? 0 : code > 255 ? 255 : code);
  }
  double resolution_;
  double offset_;
};

// A map-update parameter: five points the controller reports.
class MapPointsParam final : public TVirtualVexo2DParam {
 public:
  MapPointsParam() : TVirtualVexo2DParam(nullptr) {
    x_values_.assign(5, 0.0);
    y_values_.assign(5, 0.0);
  }
  // Five new points, as a decode of a live frame would leave them.
  void Report(const std::vector<double>& xs, const std::vector<double>& ys) {
    for (unsigned i = 0; i < 5; ++i) {
      x_values_[i] = xs.at(i);
      y_values_[i] = ys.at(i);
    }
    changed_ = true;
  }
  void Quiet() { changed_ = false; }
};

}  // namespace kontroler2_test
