#include "emulator/Vexo4Layout.h"

#include <algorithm>
#include <iterator>

#include "emulator/Protocol2Frame.h"

namespace emulator::vexo4 {

namespace {

struct Layout {
  std::uint8_t command;
  std::size_t payload_bytes;
};

// The requests generation 4 adds or changes.
constexpr Layout kLayouts[] = {
    {0x1A, kSettingsBytes},  // the whole settings block
    {70, 1},
    {71, 1},
    {72, 256},
    {73, 1},
    {74, 1},
    {75, 61},
    {76, 1},
    {77, 1},
    {78, 1},
    {79, 1},
    {80, 1},
    {81, 1},
    {83, 2},
    {kCmdAdapter, protocol2::kLengthInRequest},
};

// Where each new setting lands in the image.
constexpr vexo2::ByteWrite kByteWrites[] = {
    {70, 0, 1021, 1},    // extra-injection cut-off threshold
    {71, 0, 1022, 1},    // leaning after start
    {72, 0, 1023, 256},  // address table by injection time
    {73, 0, 1279, 1},    // maximum load on gas
    {74, 0, 1280, 1},    // leaning at half-sequence
    {75, 0, 1281, 61},   // address table by engine speed
    {78, 0, 1342, 1},    // leaning on a sudden power drop
    {81, 0, 1343, 1},    // gas-injector banks 8..1
    {83, 0, 1344, 2},    // duration of that leaning, low byte first
};
constexpr vexo2::BitWrite kBitWrites[] = {
    {76, 0, 0x01, 630, 0x10},  // engine-speed filter
    {77, 0, 0x01, 630, 0x20},  // adaptation
    {80, 0, 0x01, 630, 0x40},  // correction map by reducer temperature
};

}  // namespace

std::optional<std::size_t> RequestPayloadLength(std::uint8_t command) {
  const auto found = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                  [command](const Layout& layout) { return layout.command == command; });
  if (found != std::end(kLayouts)) return found->payload_bytes;
  return protocol2::RequestPayloadLength(command);
}

Bytes DefaultImage(std::uint8_t major, std::uint8_t minor) {
  return vexo2::DefaultImage(4, major, minor);
}

Bytes DefaultLiveFrame() {
  Bytes frame = vexo2::DefaultLiveFrame();
  frame.resize(kLiveFrameBytes, 0x00);
  std::fill_n(frame.begin() + kLiveTrimsOffset, 4, 0x80);
  std::fill_n(frame.begin() + kLiveControllerTrimsOffset, 4, 0x80);
  return frame;
}

std::span<const vexo2::ByteWrite> SettingByteWrites() {
  return kByteWrites;
}

std::span<const vexo2::BitWrite> SettingBitWrites() {
  return kBitWrites;
}

}  // namespace emulator::vexo4
