/*
 * Adds the generation-7 rules, periodic reads and map writes to the generation-6 logic. Attach
 * casts the model and hooks its packets and parameters; while model7_ is null, the refresh cycle,
 * table reads and map writes do nothing. From then on Process polls the timer and reacts to
 * parameters that report a change, while packet events start table reads, clear maps and close a
 * settings send. UpdateTypeTexts walks one constant table to decide what is offered and how each
 * value is held. last_turbo_ and refresh_step_ carry state from one pass or tick to the next.
 */
#include "core/vexo/gen7/KontrolerVexo_v7.h"

#include <cmath>

#include "core/params/BitParams.h"
#include "core/params/DisableValueParams.h"
#include "core/params/ScalarKind.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/ControllerTypes.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/LogicTables.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::gen7;
using vexo::logic2::InjectorPreset;
using Gen2Packet = vexo::gen2::Packet;

namespace {

// What a controller must have for a generation-7 setting to be offered.
enum class Needs : std::uint8_t {
  kAssistantLedFirmware,  // firmware 7.5 or later
  kTypes,                 // a controller type of the row's set
  kObdAdapter,            // the brand's OBD adapter
  kObdAdapterOr3D,        // the OBD adapter or the 3-D adaptation
  kAdaptation3D,          // the brand's 3-D adaptation
};

// How a setting is held while offered and while not.
enum class Hold : std::uint8_t {
  // Availability alone is decided; the parameter's value and limits are left as they are.
  kNothing,
  // A switch forced to 0 while not offered, free while offered.
  kZeroWhileOff,
  // Limits (min, max) while offered and while not.
  kLimits,
  // The adaptation assistant's LED: always 0, written by its own request
  // only by the firmware that knows it.
  kAssistantLed,
};

// One row per setting. types is read for kTypes rows alone, and on_min and on_max for kLimits rows
// alone; other rows fill them with {} and 0.
struct Availability {
  int number;
  Needs needs;
  vexo::TypeSet types;
  Hold hold;
  double on_min, on_max;
};

constexpr vexo::TypeSet kCamshaftTypes = {2, 3, 4, 6, 7};
// The camshaft set without type 4: on a type 4 controller the camshaft settings are offered while
// the Wankel switch is forced to 0.
constexpr vexo::TypeSet kWankelTypes = {2, 3, 6, 7};
constexpr vexo::TypeSet kFailureModeTypes = {1, 2, 3, 4, 6, 7};
constexpr vexo::TypeSet kReducerTypes = {1, 2, 3, 4, 6, 7};

// In the order they are decided. A setting not offered has limits 0 to 0.
// clang-format off
constexpr Availability kAvailability[] = {
    {kParAdaptationAssistantLedOff,   Needs::kAssistantLedFirmware, {},                Hold::kAssistantLed, 0, 0},
    {kParCamshaftPulses,              Needs::kTypes,                kCamshaftTypes,    Hold::kZeroWhileOff, 0, 0},
    {kParCamshaftPulsesPerRevolution, Needs::kTypes,                kCamshaftTypes,    Hold::kNothing,      0, 0},
    {kParWankelEngine,                Needs::kTypes,                kWankelTypes,      Hold::kZeroWhileOff, 0, 0},
    {kParMaxFailureStarts,            Needs::kTypes,                kFailureModeTypes, Hold::kLimits,       1.0, 255.0},
    {kParFailureStarts,               Needs::kTypes,                kFailureModeTypes, Hold::kNothing,      0, 0},
    {kParReducerEmptyingPressure,     Needs::kTypes,                kReducerTypes,     Hold::kLimits,       1.6, 2.5},
    {kParReducerEmptyingIntensity,    Needs::kTypes,                kReducerTypes,     Hold::kNothing,      0, 0},
    {kParPetrolMap3D,                 Needs::kObdAdapterOr3D,       {},                Hold::kNothing,      0, 0},
    {kParGasMap3D,                    Needs::kObdAdapterOr3D,       {},                Hold::kNothing,      0, 0},
    {kParObdAdaptationRpm,            Needs::kObdAdapter,           {},                Hold::kNothing,      0, 0},
    {kParInverseObdCorrection,        Needs::kObdAdapter,           {},                Hold::kNothing,      0, 0},
    {kParObdAdaptationInOpenLoop,     Needs::kObdAdapter,           {},                Hold::kNothing,      0, 0},
    {kParNdr4ShortTermTrim,           Needs::kAdaptation3D,         {},                Hold::kNothing,      0, 0},
    {kParAdaptationLocks,             Needs::kAdaptation3D,         {},                Hold::kLimits,       0.0, 1.0},
    {kParAdaptation3DOn,              Needs::kAdaptation3D,         {},                Hold::kZeroWhileOff, 0, 0},
    {kParMinDeviationFor3D,           Needs::kAdaptation3D,         {},                Hold::kLimits,       0.0, 15.0},
};
// clang-format on

// The firmware from which the assistant's LED has its own request.
constexpr int kLedFirmwareMajor = 7;
constexpr int kLedFirmwareMinor = 5;

constexpr InjectorPreset kGen7InjectorPresets[] = {
    {21, 0.0, 4.8, 30.0, 2.0},  // REG-RAIL-SL (Fast REG)
    {22, 0.8, 3.8, 35.0, 1.0},  // HANA 2000 RED
};

// Equals the lower limit of this setting's row in kAvailability (1.6 to 2.5). A new default or new
// limits must keep the value inside that range.
constexpr double kReducerEmptyingPressureDefault = 1.6;
constexpr double kReducerEmptyingIntensityDefault = 0.1;

// The OBD adaptation switches on at an engine speed of whole hundreds.
constexpr double kObdAdaptationRpmMax = 2500.0;
constexpr double kRpmStep = 100.0;
// Just under half a step, so that a whole hundred stays put: 1300 + 49.99 = 1349.99 rounds to 13
// steps. With a full 50 it would be 13.5 steps, which goes to the even 14 and gives 1400.
constexpr double kRpmRoundUp = 49.99;

}  // namespace

TKontrolerVexo_v7::TKontrolerVexo_v7() {
  // The timer stays off until Attach has found a generation-7 model and assigned the tick handler.
  adaptation_timer_.SetEnabled(false);
  adaptation_timer_.SetInterval(kRefreshIntervalMs);
  adaptation_timer_.Poll();
}

// The model's events are not unsubscribed: the logic goes with its model.
TKontrolerVexo_v7::~TKontrolerVexo_v7() = default;

void TKontrolerVexo_v7::Attach(TVexo_v2* model, TInicjalizatorWersji* owner) {
  TKontrolerVexo_v6::Attach(model, owner);
  // A model of another generation gives null here. The generation-6 attach stands, but none of the
  // hooks below are made and the timer is not enabled.
  model7_ = dynamic_cast<TVexo_v7*>(model);
  if (!model7_) return;
  // Hooked to OnSent, not OnDone: the cells held here are cleared when the erase request goes out,
  // without waiting for an answer.
  model7_->GetPacket(Gen2Packet::kErasePetrolMap)->OnSent.AddEvent(this, &TKontrolerVexo_v7::OnPetrolMapErased);
  model7_->GetPacket(Gen2Packet::kEraseGasMap)->OnSent.AddEvent(this, &TKontrolerVexo_v7::OnGasMapErased);
  if (auto* turbo = dynamic_cast<TAVirtualVexoParamHandler*>(FindParam(kParTurbo))) {
    turbo->ValueSetEvent.AddEvent(this, &TKontrolerVexo_v7::OnTurboSet);
  }
  // Both transfers end in the same handler, so the separately read tables are fetched again after
  // either one. OnDone is used because the reads should follow the finished transfer.
  model7_->GetPacket(Gen2Packet::kMemoryImage)->OnDone.AddEvent(this, &TKontrolerVexo_v7::ReadAdaptationTables);
  model7_->GetPacket(Gen2Packet::kFactorySettings)->OnDone.AddEvent(this, &TKontrolerVexo_v7::ReadAdaptationTables);
  model7_->GetPacket7(Packet::kResetFailureStarts)->OnSent.AddEvent(this, &TKontrolerVexo_v7::OnFailureStartsReset);

  // The handler is assigned before the timer is enabled, so no tick can find it unset.
  adaptation_timer_.OnTimer = TNotifyEvent(this, &TKontrolerVexo_v7::OnAdaptationTick);
  adaptation_timer_.SetEnabled(true);

  if (auto* adaptation3D = dynamic_cast<TAVirtualVexoParamHandler*>(FindParam(kParAdaptation3DOn))) {
    adaptation3D->ValueSetEvent.AddEvent(this, &TKontrolerVexo_v7::OnAdaptacja3dSet);
  }
}

void TKontrolerVexo_v7::Process() {
  TKontrolerVexo_v6::Process();
  if (!model7_) return;
  adaptation_timer_.Poll();

  TAVirtualVexoScalarParam* turbo = Scalar(kParTurbo);
  // last_turbo_ moves here and not when the value is set. OnTurboSet relies on that: it compares
  // the new setting with the old one to decide whether the maps must be erased.
  if (turbo && turbo->IsChanged()) {
    last_turbo_ = turbo->GetFirstValue();
    SetMapAxes(last_turbo_);
  }
  // Runs before the 3-D switch is examined below, so a switch turned back to 0 here does not
  // request the correction map.
  KeepAdaptationsExclusive();
  KeepObdAdaptationRpmAboveGasRpm();

  // The 3-D adaptation just switched on learns from the controller's
  // correction map at once.
  TAVirtualVexoScalarParam* adaptation3D = Scalar(kParAdaptation3DOn);
  // Reacts to the pass in which the switch changed, not to the switch being on; later reads come
  // from the refresh cycle. That cycle sends the same packet, hence SendIfNotQueued.
  if (adaptation3D && adaptation3D->IsChanged() && adaptation3D->GetFirstValue() == 1.0 && IsConnected()) {
    model7_->GetPacket7(Packet::kReadRpmCorrectionMap)->SendIfNotQueued();
  }
}

void TKontrolerVexo_v7::KeepAdaptationsExclusive() {
  // The controller runs one adaptation at a time; the generation-4 one
  // stays.
  TAVirtualVexoScalarParam* adaptation3D = Scalar(kParAdaptation3DOn);
  TAVirtualVexoScalarParam* adaptation = Scalar(kParAdaptation);
  if (!adaptation3D || !adaptation) return;
  if (!adaptation3D->IsChanged() && !adaptation->IsChanged()) return;
  // The order of switching does not matter: even when the 3-D adaptation is the one just turned
  // on, it is the one that goes back to 0.
  if (adaptation3D->GetFirstValue() == 1.0 && adaptation->GetFirstValue() == 1.0) adaptation3D->SetFirstValue(0.0);
}

void TKontrolerVexo_v7::KeepObdAdaptationRpmAboveGasRpm() {
  TAVirtualVexoScalarParam* gasRpm = Scalar(kParGasRpmMin);
  auto* threshold = dynamic_cast<vexo::LimitedScalarKind*>(FindParam(kParObdAdaptationRpm));
  if (!gasRpm || !gasRpm->IsChanged() || !threshold) return;
  // Up to the next whole hundred: 1150 and 1200 give 1200, 1201 gives 1300
  // (halves go to the even hundred).
  const double bound = std::nearbyint((gasRpm->GetFirstValue() + kRpmRoundUp) / kRpmStep) * kRpmStep;
  threshold->SetMinMax(bound, kObdAdaptationRpmMax);
  // The threshold is raised but not lowered. With the gas speed at 1201 the bound is 1300: a
  // threshold of 1200 becomes 1300, while 1800 stays.
  if (threshold->GetFirstValue() < bound) threshold->SetFirstValue(bound);
}

// ---- Refresh cycle -----------------------------------------------------------

void TKontrolerVexo_v7::OnAdaptationTick(void*) {
  OnAdaptationTimer();
}

// Takes one step per tick. With the 3-D adaptation on, the first tick sets step 1 and reads the
// correction map, the second sets step 2 and reads the pressures, and the third wraps to 0 and
// starts again, so each is read every 10 s. With it off, step 0 falls through to the pressures in
// the same tick, so they are read every 5 s. A tick turned away by the first check leaves the step
// where it was.
void TKontrolerVexo_v7::OnAdaptationTimer() {
  // Nothing goes out while a firmware transfer runs or a loaded settings
  // file is still being written.
  if (!IsConnected() || IsFirmwareUpdateBusy() || IsFirmwareUploadRunning() || IsSettingsSendPending()) return;
  if (refresh_step_ > 1) refresh_step_ = 0;
  if (refresh_step_ == 0) {
    refresh_step_ = 1;
    TAVirtualVexoScalarParam* adaptation3D = Scalar(kParAdaptation3DOn);
    // The early return keeps it to one request per tick. If the read could not be sent, the tick
    // goes on to the pressures instead of being lost.
    if (adaptation3D && adaptation3D->GetFirstValue() == 1.0 && RequestRpmCorrectionMap()) return;
  }
  if (refresh_step_ == 1) {
    refresh_step_ = 2;
    RequestAdaptationPressures();
  }
}

bool TKontrolerVexo_v7::RequestRpmCorrectionMap() {
  if (!model7_ || !IsConnected()) return false;
  model7_->GetPacket7(Packet::kReadRpmCorrectionMap)->Send();
  return true;
}

bool TKontrolerVexo_v7::RequestAdaptationPressures() {
  // Repeats the timer's firmware checks because this method is public and can be called outside
  // the refresh cycle.
  if (!model7_ || !IsConnected() || IsFirmwareUpdateBusy() || IsFirmwareUploadRunning()) return false;
  model7_->GetPacket7(Packet::kReadAdaptationPressures)->Send();
  return true;
}

void TKontrolerVexo_v7::ReadAdaptationTables() {
  if (!model7_) return;
  // Four separate requests, sent in this order without waiting for one to finish before the next.
  for (const Packet read :
       {Packet::kReadFailureStarts, Packet::kReadGasMap, Packet::kReadPetrolMap, Packet::kReadAdaptationPressures}) {
    model7_->GetPacket7(read)->Send();
  }
}

// ---- Events --------------------------------------------------------------------

void TKontrolerVexo_v7::OnFailureStartsReset() {
  // The displayed counter drops to 0 as the request goes out; no fresh read of the counter is made
  // here.
  if (TAVirtualVexoScalarParam* starts = Scalar(kParFailureStarts)) starts->SetFirstValue(0.0);
}

void TKontrolerVexo_v7::OnAdaptacja3dSet() {
  TAVirtualVexoScalarParam* adaptation3D = Scalar(kParAdaptation3DOn);
  // The hook runs for switching off as well, so the value is tested and the event fires for 1
  // alone.
  if (adaptation3D && adaptation3D->GetFirstValue() == 1.0) Adaptation3DOnEvent.Fire();
}

// ---- Availability, presets, defaults ---------------------------------------------

void TKontrolerVexo_v7::UpdateTypeTexts() {
  TKontrolerVexo_v6::UpdateTypeTexts();
  if (!model7_) return;
  const int major = static_cast<int>(std::trunc(DecodedValue(vexo::logic2::kParFirmwareMajor)));
  const int minor = static_cast<int>(std::trunc(DecodedValue(vexo::logic2::kParFirmwareMinor)));
  const std::uint8_t type = GetTypSterownika();
  // A brand without the generation-7 interface gives null, which counts as having neither the OBD
  // adapter nor the 3-D adaptation.
  auto* brand = dynamic_cast<TKontrolerMarkiVexo_v7*>(model7_->GetKontrolerMarki());
  const bool obd = brand && brand->HasAdapterOBD();
  const bool adaptation3D = brand && brand->HasAdaptacjaNDR4();

  for (const Availability& row : kAvailability) {
    bool offered = false;
    switch (row.needs) {
      case Needs::kAssistantLedFirmware:
        offered = major > kLedFirmwareMajor || (major == kLedFirmwareMajor && minor >= kLedFirmwareMinor);
        break;
      case Needs::kTypes:
        offered = row.types.Contains(type);
        break;
      case Needs::kObdAdapter:
        offered = obd;
        break;
      case Needs::kObdAdapterOr3D:
        offered = obd || adaptation3D;
        break;
      case Needs::kAdaptation3D:
        offered = adaptation3D;
        break;
    }
    SetAvailable(row.number, offered);
    // May be null. The casts below then give null too, so a row without its parameter has its
    // availability set and nothing more.
    TVirtualVexoInternalParam* param = FindParam(row.number);
    switch (row.hold) {
      case Hold::kNothing:
        break;
      case Hold::kZeroWhileOff:
        // The first argument turns the forcing on or off: an offered switch is released, one that
        // is not offered is pinned to 0.
        if (auto* bit = dynamic_cast<TVXPar_template1BitParam*>(param)) bit->SetForcedValue(!offered, 0);
        break;
      case Hold::kLimits:
        if (auto* kind = dynamic_cast<vexo::LimitedScalarKind*>(param)) {
          kind->SetMinMax(offered ? row.on_min : 0.0, offered ? row.on_max : 0.0);
        }
        break;
      case Hold::kAssistantLed:
        if (auto* hard = dynamic_cast<TVirtualVexoHardParameter*>(param)) {
          // Without an owner packet on older firmware, a change of this parameter has no request
          // of its own to go out with.
          hard->SetOwnerPacket(offered ? model7_->GetPacket7(Packet::kAdaptationLedOff) : nullptr);
        }
        if (auto* bit = dynamic_cast<TVXPar_template1BitParam*>(param)) bit->SetForcedValue(true, 0);
        break;
    }
  }
}

void TKontrolerVexo_v7::OnInjectorTypeChanged() {
  // The generation-6 handling comes first, so the two presets of this generation are applied on
  // top of its result.
  TKontrolerVexo_v6::OnInjectorTypeChanged();
  ApplyInjectorPresets(kGen7InjectorPresets);
}

void TKontrolerVexo_v7::SetDefaults() {
  TKontrolerVexo_v6::SetDefaults();
  if (!main_queue_) return;
  // Paired with Resume at the end. An early return added between the two would leave the queue
  // paused.
  main_queue_->PauseCompleting();
  if (TAVirtualVexoScalarParam* locks = Scalar(kParAdaptationLocks)) {
    for (unsigned i = 0; i < locks->GetValueCount(); ++i) locks->SetValue(i, 0.0);
  }
  if (auto* pressure = dynamic_cast<TVXPar_template1OffsetByteWithDisable*>(FindParam(kParReducerEmptyingPressure))) {
    pressure->SetFirstValue(kReducerEmptyingPressureDefault);
    // The default pressure is stored first and the setting then disabled, so 1.6 is the value
    // written before it is turned off.
    pressure->SetEnabled(false);
  }
  if (TAVirtualVexoScalarParam* intensity = Scalar(kParReducerEmptyingIntensity)) {
    intensity->SetFirstValue(kReducerEmptyingIntensityDefault);
  }
  if (TAVirtualVexoScalarParam* adaptation3D = Scalar(kParAdaptation3DOn)) adaptation3D->SetFirstValue(0.0);
  if (auto* starts = dynamic_cast<TVXPar_template1OffsetByteWithDisable*>(FindParam(kParMaxFailureStarts))) {
    // Only the enable state is reset; the number of starts itself is not given a default here.
    starts->SetEnabled(false);
  }
  main_queue_->Resume();
}

// ---- Settings send -----------------------------------------------------------------

void TKontrolerVexo_v7::SendSettings() {
  TKontrolerVexo_v6::SendSettings();
  if (!model_ || !model7_) return;
  // The settings block alone no longer completes a loaded file: the maps
  // follow it.
  model_->GetPacket(Gen2Packet::kSettingsBlock)
      ->OnDone.RemoveEvent(static_cast<TKontrolerVexo_v2*>(this), &TKontrolerVexo_v2::OnSettingsSent);
  if (!IsConnected()) return;
  // The gas map goes first because the petrol map's completion marks the end of the whole send.
  // Swapping them would report the file as written with the gas map still to come.
  model7_->GetPacket7(Packet::kWriteGasMap)->Send();
  TVXTransmissionCombinedPacket_v2& petrol = *model7_->GetPacket7(Packet::kWritePetrolMap);
  // Subscribed before sending: a queue that completes the packet at once
  // must not leave the acknowledgement unheard.
  if (settings_send_pending_) petrol.OnDone.AddEvent(this, &TKontrolerVexo_v7::OnSettingsSent);
  petrol.Send();
}

void TKontrolerVexo_v7::OnSettingsSent() {
  // Unsubscribes itself, so the handler serves one send. Left in place, a later write of the
  // petrol map would announce a finished settings file again.
  if (model7_)
    model7_->GetPacket7(Packet::kWritePetrolMap)->OnDone.RemoveEvent(this, &TKontrolerVexo_v7::OnSettingsSent);
  // Cleared before the event fires, so that listeners already find the send finished.
  settings_send_pending_ = false;
  EventSettingsWritten.Fire();
}

// ---- Queries -------------------------------------------------------------------------

bool TKontrolerVexo_v7::IsAutoAdaptacjaOn() {
  TAVirtualVexoScalarParam* adaptation = Scalar(kParAdaptation);
  TAVirtualVexoScalarParam* adaptation3D = Scalar(kParAdaptation3DOn);
  // Any value other than 0 counts as on, and a missing parameter counts as off.
  return (adaptation && adaptation->GetFirstValue() != 0.0) || (adaptation3D && adaptation3D->GetFirstValue() != 0.0);
}

// Tells of a change, not of a state: switching an adaptation off also gives true.
bool TKontrolerVexo_v7::HasAutoAdaptacja() {
  TAVirtualVexoScalarParam* adaptation = Scalar(kParAdaptation);
  TAVirtualVexoScalarParam* adaptation3D = Scalar(kParAdaptation3DOn);
  return (adaptation && adaptation->IsChanged()) || (adaptation3D && adaptation3D->IsChanged());
}

void TKontrolerVexo_v7::ClearKorekcjaOdObrotow() {
  // The generation-6 part clears the correction map; the locks belong to this generation and are
  // cleared after it, one value at a time.
  TKontrolerVexo_v6::ClearKorekcjaOdObrotow();
  if (TAVirtualVexoScalarParam* locks = Scalar(kParAdaptationLocks)) {
    for (unsigned i = 0; i < locks->GetValueCount(); ++i) locks->SetValue(i, 0.0);
  }
}
