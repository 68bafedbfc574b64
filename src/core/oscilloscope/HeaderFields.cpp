/*
 * Converts 16-bit header fields and the petrol and gas map curves between memory and little-endian
 * stream bytes. The map tables have two layouts with opposite axes: in the double layout the index
 * is X in tenths and the entry is Y, in the byte layout the index is Y and the entry is X in
 * tenths. Both put petrol before gas. Readers resize the caller's curves, while writers demand
 * full-sized ones and build both tables before writing, so a point that is refused leaves nothing
 * half written.
 */
#include "core/oscilloscope/HeaderFields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "core/foundation/SerializacjaDanych.h"

namespace vexo::oscilloscope {

namespace {

constexpr int kDoubleTableBytes = static_cast<int>(kMapPoints) * 8;

void ReadDoubleTable(TSerializacjaDanych& source, std::vector<double>& target) {
  std::array<std::uint8_t, kDoubleTableBytes> bytes{};
  source.ReadBuffer(bytes.data(), kDoubleTableBytes);
  for (std::size_t k = 0; k < kMapPoints; ++k) {
    std::uint64_t bits = 0;
    // Goes from the highest byte down, so the result does not depend on the byte order of the
    // machine.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[8 * k + static_cast<std::size_t>(i)];
    target[k] = std::bit_cast<double>(bits);
  }
}

void WriteDoubleTable(TSerializacjaDanych& target, const std::array<double, kMapPoints>& table) {
  std::array<std::uint8_t, kDoubleTableBytes> bytes{};
  for (std::size_t k = 0; k < kMapPoints; ++k) {
    const auto bits = std::bit_cast<std::uint64_t>(table[k]);
    for (std::size_t i = 0; i < 8; ++i) bytes[8 * k + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  target.WriteBuffer(bytes.data(), kDoubleTableBytes);
}

// X of the point at table entry k: k × 0.1 where the entry's Y is present.
void PlaceTableXs(const std::vector<double>& y, std::vector<double>& x) {
  for (std::size_t k = 0; k < kMapPoints; ++k) x[k] = y[k] > kAbsentPointLimit ? static_cast<double>(k) * 0.1 : 0.0;
}

void CheckCurveSizes(const MapCurves& curves) {
  // DoubleTable and ByteTable index kMapPoints entries without a check of their own, so the
  // writers call this first.
  for (const std::vector<double>* curve : {&curves.petrolX, &curves.petrolY, &curves.gasX, &curves.gasY}) {
    if (curve->size() != kMapPoints) throw CurveSizeError();
  }
}

void ResizeCurves(const MapCurves& curves) {
  for (std::vector<double>* curve : {&curves.petrolX, &curves.petrolY, &curves.gasX, &curves.gasY}) {
    curve->resize(kMapPoints, 0.0);
  }
}

std::array<double, kMapPoints> DoubleTable(const std::vector<double>& x, const std::vector<double>& y) {
  std::array<double, kMapPoints> table{};
  for (std::size_t i = 0; i < kMapPoints; ++i) {
    // Written as a negation so that a NaN X is skipped as well.
    if (!(x[i] > kAbsentPointLimit)) continue;
    // X 2.5 and X 2.57 both go to entry 25, where the later point replaces the earlier; entries no
    // point reaches stay 0.
    const double k = std::trunc(x[i] * 10.0);
    // Tested while k is still a double, so an infinite X is also refused before the cast to an
    // index.
    if (!(k < static_cast<double>(kMapPoints))) throw std::out_of_range("Map curve point beyond the header's table");
    table[static_cast<std::size_t>(k)] = y[i];
  }
  return table;
}

// The nearest integer, ties to even, as a double; NaN and infinities give 0.
double NearestEven(double value) {
  const double rounded = std::nearbyint(value);
  return std::isfinite(rounded) ? rounded : 0.0;
}

std::array<std::uint8_t, kMapPoints> ByteTable(const std::vector<double>& x, const std::vector<double>& y) {
  std::array<std::uint8_t, kMapPoints> table{};
  for (std::size_t i = 0; i < kMapPoints; ++i) {
    // A Y outside the table goes to its first or last entry, and among points sharing an entry the
    // last one wins.
    const double entry = std::clamp(NearestEven(y[i]), 0.0, static_cast<double>(kMapPoints - 1));
    // Keeps the low eight bits of X in tenths: 25.7 becomes 257 and is stored as 1, and -0.1
    // becomes 255. Reducing first matters because casting a double beyond the byte's range is
    // undefined.
    double low = std::fmod(NearestEven(x[i] * 10.0), 256.0);
    if (low < 0) low += 256.0;
    table[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(low);
  }
  return table;
}

}  // namespace

std::uint16_t ReadUInt16(TSerializacjaDanych& source) {
  std::uint8_t bytes[2];
  source.ReadBuffer(bytes, 2);
  // The low byte comes first: 0x34 then 0x12 gives 0x1234.
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

void WriteUInt16(TSerializacjaDanych& target, std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  target.WriteBuffer(bytes, 2);
}

std::uint16_t LowBits16(double value) {
  const double whole = std::trunc(value);
  if (!std::isfinite(whole)) return 0;
  // Wraps as integer arithmetic would, since the cast alone is undefined out of range: 65537 gives
  // 1, and -1.5 is cut to -1 and gives 65535.
  double low = std::fmod(whole, 65536.0);
  if (low < 0) low += 65536.0;
  return static_cast<std::uint16_t>(low);
}

void ReadDoubleMapTables(TSerializacjaDanych& source, const MapCurves& curves) {
  ResizeCurves(curves);
  ReadDoubleTable(source, curves.petrolY);
  ReadDoubleTable(source, curves.gasY);
  // The Xs are not in the stream; they follow from the Ys, so both tables must be read by now.
  PlaceTableXs(curves.gasY, curves.gasX);
  PlaceTableXs(curves.petrolY, curves.petrolX);
}

void WriteDoubleMapTables(TSerializacjaDanych& target, const MapCurves& curves) {
  CheckCurveSizes(curves);
  const std::array<double, kMapPoints> petrol = DoubleTable(curves.petrolX, curves.petrolY);
  const std::array<double, kMapPoints> gas = DoubleTable(curves.gasX, curves.gasY);
  WriteDoubleTable(target, petrol);
  WriteDoubleTable(target, gas);
}

void ReadByteMapTables(TSerializacjaDanych& source, const MapCurves& curves) {
  ResizeCurves(curves);
  std::array<std::uint8_t, kMapPoints> petrol{};
  std::array<std::uint8_t, kMapPoints> gas{};
  // Both tables are read before any point is set, so a read that throws leaves the curves resized
  // but otherwise as they were.
  source.ReadBuffer(petrol.data(), static_cast<int>(kMapPoints));
  source.ReadBuffer(gas.data(), static_cast<int>(kMapPoints));
  for (std::size_t y = 0; y < kMapPoints; ++y) {
    // X × 10 stored, so X is the entry in tenths: entry / 10 is the
    // one-decimal value itself, where entry × 0.1 may miss it by a bit.
    curves.petrolX[y] = petrol[y] / 10.0;
    curves.gasX[y] = gas[y] / 10.0;
    curves.petrolY[y] = static_cast<double>(y);
    curves.gasY[y] = static_cast<double>(y);
  }
}

void WriteByteMapTables(TSerializacjaDanych& target, const MapCurves& curves) {
  CheckCurveSizes(curves);
  const std::array<std::uint8_t, kMapPoints> petrol = ByteTable(curves.petrolX, curves.petrolY);
  const std::array<std::uint8_t, kMapPoints> gas = ByteTable(curves.gasX, curves.gasY);
  target.WriteBuffer(petrol.data(), static_cast<int>(kMapPoints));
  target.WriteBuffer(gas.data(), static_cast<int>(kMapPoints));
}

}  // namespace vexo::oscilloscope
