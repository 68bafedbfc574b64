#include "core/vexo/gen6/KontrolerVexo_v6.h"

#include <cmath>

#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/NumericParams.h"
#include "core/params/ScalarKind.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/ControllerTypes.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen5/Tables.h"
#include "core/vexo/gen6/Tables.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::logic2;
using namespace vexo::gen6;

namespace {

constexpr int kGeneration = 6;
constexpr int kParSecondLambdaVoltage = 1041;
constexpr double kLambdaVoltsPerStep = 0.0196;
constexpr double kEmulationThresholdMax = 1.25;
// The board that carries the emulation, and the types built on it.
constexpr int kEmulationBoard = 1;
constexpr std::uint8_t kEmulationTypes[] = {4, 3, 6};
// A VEXO-9 eco shows no second lambda probe.
constexpr std::uint8_t kTypeWithoutSecondLambda = 5;
// The one lambda-probe type the emulation works with.
constexpr std::uint8_t kEmulatedLambdaCode = 0;
constexpr double kEmulatedLambdaValue = 0.0;
constexpr const char* kEmulatedLambdaText = "Par120_V1";

constexpr InjectorPreset kGen6InjectorPresets[] = {
    {17, 0.6, 4.5, 40.0, 1.0},  // VALTEK TYPE 30 BFC (2 Ohm)
    {18, 0.9, 4.8, 50.0, 2.0},  // VALTEK TYPE 30 BFC (3 Ohm)
    {19, 1.0, 5.0, 40.0, 2.0},  // QZ-K27
    {20, 1.0, 5.0, 40.0, 2.0},  // QZ-K27 BFC
};

constexpr int kDefaultsToZero[] = {
    kParNoLoopInformation,     kParEmulationOn,           kParEmulationThreshold,
    kParTargetCorrectionBank1, kParTargetCorrectionBank2, kParAcceptedMinBank1,
    kParAcceptedMaxBank1,      kParAcceptedMinBank2,      kParAcceptedMaxBank2,
};

using vexo::settings::BodyEntry;
using vexo::settings::LoadWhen;
using vexo::settings::RecordKind;
constexpr BodyEntry kBlock[] = {
    {kParEmulationOn, RecordKind::kBits, LoadWhen::kAlways},
    {kParEmulationThreshold, RecordKind::kBytes, LoadWhen::kAlways},
    {kParAcceptedMinBank1, RecordKind::kBytes, LoadWhen::kAlways},
    {kParAcceptedMaxBank1, RecordKind::kBytes, LoadWhen::kAlways},
    {kParAcceptedMinBank2, RecordKind::kBytes, LoadWhen::kAlways},
    {kParAcceptedMaxBank2, RecordKind::kBytes, LoadWhen::kAlways},
    {kParTargetCorrectionBank1, RecordKind::kBytes, LoadWhen::kAlways},
    {kParTargetCorrectionBank2, RecordKind::kBytes, LoadWhen::kAlways},
};

// Round to the nearest whole number, halves to the even one.
double RoundHalfEven(double value) {
  return std::nearbyint(value);
}

}  // namespace

TKontrolerVexo_v6::TKontrolerVexo_v6() {
  adaptation_threshold_max_ = kAdaptationThresholdMax6;
}

TKontrolerVexo_v6::~TKontrolerVexo_v6() = default;

void TKontrolerVexo_v6::Attach(TVexo_v2* model, TInicjalizatorWersji* owner) {
  TKontrolerVexo_v5::Attach(model, owner);
  model6_ = dynamic_cast<TVexo_v6*>(model);
}

void TKontrolerVexo_v6::OnInjectorTypeChanged() {
  TKontrolerVexo_v5::OnInjectorTypeChanged();
  ApplyInjectorPresets(kGen6InjectorPresets);
}

bool TKontrolerVexo_v6::CanEmulateLambda() {
  const std::uint8_t type = GetTypSterownika();
  bool typeFits = false;
  for (const std::uint8_t emulating : kEmulationTypes) typeFits = typeFits || type == emulating;
  return typeFits && static_cast<int>(std::trunc(DecodedValue(kParBootloaderBoard))) == kEmulationBoard;
}

void TKontrolerVexo_v6::UpdateTypeTexts() {
  TKontrolerVexo_v5::UpdateTypeTexts();
  if (!model_) return;
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v6*>(model_->GetKontrolerMarki());
  OfferEmulation(CanEmulateLambda() && brand && brand->HasEmulacjaSondyLambda());
}

void TKontrolerVexo_v6::OfferEmulation(bool offered) {
  auto* emulation = dynamic_cast<TVXPar_template1BitParam*>(FindParam(kParEmulationOn));
  auto* threshold = dynamic_cast<vexo::LimitedScalarKind*>(FindParam(kParEmulationThreshold));
  if (!offered) {
    // A 1 from the controller is set back to 0 and written with the next
    // request that carries the switch.
    if (emulation) emulation->SetForcedValue(true, 0);
    SetAvailable(kParEmulationOn, false);
    if (threshold) threshold->SetMinMax(0.0, 0.0);
    SetAvailable(kParEmulationThreshold, false);
    return;
  }
  if (emulation) emulation->SetForced(false);
  SetAvailable(kParEmulationOn, true);
  if (threshold) threshold->SetMinMax(0.0, kEmulationThresholdMax);
  SetAvailable(kParEmulationThreshold, true);

  // The lambda-probe type goes out even before this PC is accepted for
  // writing: the emulation needs it.
  if (TVXTransmissionCombinedPacket_v2* lambdaKind = model_->GetPacket(vexo::gen2::Packet::kLambdaKind)) {
    lambdaKind->SetModifiesSettings(false);
  }
  // Only the type the emulation works with is offered; any other type read
  // from the controller is answered by writing it back.
  auto* list = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(kParLambdaKind));
  auto* texts = dynamic_cast<TVirtualVexoParamWithString*>(FindParam(kParLambdaKind));
  if (!list) return;
  list->SetDefaultValue(kEmulatedLambdaValue);
  list->SetWriteDefaultOnInvalid(true);
  list->ClearCodes();
  list->AddCode(kEmulatedLambdaCode, kEmulatedLambdaValue);
  if (texts) {
    texts->ClearValueTexts();
    texts->AddValueText(kEmulatedLambdaText, kEmulatedLambdaValue);
  }
}

void TKontrolerVexo_v6::Process() {
  TKontrolerVexo_v5::Process();
  if (!model6_) return;
  KeepAcceptedRange(kParTargetCorrectionBank1, kParAcceptedMinBank1, kParAcceptedMaxBank1);
  KeepAcceptedRange(kParTargetCorrectionBank2, kParAcceptedMinBank2, kParAcceptedMaxBank2);
  ScaleSecondLambda();
}

void TKontrolerVexo_v6::KeepAcceptedRange(int target, int lower, int upper) {
  TAVirtualVexoScalarParam* correction = Scalar(target);
  TAVirtualVexoScalarParam* threshold = Scalar(vexo::gen5::kParAdaptationThreshold);
  TAVirtualVexoScalarParam* low = Scalar(lower);
  TAVirtualVexoScalarParam* high = Scalar(upper);
  if (!correction || !threshold || !low || !high) return;
  if (!correction->IsChanged() && !threshold->IsChanged()) return;
  const double t = RoundHalfEven(correction->GetFirstValue());
  const double a = RoundHalfEven(threshold->GetFirstValue());
  low->SetFirstValue(t - a);
  high->SetFirstValue(t + a);
}

void TKontrolerVexo_v6::ScaleSecondLambda() {
  auto* voltage = dynamic_cast<TVXPar_template1ByteParam*>(FindParam(kParSecondLambdaVoltage));
  TVirtualVexoInternalParam* emulationParam = FindParam(kParEmulationOn);
  TAVirtualVexoScalarParam* emulation = Scalar(kParEmulationOn);
  TAVirtualVexoScalarParam* onGas = Scalar(kParGasValveOpen);
  if (!voltage || !emulationParam || !emulation || !onGas) return;
  // A resolution of 0 shows the voltage as 0 V. Setting the one it has
  // would only decode the value again.
  auto scale = [voltage](double resolution) {
    if (voltage->GetResolution() != resolution) voltage->SetResolution(resolution);
  };
  if (emulationParam->IsActive()) {
    // While the emulation may run, the second probe's voltage means
    // something only when it runs: on gas with the emulation on.
    if (emulation->IsChanged() || onGas->IsChanged()) {
      const bool emulating = emulation->GetFirstValue() == 1.0 && onGas->GetFirstValue() == 1.0;
      scale(emulating ? kLambdaVoltsPerStep : 0.0);
    }
    return;
  }
  scale(GetTypSterownika() == kTypeWithoutSecondLambda ? 0.0 : kLambdaVoltsPerStep);
}

void TKontrolerVexo_v6::SetDefaults() {
  TKontrolerVexo_v5::SetDefaults();
  if (!main_queue_) return;
  main_queue_->PauseCompleting();
  for (const int number : kDefaultsToZero) {
    if (TAVirtualVexoScalarParam* param = Scalar(number)) param->SetFirstValue(0.0);
  }
  main_queue_->Resume();
}

void TKontrolerVexo_v6::AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) {
  TKontrolerVexo_v5::AddSettingsBlocks(blocks);
  blocks.push_back(vexo::settings::BodyBlock{kGeneration, kBlock});
}
