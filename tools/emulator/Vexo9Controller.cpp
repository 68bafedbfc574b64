#include "emulator/Vexo9Controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulator/Vexo8Layout.h"

namespace emulator {

namespace {

constexpr std::uint8_t kCmdReadMaxInjectorIndex = 0x7D;
constexpr std::uint8_t kSubRead = 0x00;
constexpr std::size_t kCharacteristicBytes = 8;

// Generation 8's requests as firmware 8.7 and later has them, and F0 7D.
std::optional<std::size_t> RequestPayloadLength9(std::uint8_t command) {
  if (command == kCmdReadMaxInjectorIndex) return 1;
  return vexo8::RequestPayloadLengthFor(9, 0)(command);
}

// Generation 8's characteristic masks, then zeros for characteristics 40 to
// 63: the curves of types 31 to 34 are not numbered by type code, so the
// controller reports none of them by default.
Bytes DefaultCharacteristics9() {
  Bytes masks(kCharacteristicBytes, 0x00);
  const Bytes generation8 = vexo8::DefaultCharacteristics();
  std::copy_n(generation8.begin(), std::min(generation8.size(), masks.size()), masks.begin());
  return masks;
}

}  // namespace

Vexo9Controller::Vexo9Controller(Vexo2ControllerOptions options)
    : Vexo8Controller(options, 9, &RequestPayloadLength9), characteristics9_(DefaultCharacteristics9()) {}

void Vexo9Controller::SetInjectorCharacteristics9(const Bytes& masks) {
  if (masks.size() != kCharacteristicBytes) {
    throw std::invalid_argument("the characteristic masks are 8 bytes, not " + std::to_string(masks.size()));
  }
  std::lock_guard lock(mutex_);
  characteristics9_ = masks;
}

void Vexo9Controller::SetMaxInjectorIndex(std::uint8_t index) {
  std::lock_guard lock(mutex_);
  max_injector_index_ = index;
}

int Vexo9Controller::GetMaxInjectorIndexReads() const {
  std::lock_guard lock(mutex_);
  return max_index_reads_;
}

std::optional<Bytes> Vexo9Controller::Handle(const protocol2::Request& request) {
  if (request.command == vexo8::kCmdReadCharacteristics) {
    if (!request.IsOnlySub(kSubRead)) return std::nullopt;
    return characteristics9_;
  }
  if (request.command == kCmdReadMaxInjectorIndex) {
    if (!request.IsOnlySub(kSubRead)) return std::nullopt;
    ++max_index_reads_;
    return Bytes{max_injector_index_};
  }
  return Vexo8Controller::Handle(request);
}

}  // namespace emulator
