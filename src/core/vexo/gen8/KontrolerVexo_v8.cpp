/*
 * Extends the generation-7 controller logic for generation 8: parameters, limits and requests are
 * adjusted to the firmware version, the controller type and the brand object. Attach has to run
 * first, because it sets model8_ and hooks the events through which packet completions and
 * parameter writes come back here. Recognition then fixes the layout of one firmware-dependent
 * packet, and Process reacts to changed values on each tick. Longer exchanges run as chains: a
 * handler is subscribed, the request is sent, and the handler unsubscribes itself before carrying
 * on. Between calls, refresh_phase_ remembers the timer's place and settings_send_pending_ whether
 * a settings send still awaits its acknowledgement.
 */
#include "core/vexo/gen8/KontrolerVexo_v8.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/params/ScalarKind.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/ControllerTypes.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/LogicTables.h"
#include "core/vexo/gen4/Tables.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen8/Tables.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::gen8;
using vexo::logic2::InjectorPreset;
using vexo::logic2::LedThresholds;
using Gen2Packet = vexo::gen2::Packet;
using Gen7Packet = vexo::gen7::Packet;

namespace {

// The petrol map is marked invalid: erase it so that the 3-D adaptation can
// start?
constexpr const char* kKeyErasePetrolMapQuestion = "1894";

// Watched by Process: a change to 1 triggers a read of the level sensor.
constexpr int kParIgnitionOn = 1300;
constexpr int kParLevelSensorFastRead = 1091;

// Firmware versions as major * 100 + minor.
constexpr int kFirmware85 = 805;  // option flags, emptying intensity in whole steps
// Same scale as FirmwareVersion(): 8.6 is 8 * 100 + 6 = 806, so plain integer comparison orders
// the versions.
constexpr int kFirmware86 = 806;  // injection-time limit: time and temperature
constexpr int kFirmware87 = 807;  // injection-time limit: engine speed too
constexpr int kFirmware89 = 809;  // valve off while petrol is silent

constexpr InjectorPreset kGen8InjectorPresets[] = {
    {23, 0.0, 3.8, 35.0, 1.0},  // HANA 2000 GREEN
    {24, 0.0, 4.5, 30.0, 1.0},  // IG5 RAIL (3 Ohm)
    {25, 0.9, 4.8, 50.0, 2.0},  // VALTEK TYPE 30 (3 Ohm)
    {26, 0.9, 4.8, 50.0, 2.0},  // IG1 RAIL (3 Ohm)
    {27, 0.9, 4.8, 50.0, 2.0},  // the type the language file names
    {28, 0.0, 3.0, 30.0, 2.0},  // Matrix HD344 (3ohm)
    {29, 0.0, 3.0, 30.0, 2.0},  // Matrix HD544 (2ohm)
    {30, 0.0, 3.8, 35.0, 1.0},  // HANA 2000 BLUE
};

constexpr LedThresholds kGen8LedThresholds[] = {
    {13, {0.0, 0.91, 1.7, 2.89}},
};

// Injector-type codes generation 8 dropped, and the code shown instead.
struct DroppedType {
  // The raw injector-type byte as the controller holds it, compared in OnUnknownInjectorType.
  std::uint8_t code;
  std::uint8_t shown_as;
};
// Codes 4, 5, 10 and 14 share replacement 27, which also has a row in kGen8InjectorPresets; code 2
// falls back to 0. A code without a row here is left as it is.
constexpr DroppedType kDroppedTypes[] = {{2, 0}, {4, 27}, {5, 27}, {10, 27}, {14, 27}};

// Two lambda-probe kinds: raw 0x80 is kind 3, raw 3 kind 4.
struct LambdaKind {
  std::uint8_t raw;
  double value;
  const char* key;
};
constexpr LambdaKind kLambdaKinds[] = {{0x80, 3.0, "Par120_V4"}, {0x03, 4.0, "Par120_V5"}};
// Controller types, as GetTypSterownika returns them, for which UpdateTypeTexts adds the two kinds
// above; type 5 is not among them.
constexpr vexo::TypeSet kLambdaKindTypes = {1, 2, 3, 4, 6, 7};

// Injection control: sequential (0) or the controller's own (1).
struct ControlKind {
  std::uint8_t raw;
  double value;
  const char* key;
};
// The first row has a second use: it is the single code kept when the brand offers no choice of
// injection control, so sequential must stay first.
constexpr ControlKind kControlKinds[] = {{0, 0.0, "Par223_V1"}, {1, 1.0, "Par223_V2"}};

// This range and step replace the earlier ones only from firmware 8.5 on; see UpdateTypeTexts.
constexpr double kEmptyingIntensityMin = 1.0;
constexpr double kEmptyingIntensityMax = 50.0;
constexpr double kEmptyingIntensityStep = 1.0;

// The reducer empties to at least 1.25 times the working pressure.
constexpr double kEmptyingPressureFloor = 1.6;
constexpr double kEmptyingPressureMax = 2.5;
constexpr double kEmptyingPressureFactor = 1.25;

// Values SetDefaults puts into the three limit parameters; the limit itself is left disabled
// there.
constexpr double kGasInjectionTimeLimitDefault = 1.6;
constexpr double kGasInjectionTimeLimitTemperatureDefault = 40.0;
constexpr double kGasInjectionTimeLimitRpmDefault = 4000.0;

// Each mask parameter holds one byte, one bit per injector characteristic.
constexpr int kCharacteristicsPerMask = 8;

}  // namespace

TKontrolerVexo_v8::TKontrolerVexo_v8() = default;

// The model's events are not unsubscribed: the logic goes with its model.
TKontrolerVexo_v8::~TKontrolerVexo_v8() = default;

// The base attaches first, then the model is narrowed to generation 8. With a model of another
// class model8_ stays null, nothing is subscribed, and the generation-8 steps that test the
// pointer do nothing.
void TKontrolerVexo_v8::Attach(TVexo_v2* model, TInicjalizatorWersji* owner) {
  TKontrolerVexo_v7::Attach(model, owner);
  model8_ = dynamic_cast<TVexo_v8*>(model);
  if (!model8_) return;
  TVXTransmissionCombinedPacket_v2& levelSensor = *model8_->GetPacket7(Gen7Packet::kReadLevelSensor);
  levelSensor.OnSent.AddEvent(this, &TKontrolerVexo_v8::OnLevelSensorReadSent);
  levelSensor.OnDone.AddEvent(this, &TKontrolerVexo_v8::OnLevelSensorReadEnded);
  // Done and failed lead to the same handler, so listeners that saw the start event also get the
  // end event when the read fails.
  levelSensor.OnFailed.AddEvent(this, &TKontrolerVexo_v8::OnLevelSensorReadEnded);
  if (auto* fastRead = dynamic_cast<TAVirtualVexoParamHandler*>(FindParam(kParLevelSensorFastRead))) {
    fastRead->ValueSetEvent.AddEvent(this, &TKontrolerVexo_v8::OnLevelSensorFastReadSet);
  }
  // The event is raised by the injector-type parameter for a code outside its table; that is where
  // the codes dropped by generation 8 turn up.
  if (auto* types = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(kParInjectorType))) {
    types->InvalidCodeEvent.AddEvent(this, &TKontrolerVexo_v8::OnUnknownInjectorType);
  }
}

// Both parts are decoded as doubles and cut to whole numbers first. Major 8 and minor 7 give 807;
// the order of versions holds as long as the minor part stays below 100.
int TKontrolerVexo_v8::FirmwareVersion() {
  const int major = static_cast<int>(std::trunc(DecodedValue(vexo::logic2::kParFirmwareMajor)));
  const int minor = static_cast<int>(std::trunc(DecodedValue(vexo::logic2::kParFirmwareMinor)));
  return major * 100 + minor;
}

// False for a missing parameter, for one without raw bytes and for a bit past its end, so callers
// need not check first. The bit must not be negative: it is converted to unsigned.
bool TKontrolerVexo_v8::RawBit(int number, int bit) {
  auto* hard = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(number));
  return hard && bit < hard->GetBitCount() && hard->GetBitToSend(static_cast<unsigned>(bit)) != 0;
}

// ---- After recognition -----------------------------------------------------------

void TKontrolerVexo_v8::OnRecognised() {
  // Tested before the base call, so once the step is done a repeated call neither runs the
  // generation-7 part again nor recomposes the packet.
  if (recognised_step_done_) return;
  TKontrolerVexo_v7::OnRecognised();
  if (!model8_) return;
  ComposeGasInjectionTimeLimit(FirmwareVersion());
}

// Rebuilds the request to fit the firmware: at 8.6 it carries the limit and its temperature, from
// 8.7 on the engine speed as well. It needs the decoded firmware version, hence the call from the
// recognition step.
void TKontrolerVexo_v8::ComposeGasInjectionTimeLimit(int firmware) {
  // Before 8.6 the request stays bare (address and command).
  if (firmware < kFirmware86) return;
  // The order of this list is the order of the data bytes in the packet.
  std::vector<int> carried = {kParGasInjectionTimeLimit, kParGasInjectionTimeLimitTemperature};
  if (firmware >= kFirmware87) carried.push_back(kParGasInjectionTimeLimitRpm);
  // Composing a packet takes its parameters' raw bytes afresh: the bytes
  // they hold now are kept and put back.
  std::vector<std::uint8_t> kept;
  for (int number : carried) {
    auto* hard = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(number));
    // A missing parameter still adds a 0, which keeps kept[i] paired with carried[i] when the
    // bytes are put back.
    kept.push_back(hard ? hard->GetByteToSend(0) : 0);
  }
  TVXTransmissionCombinedPacket_v2& packet = *model8_->GetPacket8(Packet::kGasInjectionTimeLimit);
  // Without clearing, the new items would be added to those of an earlier composition.
  packet.ClearItems();
  packet.AssignConstByte(TVexo_v2::kRequestAddress);
  packet.AssignConstByte(kCmdGasInjectionTimeLimit);
  for (int number : carried) {
    if (auto* hard = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(number))) packet.AssignAllBytes(hard);
  }
  packet.AssignEnd();
  for (std::size_t i = 0; i < carried.size(); ++i) {
    if (auto* hard = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(carried[i]))) {
      hard->PutReceivedByte(0, kept[i]);
    }
  }
}

// ---- Per tick ------------------------------------------------------------------------

void TKontrolerVexo_v8::Process() {
  TKontrolerVexo_v7::Process();
  if (!model8_) return;
  TAVirtualVexoScalarParam* ignition = Scalar(kParIgnitionOn);
  // Only the tick on which the ignition value has changed to 1 asks for the read, and a request
  // still waiting in the queue is not doubled.
  if (ignition && ignition->IsChanged() && ignition->GetFirstValue() == 1.0) {
    model8_->GetPacket7(Gen7Packet::kReadLevelSensor)->SendIfNotQueued();
  }
  KeepEmptyingPressureAboveWorkingPressure();
}

// Runs only when the working pressure has changed. A working pressure of 1.2 gives 1.25 * 1.2 =
// 1.5, so the floor of 1.6 applies; 1.6 gives a minimum of 2.0. The factor takes over above 1.28.
void TKontrolerVexo_v8::KeepEmptyingPressureAboveWorkingPressure() {
  TAVirtualVexoScalarParam* working = Scalar(vexo::logic2::kParWorkingPressure);
  auto* emptying = dynamic_cast<vexo::LimitedScalarKind*>(FindParam(vexo::gen7::kParReducerEmptyingPressure));
  if (!working || !working->IsChanged() || !emptying) return;
  const double minimum = std::max(kEmptyingPressureFloor, kEmptyingPressureFactor * working->GetFirstValue());
  emptying->SetMinMax(minimum, kEmptyingPressureMax);
  // The present value again, clamped to the new limits and written.
  emptying->SetFirstValue(emptying->GetFirstValue());
}

void TKontrolerVexo_v8::OnLevelSensorReadSent() {
  LevelSensorReadStartEvent.Fire();
}

void TKontrolerVexo_v8::OnLevelSensorReadEnded() {
  LevelSensorReadEndEvent.Fire();
}

void TKontrolerVexo_v8::OnLevelSensorFastReadSet() {
  if (model8_) model8_->GetPacket7(Gen7Packet::kReadLevelSensor)->Send();
}

void TKontrolerVexo_v8::OnGasLevelSensorChanged() {
  TKontrolerVexo_v7::OnGasLevelSensorChanged();
  ApplyLedThresholds(kGen8LedThresholds);
}

// ---- Availability, presets, defaults ---------------------------------------------------

void TKontrolerVexo_v8::UpdateTypeTexts() {
  TKontrolerVexo_v7::UpdateTypeTexts();
  if (!model8_) return;
  const int firmware = FirmwareVersion();
  const std::uint8_t type = GetTypSterownika();
  // The cast gives null for a brand object of another class; the brand-dependent options below
  // then count as absent.
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v8*>(model8_->GetKontrolerMarki());
  const bool adaptation3D = brand && brand->HasAdaptacjaNDR4();

  for (int number : {kParOpenLoop, kParLambdaThreshold, kParWaitingForWarmUp}) SetAvailable(number, adaptation3D);

  if (kLambdaKindTypes.Contains(type)) {
    auto* codes = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(vexo::logic2::kParLambdaKind));
    auto* texts = dynamic_cast<TVirtualVexoParamWithString*>(codes);
    if (codes && texts) {
      std::vector<std::uint8_t> raws;
      std::vector<double> values;
      codes->GetCodeTable(raws, values);
      std::vector<double> textValues;
      std::vector<std::string> textTexts;
      texts->GetValueTexts(textValues, textTexts);
      for (const LambdaKind& kind : kLambdaKinds) {
        // Codes are looked up by raw byte and texts by value, each on its own, so calling this
        // method again adds no duplicates and a table that has only one of the two entries is
        // completed.
        if (std::find(raws.begin(), raws.end(), kind.raw) == raws.end()) codes->AddCode(kind.raw, kind.value);
        if (std::find(textValues.begin(), textValues.end(), kind.value) == textValues.end()) {
          texts->AddValueText(kind.key, kind.value);
        }
      }
    }
  }

  auto* control = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(vexo::logic2::kParInjectionControlKind));
  const bool hasControl = brand && brand->HasRodzajSterowaniaWtryskiem();
  SetAvailable(vexo::logic2::kParInjectionControlKind, hasControl);
  if (control) {
    // Rebuilt from empty instead of extended, because the set of codes can shrink as well as grow
    // when the brand changes.
    control->ClearCodes();
    if (hasControl) {
      for (const ControlKind& kind : kControlKinds) control->AddCode(kind.raw, kind.value);
      if (auto* texts = dynamic_cast<TVirtualVexoParamWithString*>(control)) {
        texts->ClearValueTexts();
        for (const ControlKind& kind : kControlKinds) texts->AddValueText(kind.key, kind.value);
      }
    } else {
      // The code table is not left empty: raw 0 still decodes, to sequential.
      control->AddCode(kControlKinds[0].raw, kControlKinds[0].value);
    }
  }

  if (firmware >= kFirmware85) {
    if (auto* intensity = dynamic_cast<TVXPar_template1ByteFunkcjaOdwroconaParam*>(
            FindParam(vexo::gen7::kParReducerEmptyingIntensity))) {
      intensity->SetMinMax(kEmptyingIntensityMin, kEmptyingIntensityMax);
      intensity->SetPrecision(kEmptyingIntensityStep);
    }
  }

  // An inactive parameter is not found by number: its controls hide.
  auto setActive = [this](int number, bool active) {
    if (TVirtualVexoInternalParam* param = FindParam(number)) param->SetActive(active);
  };
  // These thresholds must match those in ComposeGasInjectionTimeLimit. At 806 the limit and its
  // temperature are active and the engine speed is not, just as the packet then carries two data
  // bytes.
  setActive(kParGasInjectionTimeLimit, firmware >= kFirmware86);
  setActive(kParGasInjectionTimeLimitTemperature, firmware >= kFirmware86);
  setActive(kParGasInjectionTimeLimitRpm, firmware >= kFirmware87);
  if (firmware >= kFirmware89) {
    setActive(kParValveOffWhilePetrolSilent, adaptation3D);
    if (auto* valve = dynamic_cast<TVXPar_template1BitParam*>(FindParam(kParValveOffWhilePetrolSilent))) {
      valve->SetForcedValue(!adaptation3D, 0);
    }
  } else {
    setActive(kParValveOffWhilePetrolSilent, false);
  }
}

void TKontrolerVexo_v8::OnInjectorTypeChanged() {
  TKontrolerVexo_v7::OnInjectorTypeChanged();
  ApplyInjectorPresets(kGen8InjectorPresets);
}

// Raw 4, for example, is found in kDroppedTypes and becomes 27, whereas an unlisted code leaves
// the parameter untouched.
void TKontrolerVexo_v8::OnUnknownInjectorType() {
  auto* type = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(kParInjectorType));
  if (!type) return;
  const std::uint8_t raw = type->GetByteToSend(0);
  const auto dropped = std::find_if(std::begin(kDroppedTypes), std::end(kDroppedTypes),
                                    [raw](const DroppedType& row) { return row.code == raw; });
  if (dropped == std::end(kDroppedTypes)) return;
  // Shown as its replacement; nothing is written to the controller.
  type->ClearSendPending();
  // The replacement enters as a received byte, not as a newly set value, and DecodeRaw makes it
  // visible at once instead of at the next decode pass.
  type->PutReceivedByte(0, dropped->shown_as);
  type->DecodeRaw();
}

void TKontrolerVexo_v8::SetDefaults() {
  TKontrolerVexo_v7::SetDefaults();
  if (!main_queue_) return;
  // Resume has to follow on every path, so the steps in between skip missing parameters rather
  // than return.
  main_queue_->PauseCompleting();
  if (auto* limit = dynamic_cast<TVXPar_template1OffsetByteWithDisable*>(FindParam(kParGasInjectionTimeLimit))) {
    limit->SetFirstValue(kGasInjectionTimeLimitDefault);
    // Comes after the value so that the limit ends up disabled whatever setting the value did to
    // that state.
    limit->SetEnabled(false);
  }
  if (TAVirtualVexoScalarParam* temperature = Scalar(kParGasInjectionTimeLimitTemperature)) {
    temperature->SetFirstValue(kGasInjectionTimeLimitTemperatureDefault);
  }
  if (TAVirtualVexoScalarParam* rpm = Scalar(kParGasInjectionTimeLimitRpm)) {
    rpm->SetFirstValue(kGasInjectionTimeLimitRpmDefault);
  }
  main_queue_->Resume();
}

// ---- Settings send ----------------------------------------------------------------------

void TKontrolerVexo_v8::SendSettings() {
  TKontrolerVexo_v7::SendSettings();
  if (!model8_) return;
  // The petrol map no longer completes a loaded file: the reset and the
  // open-loop map follow it.
  model8_->GetPacket7(Gen7Packet::kWritePetrolMap)
      ->OnDone.RemoveEvent(static_cast<TKontrolerVexo_v7*>(this), &TKontrolerVexo_v7::OnSettingsSent);
  if (!IsConnected()) return;
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v8*>(model8_->GetKontrolerMarki());
  const bool adaptation3D = brand && brand->HasAdaptacjaNDR4();
  TVXTransmissionCombinedPacket_v2& reset = *model8_->GetPacket4(vexo::gen4::Packet::kClearAdaptation);
  TVXTransmissionCombinedPacket_v2& openLoop = *model8_->GetPacket8(Packet::kOpenLoopCorrectionMap);
  // Without NDR4 adaptation the open-loop map is not sent, so waiting for its completion would
  // leave the settings send pending forever.
  TVXTransmissionCombinedPacket_v2& last = adaptation3D ? openLoop : reset;
  // Subscribed before sending: a queue that completes the packet at once
  // must not leave the acknowledgement unheard.
  if (settings_send_pending_) last.OnDone.AddEvent(this, &TKontrolerVexo_v8::OnSettingsSent);
  reset.Send();
  if (adaptation3D) openLoop.Send();
}

void TKontrolerVexo_v8::OnSettingsSent() {
  if (model8_) {
    // Removed from both packets, because which of them was last depended on the brand at the time
    // of sending. A handler left behind would report settings written on a later, unrelated reset
    // or map write.
    model8_->GetPacket4(vexo::gen4::Packet::kClearAdaptation)
        ->OnDone.RemoveEvent(this, &TKontrolerVexo_v8::OnSettingsSent);
    model8_->GetPacket8(Packet::kOpenLoopCorrectionMap)->OnDone.RemoveEvent(this, &TKontrolerVexo_v8::OnSettingsSent);
  }
  // Cleared before the event fires, so listeners already find the send finished.
  settings_send_pending_ = false;
  EventSettingsWritten.Fire();
}

bool TKontrolerVexo_v8::HasKorekcjaOdCisnienia() {
  auto* brand = model8_ ? dynamic_cast<TKontrolerMarkiVexo_v8*>(model8_->GetKontrolerMarki()) : nullptr;
  return brand && brand->HasKorekcjaOdCisnienia();
}

// ---- Reads --------------------------------------------------------------------------------

void TKontrolerVexo_v8::ReadAdaptationTables() {
  if (!model8_) return;
  model8_->GetPacket8(Packet::kReadInjectorCharacteristics)->Send();
  TKontrolerVexo_v7::ReadAdaptationTables();
  TAVirtualVexoScalarParam* adaptation3D = Scalar(vexo::gen7::kParAdaptation3DOn);
  if (adaptation3D && adaptation3D->GetFirstValue() == 1.0) model8_->GetPacket7(Gen7Packet::kReadLockMap)->Send();
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v8*>(model8_->GetKontrolerMarki());
  if (brand && brand->HasAdaptacjaNDR4()) model8_->GetPacket8(Packet::kReadOpenLoopCorrectionMap)->Send();
  model8_->GetPacket8(Packet::kCommand121)->Send();
}

void TKontrolerVexo_v8::OnAdaptationTimer() {
  // Nothing goes out while a firmware transfer runs or a loaded settings
  // file is still being written.
  if (!model8_ || !IsConnected() || IsFirmwareUpdateBusy() || IsFirmwareUploadRunning() || IsSettingsSendPending())
    return;
  // With adaptation on and requests that return true, successive ticks ask for the correction map,
  // the pressures and the lock map, then start over. With it off, phase 0 falls through to the
  // pressures and phase 2 sends nothing.
  TAVirtualVexoScalarParam* adaptation3D = Scalar(vexo::gen7::kParAdaptation3DOn);
  const bool on = adaptation3D && adaptation3D->GetFirstValue() == 1.0;
  if (refresh_phase_ > 2) refresh_phase_ = 0;
  if (refresh_phase_ == 0) {
    // The phase moves on before the request is tried, so a request that returns false cannot hold
    // up the cycle: the next phase gets its turn within the same tick.
    refresh_phase_ = 1;
    if (on && RequestRpmCorrectionMap()) return;
  }
  if (refresh_phase_ == 1) {
    refresh_phase_ = 2;
    if (RequestAdaptationPressures()) return;
  }
  if (refresh_phase_ == 2) {
    refresh_phase_ = 3;
    if (on) model8_->GetPacket7(Gen7Packet::kReadLockMap)->Send();
  }
}

// ---- 3-D adaptation switched on -----------------------------------------------------------

void TKontrolerVexo_v8::OnAdaptacja3dSet() {
  TAVirtualVexoScalarParam* adaptation3D = Scalar(vexo::gen7::kParAdaptation3DOn);
  if (adaptation3D && adaptation3D->GetFirstValue() == 1.0) RequestOptionFlags();
}

// Ends in Adaptation3DOnEvent by one of two routes: directly before firmware 8.5, or from 8.5 on
// after the option flags have arrived and the petrol map is either valid or being erased.
void TKontrolerVexo_v8::RequestOptionFlags() {
  const int firmware = FirmwareVersion();
  TAVirtualVexoScalarParam* adaptation3D = Scalar(vexo::gen7::kParAdaptation3DOn);
  if (!model8_ || !IsConnected() || !adaptation3D || adaptation3D->GetFirstValue() != 1.0) return;
  if (firmware >= kFirmware85) {
    // The controller says first whether its petrol map can be learnt from.
    TVXTransmissionCombinedPacket_v2& flags = *model8_->GetPacket8(Packet::kReadOptionFlags);
    // Subscribed before sending, so an answer that completes at once is still heard.
    flags.OnDone.AddEvent(this, &TKontrolerVexo_v8::OnOptionFlagsRead);
    flags.Send();
    return;
  }
  Adaptation3DOnEvent.Fire();
}

void TKontrolerVexo_v8::OnOptionFlagsRead() {
  if (!model8_) return;
  // The subscription serves one answer only; if it stayed, any later read of the flags would raise
  // the question again.
  model8_->GetPacket8(Packet::kReadOptionFlags)->OnDone.RemoveEvent(this, &TKontrolerVexo_v8::OnOptionFlagsRead);
  if (DecodedValue(kParPetrolMapInvalid) != 1.0) {
    Adaptation3DOnEvent.Fire();
    return;
  }
  // Without a dialog box the answer counts as no, so the map is never erased without an explicit
  // yes.
  const bool erase = DialogBox && DialogBox->Show(TDialogBox::kQuestion, TranslateKey(kKeyErasePetrolMapQuestion),
                                                  vexo::message_box::kYesNo) == vexo::message_box::kIdYes;
  OnPetrolMapEraseAnswered(erase);
}

// Carries out the answer: yes sends the erase request and then announces the adaptation, while no
// sets the adaptation parameter back to 0 and fires no event. The model pointer must be set;
// OnOptionFlagsRead has tested it before calling.
void TKontrolerVexo_v8::OnPetrolMapEraseAnswered(bool erase) {
  if (erase) {
    model8_->GetPacket(Gen2Packet::kErasePetrolMap)->Send();
    Adaptation3DOnEvent.Fire();
    return;
  }
  // The adaptation cannot learn from an invalid map: it stays off.
  if (TAVirtualVexoScalarParam* adaptation3D = Scalar(vexo::gen7::kParAdaptation3DOn)) adaptation3D->SetFirstValue(0.0);
}

// ---- Queries ---------------------------------------------------------------------------------

bool TKontrolerVexo_v8::IsInjectorCharacteristicAvailable(std::int32_t index) {
  // Rejecting negative indexes here also keeps the division and remainder below from producing a
  // negative bit or a wrong parameter number.
  if (index < 0 || index >= kCharacteristicMasks * kCharacteristicsPerMask) return false;
  // The masks are consecutive parameters. Index 10 is in mask 10 / 8 = 1, bit 10 % 8 = 2, so the
  // parameter after the first mask is tested for its bit 2.
  return RawBit(kParFirstCharacteristicMask + index / kCharacteristicsPerMask, index % kCharacteristicsPerMask);
}
