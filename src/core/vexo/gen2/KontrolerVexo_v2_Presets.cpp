// Parameter availability and value texts by controller type, and the presets
// that keep dependent settings consistent after a local change.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <cmath>
#include <string>

#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/ControllerTypes.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/LogicTables.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"

using namespace vexo::logic2;

namespace {

// Types that offer the extended settings, and those that are not the
// VEXO-614 (or unrecognised).
constexpr vexo::TypeSet kTypesS = {1, 2, 3, 4, 6, 7};
// Not interchangeable with kTypesS: type 5 is only in this set and type 1 only in the other.
constexpr vexo::TypeSet kTypesR = {2, 3, 4, 5, 6, 7};
// Exactly the types that kTypesS and kTypesR have in common.
constexpr vexo::TypeSet kRenixTypes = {2, 3, 4, 6, 7};

// Resolution of the second lambda probe's voltage where the controller
// measures it.
constexpr double kLambda2Resolution = 0.0196;
// Petrol injection times below this count as no injection.
constexpr double kNoInjection = 0.00001;

}  // namespace

// Brings availability, value codes and value texts in line with the current controller type. Codes
// and texts belong to the same parameter but are reached through two separate casts, so both casts
// must succeed before either list is changed; otherwise a code could end up without its text.
void TKontrolerVexo_v2::UpdateTypeTexts() {
  if (!model_) return;

  const bool r = kTypesR.Contains(GetTypSterownika());
  SetAvailable(kParRpmDetectionThreshold, r);
  // The counterpart of the threshold above: each type is offered exactly one of the two.
  SetAvailable(kParStrongRpmSignal, !r);
  SetAvailable(kParLambdaKind, r);
  SetAvailable(kParLimitationFill, r);

  SetAvailable(kParRenixInjectors, kRenixTypes.Contains(GetTypSterownika()));

  const bool s = kTypesS.Contains(GetTypSterownika());
  SetAvailable(kParPetrolInjectorsByPlus, s);
  if (auto* byPlus = dynamic_cast<TVXPar_template1BitParam*>(FindParam(kParPetrolInjectorsByPlus))) {
    byPlus->SetForcedValue(!s, 0);
  }

  // The lambda kind: three kinds where the controller has the choice; else
  // only kind 0, which a controller reporting another kind is set back to
  // without asking for the write permission.
  const bool lambdaChoice = kTypesS.Contains(GetTypSterownika());
  model_->GetPacket(vexo::gen2::Packet::kLambdaKind)->SetModifiesSettings(lambdaChoice);
  auto* lambda = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(kParLambdaKind));
  auto* lambdaTexts = dynamic_cast<TVirtualVexoParamWithString*>(FindParam(kParLambdaKind));
  if (lambda && lambdaTexts) {
    if (!lambdaChoice) {
      lambda->SetDefaultValue(0);
      lambda->SetWriteDefaultOnInvalid(true);
    }
    lambda->ClearCodes();
    lambdaTexts->ClearValueTexts();
    const int kinds = lambdaChoice ? 3 : 1;
    for (int kind = 0; kind < kinds; ++kind) {
      lambda->AddCode(static_cast<std::uint8_t>(kind), kind);
      // Text keys count from 1 while kinds count from 0, so kind 0 is shown with Par120_V1 and
      // kind 2 with Par120_V3.
      lambdaTexts->AddValueText("Par120_V" + std::to_string(kind + 1), kind);
    }
  }

  // Gas-level sensor kinds 0 and 2 exist only on the later boards of the
  // VEXO-614.
  auto* sensor = dynamic_cast<TVXPar_templateMultiBitParam*>(FindParam(kParGasLevelSensorKind));
  auto* sensorTexts = dynamic_cast<TVirtualVexoParamWithString*>(FindParam(kParGasLevelSensorKind));
  if (sensor && sensorTexts) {
    TAVirtualVexoScalarParam* board = Scalar(kParBootloaderBoard);
    // The type check stands first because GetTypSterownika also decodes the board, unless the
    // bootloader flag is set, before its value is read here. A type outside kTypesS with board 0
    // is early; with board 1, or without the board parameter, it is not.
    const bool early614 = !kTypesS.Contains(GetTypSterownika()) && board && board->GetFirstValue() == 0;
    if (early614) {
      // Only these two kinds are taken out; any other kind the parameter holds stays selectable.
      for (int kind : {0, 2}) {
        sensor->RemoveValue(kind);
        sensorTexts->RemoveValueText(kind);
      }
    } else {
      sensor->AddCode(0, 0);
      sensor->AddCode(2, 2);
      sensorTexts->AddValueText("Par160_V1", 0);
      sensorTexts->AddValueText("Par160_V3", 2);
    }
  }

  const bool lambda2 = kTypesS.Contains(GetTypSterownika());
  if (auto* voltage = dynamic_cast<TVXPar_template1ByteParam*>(FindParam(kParLambda2Voltage))) {
    // Resolution and availability follow the same flag and must change together.
    voltage->SetResolution(lambda2 ? kLambda2Resolution : 0.0);
  }
  SetAvailable(kParLambda2Voltage, lambda2);

  // A choice offered with all its values, or hidden with only value 0.
  auto offer = [this](int number, int values, bool offered) {
    SetAvailable(number, offered);
    if (auto* byteTable = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(number))) {
      byteTable->ClearCodes();
      // Each code equals its value: three values offered give codes 0, 1 and 2, hidden gives code
      // 0 alone. The bit-field branch below follows the same rule.
      for (int v = 0; v < (offered ? values : 1); ++v) byteTable->AddCode(static_cast<std::uint8_t>(v), v);
    } else if (auto* bits = dynamic_cast<TVXPar_templateMultiBitParam*>(FindParam(number))) {
      bits->ClearCodes();
      for (int v = 0; v < (offered ? values : 1); ++v) bits->AddCode(static_cast<std::uint8_t>(v), v);
    }
  };
  TKontrolerMarkiVexo_v2* brand = model_->GetKontrolerMarki();
  // Without a brand object the choice counts as not offered.
  offer(kParInjectionControlKind, 3, brand && brand->HasRodzajSterowaniaWtryskiem());
  offer(kParHeaterOn, 2, HasPodgrzewaczWtrGazowych());
}

void TKontrolerVexo_v2::OnRecognised() {
  if (recognised_step_done_) return;
  // Set before the lists are rebuilt, so a repeated call, even one made during the rebuild, does
  // nothing.
  recognised_step_done_ = true;
  UpdateCylinderTexts();
}

void TKontrolerVexo_v2::UpdateCylinderTexts() {
  auto* cylinders = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(kParCylinderCount));
  auto* cylinderTexts = dynamic_cast<TVirtualVexoParamWithString*>(FindParam(kParCylinderCount));
  auto* perCoil = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(kParCylindersPerCoil));
  auto* perCoilTexts = dynamic_cast<TVirtualVexoParamWithString*>(FindParam(kParCylindersPerCoil));
  // All four views are checked before the first list is cleared, so a missing one leaves the old
  // choices intact instead of half-empty lists.
  if (!cylinders || !cylinderTexts || !perCoil || !perCoilTexts) return;
  cylinders->ClearCodes();
  cylinderTexts->ClearValueTexts();
  perCoil->ClearCodes();
  perCoilTexts->ClearValueTexts();

  // The largest number of cylinders the hardware drives.
  const double variant = DecodedValue(kParCylinderVariant);
  for (const vexo::logic2::CylinderChoice& choice : vexo::logic2::kCylinderChoices) {
    // With a variant of 6, a row that needs 8 is skipped, while rows that need 6 or less are
    // added.
    if (variant < choice.min_variant) continue;
    cylinders->AddCode(choice.code, choice.cylinders);
    cylinderTexts->AddValueText("Par102_V" + std::to_string(choice.cylinders), choice.cylinders);
    // Each accepted row replaces the default, so the last accepted one in table order decides it;
    // reordering the table would change the default.
    cylinders->SetDefaultValue(choice.cylinders);
    // A negative code marks a cylinder count that has no per-coil choice.
    if (choice.per_coil_code >= 0) {
      perCoil->AddCode(static_cast<std::uint8_t>(choice.per_coil_code), choice.cylinders);
      perCoilTexts->AddValueText("Par101_V" + std::to_string(choice.cylinders), choice.cylinders);
    }
  }
}

// Here the working pressure gives way: 1.0 against a minimum of 1.2 is raised to 1.2. Equal values
// stay as they are.
void TKontrolerVexo_v2::KeepWorkingPressureAboveMinimum() {
  TAVirtualVexoScalarParam* working = Scalar(kParWorkingPressure);
  TAVirtualVexoScalarParam* minimum = Scalar(kParMinimumPressure);
  if (working && minimum && working->GetFirstValue() < minimum->GetFirstValue()) {
    working->SetFirstValue(minimum->GetFirstValue());
  }
}

// The same rule with the other side giving way: the minimum is lowered to the working pressure.
// Which of the two methods runs decides which value survives.
void TKontrolerVexo_v2::KeepMinimumPressureBelowWorking() {
  TAVirtualVexoScalarParam* working = Scalar(kParWorkingPressure);
  TAVirtualVexoScalarParam* minimum = Scalar(kParMinimumPressure);
  if (working && minimum && minimum->GetFirstValue() > working->GetFirstValue()) {
    minimum->SetFirstValue(working->GetFirstValue());
  }
}

// Loads the LED thresholds of the row that matches the selected sensor kind. A kind without a row
// leaves the present thresholds alone.
void TKontrolerVexo_v2::OnGasLevelSensorChanged() {
  const double kind = DecodedValue(kParGasLevelSensorKind);
  for (const vexo::logic2::LedThresholds& row : vexo::logic2::kLedThresholdsBySensor) {
    if (kind != row.sensor_kind) continue;
    for (int led = 0; led < vexo::logic2::kLedCount; ++led) {
      // The threshold parameters must be numbered consecutively from the first LED, in the order
      // of the row's voltages.
      if (TAVirtualVexoScalarParam* threshold = Scalar(kParLedThreshold1 + led)) {
        threshold->SetFirstValue(row.volts[static_cast<std::size_t>(led)]);
      }
    }
    return;
  }
}

void TKontrolerVexo_v2::OnInjectorTypeChanged() {
  ApplyInjectorPresets(vexo::logic2::kInjectorPresets);
}

// The table is passed in, so the same steps can serve a different set of presets. The first row
// for the injector type is applied, and a type without a row changes nothing.
void TKontrolerVexo_v2::ApplyInjectorPresets(std::span<const vexo::logic2::InjectorPreset> presets) {
  TAVirtualVexoScalarParam* type = Scalar(kParInjectorType);
  // Without a set injector type there is nothing to match, and the dependent settings keep their
  // values.
  if (!type || !type->IsValueSet()) return;
  // Cut to a whole number so that it can be compared exactly with the table: 3.7 matches the row
  // for 3.
  const double injector = std::trunc(type->GetFirstValue());
  for (const vexo::logic2::InjectorPreset& preset : presets) {
    if (injector != preset.injector_type) continue;
    const struct {
      int number;
      double value;
    } settings[] = {
        {kParInjectorOpenCloseTime, preset.open_close_time_ms},
        {kParLimitationStartTime, preset.limitation_start_ms},
        {kParLimitationFill, preset.limitation_fill_percent},
        {kParHeaterTime, preset.heater_time_s},
    };
    for (const auto& setting : settings) {
      // A setting the model lacks is skipped and the remaining ones are still written.
      if (TAVirtualVexoScalarParam* param = Scalar(setting.number)) param->SetFirstValue(setting.value);
    }
    return;
  }
}

// Derives the general petrol time from the single cylinders, in order from 1 to 8. Times of 0, 0,
// 3.2 and 3.4 give 3.2; if no cylinder injects, the result is 0.
void TKontrolerVexo_v2::SelectFirstActive() {
  TAVirtualVexoScalarParam* general = Scalar(kParPetrolTime);
  if (!general) return;
  double first = 0.0;
  // Relies on the eight cylinder parameters having consecutive numbers.
  for (int number = kParPetrolTimeCylinder1; number <= kParPetrolTimeCylinder8; ++number) {
    TAVirtualVexoScalarParam* cylinder = Scalar(number);
    if (cylinder && std::fabs(cylinder->GetFirstValue()) > kNoInjection) {
      first = cylinder->GetFirstValue();
      break;
    }
  }
  // Written even when no active cylinder was found, so an earlier time does not linger.
  general->SetFirstValue(first);
}
