/*
 * Layers the generation-5 rules on the generation-4 controller logic: each override runs its base
 * version first, then adds its own step. A change of injector type or gas-level sensor fills in
 * presets from small tables, and the type-text update decides from the OBD adapter and the
 * firmware version which of 730, 731 and 686 are offered. The defaults and the settings-file block
 * add 730 alone.
 */
#include "core/vexo/gen5/KontrolerVexo_v5.h"

#include <cmath>

#include "core/params/ScalarKind.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen5/Tables.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::logic2;
using vexo::gen5::kParAdaptationThreshold;
using vexo::gen5::kParAdaptationThresholdSubstitute;
using vexo::gen5::kParObdOpenLoop;

namespace {

constexpr int kGeneration = 5;
constexpr double kAdaptationThresholdDefault = 5.0;
// From firmware 5.4 on the controller takes no threshold of the PC.
constexpr int kSubstituteMajor = 5;
constexpr int kSubstituteFromMinor = 4;

constexpr InjectorPreset kGen5InjectorPresets[] = {
    {15, 0.4, 3.0, 30.0, 2.0},  // VALTEK TYPE 34
    {16, 0.5, 4.0, 35.0, 2.4},  // AEB INJR4 I-PLUS
};

// The first number is compared with the sensor's decoded value, not its raw code: the list entry
// with code 59 decodes to 10.
constexpr LedThresholds kGen5LedThresholds[] = {
    {10, {3.2, 1.7, 0.9, 0.4}},   // TAA MSG352370 CNG
    {11, {2.8, 1.4, 0.85, 0.4}},  // AEB 806 CNG
};

constexpr vexo::settings::BodyEntry kBlock[] = {
    {kParAdaptationThreshold, vexo::settings::RecordKind::kBytes, vexo::settings::LoadWhen::kAlways},
};

}  // namespace

TKontrolerVexo_v5::~TKontrolerVexo_v5() = default;

void TKontrolerVexo_v5::Attach(TVexo_v2* model, TInicjalizatorWersji* owner) {
  TKontrolerVexo_v4::Attach(model, owner);
  // Stays null when the model is not a TVexo_v5.
  model5_ = dynamic_cast<TVexo_v5*>(model);
}

void TKontrolerVexo_v5::OnInjectorTypeChanged() {
  TKontrolerVexo_v4::OnInjectorTypeChanged();
  ApplyInjectorPresets(kGen5InjectorPresets);
}

void TKontrolerVexo_v5::OnGasLevelSensorChanged() {
  TKontrolerVexo_v4::OnGasLevelSensorChanged();
  ApplyLedThresholds(kGen5LedThresholds);
}

void TKontrolerVexo_v5::ApplyLedThresholds(std::span<const LedThresholds> rows) {
  const double kind = std::trunc(DecodedValue(kParGasLevelSensorKind));
  for (const LedThresholds& row : rows) {
    if (kind != row.sensor_kind) continue;
    for (int led = 0; led < kLedCount; ++led) {
      if (TAVirtualVexoScalarParam* threshold = Scalar(kParLedThreshold1 + led)) {
        threshold->SetFirstValue(row.volts[static_cast<std::size_t>(led)]);
      }
    }
    return;
  }
}

void TKontrolerVexo_v5::UpdateTypeTexts() {
  TKontrolerVexo_v4::UpdateTypeTexts();
  if (!model_) return;
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v4*>(model_->GetKontrolerMarki());
  auto* threshold = dynamic_cast<vexo::LimitedScalarKind*>(FindParam(kParAdaptationThreshold));
  if (brand && brand->HasAdapterOBD()) {
    const int major = static_cast<int>(std::trunc(DecodedValue(kParFirmwareMajor)));
    const int minor = static_cast<int>(std::trunc(DecodedValue(kParFirmwareMinor)));
    if (threshold) threshold->SetMinMax(0.0, adaptation_threshold_max_);
    // With an adapter exactly one of the two is offered: firmware 5.3 shows 730, firmware 5.4
    // shows 731.
    const bool substitute = major == kSubstituteMajor && minor >= kSubstituteFromMinor;
    SetAvailable(kParAdaptationThreshold, !substitute);
    SetAvailable(kParAdaptationThresholdSubstitute, substitute);
    SetAvailable(kParObdOpenLoop, true);
    return;
  }
  SetAvailable(kParAdaptationThreshold, false);
  SetAvailable(kParAdaptationThresholdSubstitute, false);
  // The range shrinks to 0..0 without an adapter, which is why the branch above sets the upper
  // limit again on every pass.
  if (threshold) threshold->SetMinMax(0.0, 0.0);
  SetAvailable(kParObdOpenLoop, false);
}

void TKontrolerVexo_v5::SetDefaults() {
  TKontrolerVexo_v4::SetDefaults();
  if (!main_queue_) return;
  // The pause must precede the write, or the new default could go out to the controller; Resume
  // below ends it.
  main_queue_->PauseCompleting();
  if (TAVirtualVexoScalarParam* threshold = Scalar(kParAdaptationThreshold)) {
    threshold->SetFirstValue(kAdaptationThresholdDefault);
  }
  main_queue_->Resume();
}

void TKontrolerVexo_v5::AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) {
  TKontrolerVexo_v4::AddSettingsBlocks(blocks);
  blocks.push_back(vexo::settings::BodyBlock{kGeneration, kBlock});
}
