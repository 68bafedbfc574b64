#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"

namespace testing_support {

// The whole content of a stream; its position stays where it was.
inline std::vector<std::uint8_t> StreamContent(TSerializacjaDanych& stream) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.GetSize()));
  const std::int64_t position = stream.GetPosition();
  stream.SetPosition(0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  stream.SetPosition(static_cast<int>(position));
  return bytes;
}

}  // namespace testing_support
