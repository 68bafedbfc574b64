#pragma once

// Hand-built data recorder files: the header, the version block and records
// of live-frame answers, laid out byte by byte as the recorder writes them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/FileBytes.h"

namespace recorder_test {

using Bytes = std::vector<std::uint8_t>;
using testing_support::WriteBytes;

// The version block: the memory-image answer's head and the first 12 bytes
// of the image (firmware major and minor, 7 bytes of build date, model,
// type, board version).
inline Bytes VersionBlock(int major, int minor, int model = 3, int type = 1, int board = 2, std::uint8_t address = 0xF0,
                          std::uint8_t command = 0x0C) {
  Bytes block(16, 0);
  block[0] = address;
  block[1] = 0x00;
  block[2] = 0x15;
  block[3] = command;
  block[4] = static_cast<std::uint8_t>(major);
  block[5] = static_cast<std::uint8_t>(minor);
  for (int i = 6; i < 13; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x20 + i);
  block[13] = static_cast<std::uint8_t>(model);
  block[14] = static_cast<std::uint8_t>(type);
  block[15] = static_cast<std::uint8_t>(board);
  return block;
}

// The 41-byte header of a file of format version major.minor.
inline Bytes Header(int formatMajor, int formatMinor, const Bytes& block,
                    const std::string& text = "Plik rejestratora") {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(static_cast<std::uint8_t>(formatMajor));
  bytes.push_back(static_cast<std::uint8_t>(formatMinor));
  for (int i = 0; i < 6; ++i) bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
  bytes.insert(bytes.end(), block.begin(), block.end());
  return bytes;
}

// One live-frame answer of `data` bytes: address, length high and low,
// command 1, the data, the 8-bit sum of all bytes before it.
inline Bytes Record(const Bytes& data) {
  const std::size_t length = data.size() + 5;
  Bytes bytes(length - 1, 0);
  bytes[0] = 0xF0;
  bytes[1] = static_cast<std::uint8_t>(length >> 8);
  bytes[2] = static_cast<std::uint8_t>(length & 0xFF);
  bytes[3] = 0x01;
  std::copy(data.begin(), data.end(), bytes.begin() + 4);
  std::uint8_t sum = 0;
  for (const std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  bytes.push_back(sum);
  return bytes;
}

// The generation-2 live data (68 bytes) of one sample: engine speed (byte
// 38 the hundreds, byte 39 the units), reducer temperature (byte 44, signed)
// and the gas valve (byte 2, bit 0).
inline Bytes Gen2Sample(int rpm, int reducerTemperature, bool onGas) {
  Bytes data(68, 0);
  data[38] = static_cast<std::uint8_t>(rpm / 100);
  data[39] = static_cast<std::uint8_t>(rpm % 100);
  data[44] = static_cast<std::uint8_t>(static_cast<std::int8_t>(reducerTemperature));
  data[2] = onGas ? 0x01 : 0x00;
  return data;
}

inline void Append(Bytes& to, const Bytes& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace recorder_test
