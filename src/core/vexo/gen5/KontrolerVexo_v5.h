#pragma once

#include <span>
#include <vector>

#include "core/vexo/gen2/LogicTables.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"

class TVexo_v5;

// The controller logic of a generation-5 controller and the base of the
// generation-6 logic. On top of generation 4 it presets the timing of the two
// new injector types and the LED thresholds of the two new gas-level sensors,
// offers the OBD adaptation switch-on threshold (730) only on controllers
// with the OBD adapter and only on firmware before 5.4 (later firmware shows
// the substitute 731 instead), gives 730 its default and carries it in the
// settings file.
class TKontrolerVexo_v5 : public TKontrolerVexo_v4 {
 public:
  // The upper limit of 730 offered on generation 5, in per cent.
  static constexpr int kAdaptationThresholdMax = 15;

  TKontrolerVexo_v5() = default;
  ~TKontrolerVexo_v5() override;

  void Attach(TVexo_v2* model, TInicjalizatorWersji* owner) override;
  void OnInjectorTypeChanged() override;
  void OnGasLevelSensorChanged() override;
  // The generation-4 rules, then which of 730, 731 and 686 this controller
  // and firmware have.
  void UpdateTypeTexts() override;
  // The generation-4 defaults, then 730 = 5.0 without sending it.
  void SetDefaults() override;

  TVexo_v5* GetModel5() const { return model5_; }
  int GetAdaptationThresholdMax() const { return adaptation_threshold_max_; }

 protected:
  // The generation-5 block of a settings file: the raw byte of 730.
  void AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) override;
  // Sets the LED thresholds 150 to 153 from the row of the current
  // gas-level sensor kind, when `rows` has one.
  void ApplyLedThresholds(std::span<const vexo::logic2::LedThresholds> rows);

  // The upper limit UpdateTypeTexts gives 730; a later generation lowers it.
  int adaptation_threshold_max_ = kAdaptationThresholdMax;

 private:
  TVexo_v5* model5_ = nullptr;
};
