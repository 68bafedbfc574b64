/*
 * Models an idling engine and writes its state into a live frame. Step first lets calibration move
 * the multiplier by at most one, then fills in the values, so the frame already shows the new
 * multiplier and the injection time that results from it. The valve and injector bytes are read
 * from the same frame and decide how many cylinders run on gas, so they must be set before Step is
 * called.
 */
#include "emulator/EmulatedEngine.h"

#include <algorithm>

namespace emulator {

namespace {

// Fine time units (0.0001 ms) in one raw unit (0.1 ms).
constexpr std::uint32_t kFinePerRaw = 1000;
// The longest injection time the frame reports (25.5 ms), when the mixture
// would need more.
constexpr std::uint32_t kLongestRaw = 255;
constexpr std::uint8_t kSmallestMultiplier = 1;
constexpr std::uint8_t kLargestMultiplier = 255;

void PutWord(Bytes& frame, std::size_t offset, std::uint16_t value) {
  frame[offset] = static_cast<std::uint8_t>(value & 0xFF);
  frame[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutHighFirst(Bytes& frame, std::size_t offset, std::uint16_t value) {
  frame[offset] = static_cast<std::uint8_t>(value >> 8);
  frame[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

EmulatedEngine::EmulatedEngine(const EngineOptions& options)
    : options_(options),
      multiplier_(options.start_multiplier),
      reference_raw_(static_cast<std::uint8_t>(std::min<std::uint16_t>(options.petrol_time_raw, 255))) {}

void EmulatedEngine::StartCalibration() {
  calibrating_ = true;
}

void EmulatedEngine::SetCalibrationValues(std::uint8_t time_raw, std::uint8_t, std::uint8_t multiplier) {
  reference_raw_ = time_raw;
  // A requested multiplier of 0 is raised to 1, the lower limit calibration keeps to.
  multiplier_ = std::max(multiplier, kSmallestMultiplier);
}

int EmulatedEngine::CylindersOnGas(const Bytes& frame) const {
  using namespace engine_frame;
  // With the gas valve closed no cylinder counts, whatever the injector bits say.
  if ((frame[kValveOffset] & kValveMask) == 0) return 0;
  int on_gas = 0;
  for (int cylinder = 0; cylinder < options_.cylinders && cylinder < 8; ++cylinder) {
    if ((frame[kInjectorActivityOffset] >> cylinder) & 1U) ++on_gas;
  }
  return on_gas;
}

std::uint32_t EmulatedEngine::FineTime(const Bytes& frame, std::uint8_t m) const {
  const std::uint32_t n = static_cast<std::uint32_t>(options_.cylinders);
  const std::uint32_t g = static_cast<std::uint32_t>(CylindersOnGas(frame));
  const std::uint32_t need = options_.true_multiplier;
  const std::uint32_t delivered = (n - g) * need + g * m;
  const std::uint32_t longest = kLongestRaw * kFinePerRaw;
  // Reached when, for example, all cylinders are on gas with m = 0; it also avoids a division by
  // zero.
  if (delivered == 0) return longest;
  // Computed in 64 bits because the product can exceed 32. With T0 = 30, need = 120, n = 4, g = 1
  // and m = 100, delivered is 460 and the result 31304, or 3.1304 ms.
  const std::uint64_t fine = static_cast<std::uint64_t>(options_.petrol_time_raw) * kFinePerRaw * need * n / delivered;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(fine, longest));
}

// The frame needs at least 56 bytes, as the highest offset written is 55.
void EmulatedEngine::Step(Bytes& frame) {
  using namespace engine_frame;
  const bool ignition = fault_ != EngineFault::kIgnitionOff;
  const bool running = fault_ == EngineFault::kNone;
  if (running && calibrating_ && CylindersOnGas(frame) > 0) {
    // Compared in fine units because rounded ones would stop too early: with all cylinders on gas,
    // T0 = 30 and need = 120, m = 119 gives 30252, which rounds to 30 like the reference.
    const std::uint32_t now = FineTime(frame, multiplier_);
    const std::uint32_t reference = static_cast<std::uint32_t>(reference_raw_) * kFinePerRaw;
    // Too long a petrol time: the petrol controller makes up for too little
    // gas, so more gas; too short: less.
    if (now > reference && multiplier_ < kLargestMultiplier) ++multiplier_;
    // Uses the same time as the test above, so one frame never steps both ways; at equality the
    // multiplier rests.
    if (now < reference && multiplier_ > kSmallestMultiplier) --multiplier_;
  }
  std::uint8_t& state = frame[kStateOffset];
  // Clears just these two bits; the rest of the state byte is kept.
  state = static_cast<std::uint8_t>(state & ~(kIgnitionMask | kRunningMask));
  if (ignition) state |= kIgnitionMask;
  if (running) state |= kRunningMask;
  const int rpm = running ? options_.idle_rpm : 0;
  // Split in decimal: 850 becomes 8 and 50.
  frame[kRpmHundredsOffset] = static_cast<std::uint8_t>(rpm / 100);
  frame[kRpmUnitsOffset] = static_cast<std::uint8_t>(rpm % 100);
  // Adding half a unit rounds to nearest: 31304 becomes 31.
  const std::uint16_t raw =
      running ? static_cast<std::uint16_t>((FineTime(frame, multiplier_) + kFinePerRaw / 2) / kFinePerRaw) : 0;
  // All eight slots are written, so cylinders the engine lacks read 0.
  for (int cylinder = 0; cylinder < 8; ++cylinder) {
    PutWord(frame, kPetrolTimeOffset + 2 * static_cast<std::size_t>(cylinder),
            cylinder < options_.cylinders && cylinder + 1 != options_.cylinder_without_petrol_signal ? raw : 0);
  }
  PutHighFirst(frame, kGasPressureOffset, options_.gas_pressure);
  PutHighFirst(frame, kManifoldPressureOffset, running ? options_.manifold_pressure : 100);
  frame[kReducerOffset] = options_.reducer_celsius;
  // Negative temperatures go out in two's complement: -5 becomes 251.
  frame[kGasTemperatureOffset] = static_cast<std::uint8_t>(options_.gas_celsius);
  frame[kCurrentMultiplierOffset] = multiplier_;
}

}  // namespace emulator
