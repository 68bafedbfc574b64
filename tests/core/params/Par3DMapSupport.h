#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/params/Par3DMap.h"
#include "core/params/ParamTestSupport.h"

namespace testing_support {

// One collected cell of a test map: its column, row and value.
struct MapCell {
  int column;
  int row;
  double value;
};

// The whole memory image of a map with factor `factor` and offset 0: the
// filled bitmap, then one byte per cell (the listed cells, all others 0).
inline Bytes MapImage(const TVXPar_template3DMap& map, const std::vector<MapCell>& cells, double factor = 0.1) {
  Bytes image(static_cast<std::size_t>(map.GetCellCount() + TVXPar_template3DMap::kBitmapBytes), 0);
  for (const MapCell& cell : cells) {
    const int n = cell.column + cell.row * map.GetColumnCount();
    image[static_cast<std::size_t>(n / 8)] |= static_cast<std::uint8_t>(1u << (n % 8));
    image[static_cast<std::size_t>(TVXPar_template3DMap::kBitmapBytes + n)] =
        static_cast<std::uint8_t>(std::lround(cell.value / factor));
  }
  return image;
}

// The model's packet answer: the image byte by byte.
inline void LoadMapImage(TVXPar_template3DMap& map, const Bytes& image) {
  for (std::size_t i = 0; i < image.size(); ++i) map.PutReceivedByte(static_cast<unsigned>(i), image[i]);
}

// The controller reports fitting enabled and two passes begin.
inline void OpenFitGate(TVXPar_template3DMap& map) {
  map.SetEnabledFromStatus(0x01, 0x01);
  map.SetLiveChunk(0);
  map.SetLiveChunk(0);
}

// One live frame's share of the map: chunk, four bytes, four filled flags.
inline void LiveFrame(TVXPar_template3DMap& map, std::uint8_t chunk, const Bytes& bytes, std::uint8_t flags) {
  map.SetLiveChunk(chunk);
  for (unsigned k = 0; k < bytes.size(); ++k) map.PutLiveByte(k, bytes[k]);
  for (unsigned k = 4; k-- > 0;) map.SetFlagBitFromStatus(k, flags, static_cast<std::uint8_t>(1u << k));
}

// A map that shows its pass counters.
class PassCountingMap : public TVXPar_template3DMap {
 public:
  using TVXPar_template3DMap::TVXPar_template3DMap;
  int PassesA() const { return passes_a_; }
  int PassesB() const { return passes_b_; }
};

}  // namespace testing_support
