#pragma once

#include <cstdint>

#include "emulator/Bytes.h"

namespace emulator {

// The engine an emulated controller sits on, idling, and the controller's
// calibration mode. Simple and deterministic, so that an autocalibration run
// converges to a result one can work out by hand:
// - On petrol the engine's own controller injects `petrol_time_raw` (tenths
//   of a millisecond) into every cylinder.
// - A cylinder on gas (gas valve open, its gas injector active) gets gas
//   scaled by the controller's current multiplier m against what the engine
//   needs, `true_multiplier`; the petrol controller sees the mixture change
//   and corrects its injection time in inverse proportion:
//     t = T0 × m_true × n / ((n − g) × m_true + g × m)
//   for g of the n cylinders on gas (all numbers in hundredths of the
//   multiplier). With m = m_true the engine injects T0 again.
// - In calibration mode (from the start request until the end or abort
//   request) the controller adjusts m by one hundredth on every live frame,
//   towards the injection time the calibration values request set as
//   reference, so m settles on m_true when the reference is T0.
// Faults: a stalled engine (speed 0, not running) and the ignition switched
// off (ignition and engine off, speed 0).
struct EngineOptions {
  int cylinders = 4;
  int idle_rpm = 800;
  std::uint16_t petrol_time_raw = 30;  // 3.0 ms
  std::uint8_t true_multiplier = 120;  // 1.20
  std::uint8_t reducer_celsius = 60;
  std::int8_t gas_celsius = 25;
  std::uint16_t gas_pressure = 105;      // 1.05 bar, hundredths
  std::uint16_t manifold_pressure = 35;  // 0.35 bar, hundredths
  std::uint8_t start_multiplier = 100;   // what the controller holds before calibration
  // A cylinder (1 to 8) whose petrol injector signal does not reach the
  // controller: it reports 0 ms there; 0 for none.
  int cylinder_without_petrol_signal = 0;
};

enum class EngineFault { kNone, kStalled, kIgnitionOff };

// Live-frame offsets the engine writes.
namespace engine_frame {
inline constexpr std::size_t kStateOffset = 1;
inline constexpr std::uint8_t kIgnitionMask = 0x01;
inline constexpr std::uint8_t kRunningMask = 0x04;
inline constexpr std::size_t kValveOffset = 2;
inline constexpr std::uint8_t kValveMask = 0x01;
inline constexpr std::size_t kInjectorActivityOffset = 4;
inline constexpr std::size_t kPetrolTimeOffset = 6;  // a little-endian word per cylinder
inline constexpr std::size_t kRpmHundredsOffset = 38;
inline constexpr std::size_t kRpmUnitsOffset = 39;
inline constexpr std::size_t kGasPressureOffset = 40;       // high byte, then low
inline constexpr std::size_t kManifoldPressureOffset = 42;  // high byte, then low
inline constexpr std::size_t kReducerOffset = 44;
inline constexpr std::size_t kGasTemperatureOffset = 45;
inline constexpr std::size_t kCurrentMultiplierOffset = 55;
}  // namespace engine_frame

class EmulatedEngine {
 public:
  explicit EmulatedEngine(const EngineOptions& options = {});

  const EngineOptions& options() const { return options_; }
  void SetFault(EngineFault fault) { fault_ = fault; }
  EngineFault fault() const { return fault_; }

  // The controller's calibration requests.
  void StartCalibration();
  // The payload of the calibration values request: reference time, its
  // hysteresis and the multiplier to start from.
  void SetCalibrationValues(std::uint8_t time_raw, std::uint8_t hysteresis_raw, std::uint8_t multiplier);
  void EndCalibration() { calibrating_ = false; }
  void AbortCalibration() { calibrating_ = false; }
  bool IsCalibrating() const { return calibrating_; }
  std::uint8_t multiplier() const { return multiplier_; }
  std::uint8_t reference_raw() const { return reference_raw_; }

  // One engine cycle before a live frame leaves: the controller adjusts its
  // multiplier (in calibration mode), then the frame shows the engine.
  void Step(Bytes& frame);
  // The petrol injection time now, in 0.0001 ms, for `frame`'s valve and
  // injectors and multiplier `m`.
  std::uint32_t FineTime(const Bytes& frame, std::uint8_t m) const;

 private:
  int CylindersOnGas(const Bytes& frame) const;

  EngineOptions options_;
  EngineFault fault_ = EngineFault::kNone;
  bool calibrating_ = false;
  std::uint8_t multiplier_;
  std::uint8_t reference_raw_;
};

}  // namespace emulator
