#pragma once

#include <vector>

#include "core/vexo/gen5/KontrolerVexo_v5.h"

class TVexo_v6;

// The controller logic of a generation-6 controller and the base of the
// logic of generations 7 to 9. On top of generation 5 it presets the timing
// of the four new injector types, lowers the adaptation threshold's limit to
// 3 %, offers the lambda-probe emulation only on the controllers and boards
// that have it (and then narrows the lambda-probe type to the one the
// emulation works with), works out the accepted correction range of each
// bank from its target correction and the adaptation threshold, shows the
// second lambda probe only while it means something, gives the
// generation-6 settings their defaults and carries them in the settings
// file.
class TKontrolerVexo_v6 : public TKontrolerVexo_v5 {
 public:
  static constexpr int kAdaptationThresholdMax6 = 3;

  TKontrolerVexo_v6();
  ~TKontrolerVexo_v6() override;

  void Attach(TVexo_v2* model, TInicjalizatorWersji* owner) override;
  // The generation-5 step, then the accepted ranges and the second lambda
  // probe's scale.
  void Process() override;
  void OnInjectorTypeChanged() override;
  // The generation-5 rules, then whether this controller emulates the
  // lambda probe.
  void UpdateTypeTexts() override;
  // The generation-5 defaults, then the generation-6 settings at 0 without
  // sending them.
  void SetDefaults() override;

  TVexo_v6* GetModel6() const { return model6_; }

 protected:
  // The generation-6 block of a settings file: the emulation switch as a
  // byte, the raw bytes of 901, 914, 915, 916, 917, 910 and 911.
  void AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) override;

 private:
  // Whether the controller type and board can emulate the lambda probe.
  bool CanEmulateLambda();
  void OfferEmulation(bool offered);
  void KeepAcceptedRange(int target, int lower, int upper);
  void ScaleSecondLambda();

  TVexo_v6* model6_ = nullptr;
};
