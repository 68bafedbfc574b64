/*
 * Turns a cylinder mask into writes to the gas-injector switches, in a helper that this step and
 * the multiplier search share. The step does its work in Start and counts as done at its first
 * Process.
 */
#include "core/autocalibration/IKUstawCylindryNaGaz.h"

#include "core/params/AVirtualVexoParams.h"

namespace vexo::calibration {

std::vector<bool> CylinderSelection(std::uint8_t mask) {
  std::vector<bool> selection(kCylinders, false);
  for (int i = 0; i < kCylinders; ++i) selection[static_cast<std::size_t>(i)] = ((mask >> i) & 1U) != 0;
  return selection;
}

void SwitchGasInjectors(TAVirtualVexoScalarParam* cylinder_count,
                        const std::array<TAVirtualVexoScalarParam*, kCylinders>& injectors,
                        const std::vector<bool>& selection) {
  // Without the parameter the count is 0, which switches each bound injector off.
  const double count = cylinder_count ? cylinder_count->GetFirstValue() : 0.0;
  for (int cylinder = 1; cylinder <= kCylinders; ++cylinder) {
    TAVirtualVexoScalarParam* injector = injectors[static_cast<std::size_t>(cylinder - 1)];
    if (!injector) continue;
    // With mask 0x55 and four cylinders, injectors 1 and 3 get 1; the rest, 5 and 7 included, are
    // written as 0 rather than left as they were.
    const bool on = selection[static_cast<std::size_t>(cylinder - 1)] && count >= cylinder;
    injector->SetFirstValue(on ? 1.0 : 0.0);
  }
}

}  // namespace vexo::calibration

void TIKUstawCylindryNaGaz::Start() {
  using namespace vexo::calibration;
  TInstrukcja_v2::Start();
  cylinder_count_ = Bind(kParCylinderCount);
  for (int i = 0; i < kCylinders; ++i) injectors_[static_cast<std::size_t>(i)] = Bind(kParFirstGasInjector + i);
  SwitchGasInjectors(cylinder_count_, injectors_, selection_);
}

void TIKUstawCylindryNaGaz::Process() {
  TInstrukcja_v2::Process();
  SetDone();
}
