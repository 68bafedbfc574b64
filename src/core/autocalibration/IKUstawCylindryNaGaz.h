#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/autocalibration/Instrukcja_v2.h"

// Which cylinders' gas injectors work, from a mask (bit 0 cylinder 1), never
// beyond the engine's cylinder count.
namespace vexo::calibration {

inline constexpr int kCylinders = 8;
inline constexpr int kParCylinderCount = 102;
inline constexpr int kParFirstGasInjector = 1061;  // cylinder 1; 1068 is cylinder 8

std::vector<bool> CylinderSelection(std::uint8_t mask);
// Sets every gas-injector switch through its normal write path.
void SwitchGasInjectors(TAVirtualVexoScalarParam* cylinder_count,
                        const std::array<TAVirtualVexoScalarParam*, kCylinders>& injectors,
                        const std::vector<bool>& selection);

}  // namespace vexo::calibration

// Sets the cylinders of a mask on gas before the engine switches to gas.
class TIKUstawCylindryNaGaz : public TInstrukcja_v2 {
 public:
  explicit TIKUstawCylindryNaGaz(std::uint8_t mask) : selection_(vexo::calibration::CylinderSelection(mask)) {}
  void Start() override;
  void Process() override;

 private:
  std::vector<bool> selection_;
  TAVirtualVexoScalarParam* cylinder_count_ = nullptr;
  std::array<TAVirtualVexoScalarParam*, vexo::calibration::kCylinders> injectors_{};
};
