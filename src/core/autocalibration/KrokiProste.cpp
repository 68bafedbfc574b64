/*
 * Carries out the simple steps of a calibration program. Most follow one pattern: Start runs the
 * base Start, binds further parameters and sets texts, valve or timer, and Process runs the base
 * checks before it decides whether the step is done. Starting calibration differs in that its
 * normal end comes from a packet's event, and the abort step in that it leaves the base Start and
 * the checks out.
 */
#include "core/autocalibration/KrokiProste.h"

#include <cmath>

#include "core/autocalibration/CalibrationDialogs.h"
#include "core/autocalibration/CalibrationKeys.h"
#include "core/autocalibration/CalibrationLabel.h"
#include "core/autocalibration/CalibrationParams.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

using namespace vexo::calibration_params;
namespace keys = vexo::calibration_keys;

namespace {

using vexo::gen2::Packet;

TVXTransmissionCombinedPacket_v2* PacketOf(TVexo_v2* model, Packet packet) {
  return model ? model->GetPacket(packet) : nullptr;
}

}  // namespace

// ---- start -------------------------------------------------------------------

TIKStartKalibracji::~TIKStartKalibracji() {
  // A step deleted before its Stop would otherwise leave the packet holding a closure to a dead
  // object.
  Unsubscribe();
}

void TIKStartKalibracji::Unsubscribe() {
  if (subscribed_packet_) {
    // Built from the same base pointer and method as the closure added in Start, so that the two
    // match. It is removed before the model is released, since the model owns the packet.
    subscribed_packet_->OnDone.RemoveEvent(TVexoClosure(static_cast<TInstrukcja*>(this), &TInstrukcja::SetDone));
  }
  subscribed_packet_ = nullptr;
  subscribed_model_.reset();
}

void TIKStartKalibracji::Start() {
  TInstrukcja_v2::Start();
  multiplier_ = Bind(kParMultiplier);
  start_rpm_ = Bind(kParRpm);
  start_ignition_ = Bind(kParIgnitionOn);
  TVXTransmissionCombinedPacket_v2* packet = PacketOf(vexo2_, Packet::kStartCalibration);
  // The list can be sent back to this step, and a second Start without this would add the closure
  // twice.
  Unsubscribe();
  if (packet) {
    // Subscribed before the packet is sent further down, so that its completion cannot be missed.
    packet->OnDone.AddEvent(TVexoClosure(static_cast<TInstrukcja*>(this), &TInstrukcja::SetDone));
    subscribed_packet_ = packet;
    subscribed_model_ = model_;
  }
  SetFirstColor(color_);
  SetSecondColor(color_);
  SetFirstCaption(Translate(keys::kKeyAutocalibration));
  SetSecondCaption(std::string());
  if (Value(start_rpm_) >= kMinRunningRpm && Value(start_ignition_) != 0.0) {
    SetLocally(multiplier_, kStartMultiplier);
    if (packet) packet->Send();
  } else {
    vexo::calibration_dialogs::ShowWarning(keys::kKeyEngineMustRun);
    Abort();
  }
}

void TIKStartKalibracji::Process() {
  // Only the checks run here; in the normal case the step is marked done by the packet's OnDone
  // event.
  TInstrukcja_v2::Process();
}

void TIKStartKalibracji::Stop() {
  Unsubscribe();
}

// ---- abort -------------------------------------------------------------------

void TIKPrzerwanieKalibracji::Start() {
  // The base Start is left out because it only binds what the checks read, and this step's Process
  // runs none.
  SetSecondColor(color_);
  first_text_ = Translate(keys::kKeyAutocalibration);
  second_text_ = std::string();
  SetFirstCaption(first_text_.GetText());
  SetSecondCaption(second_text_.GetText());
  gas_valve_ = Bind(kParGasValveOpen);
  if (gas_valve_) gas_valve_->SetFirstValue(0.0);
  if (TVXTransmissionCombinedPacket_v2* packet = PacketOf(vexo2_, Packet::kAbortCalibration)) packet->Send();
}

// ---- reducer temperature -------------------------------------------------------

void TIKOczekiwanieNaTempReduktora::Start() {
  TInstrukcja_v2::Start();
  reducer_temperature_ = Bind(kParReducerTemperature);
  first_text_.SetText(Translate(keys::kKeyWaitingForReducer));
  second_text_.SetText(Translate(keys::kKeyReducerTemperature));
  if (Value(reducer_temperature_) < kWarmCelsius) SetSecondColor(vexo::calibration_colors::kRed);
  counter_.SetInterval(kSteadySeconds);
}

void TIKOczekiwanieNaTempReduktora::Process() {
  TInstrukcja_v2::Process();
  const double temperature = Value(reducer_temperature_);
  SetFirstCaption(first_text_.ReplaceInt("%s", kWarmCelsius));
  SetSecondCaption(second_text_.ReplaceFloat("%s", temperature));
  // A missing parameter reads as 0, so the step keeps waiting instead of taking the reducer for
  // warm.
  if (temperature >= kWarmCelsius) {
    // Runs on every warm pass until the time is up, so it relies on Start not restarting a running
    // counter. After the time-out the counter is left alone for the test at the end.
    if (!counter_.IsTimeOut()) counter_.Start();
    SetSecondColor(vexo::calibration_colors::kYellow);
  } else {
    // A single reading below 50 ends the count: after 1.5 s at 51 and one pass at 49, the full 2 s
    // are needed again.
    counter_.Stop();
    SetSecondColor(vexo::calibration_colors::kRed);
  }
  if (counter_.IsTimeOut()) SetDone();
}

// ---- wait --------------------------------------------------------------------

void TIKPoczekaj::Start() {
  TInstrukcja_v2::Start();
  counter_.SetInterval(seconds_);
  counter_.Start();
}

void TIKPoczekaj::Process() {
  TInstrukcja_v2::Process();
  if (counter_.IsTimeOut()) SetDone();
}

// ---- two texts -----------------------------------------------------------------

void TIKUstawInfoOrazStatus::Start() {
  TInstrukcja_v2::Start();
  SetFirstCaption(Translate(first_key_));
  SetSecondCaption(Translate(second_key_));
  SetFirstColor(first_color_);
  SetSecondColor(second_color_);
}

void TIKUstawInfoOrazStatus::Process() {
  TInstrukcja_v2::Process();
  SetDone();
}

// ---- fuel switch ---------------------------------------------------------------

void TIKPrzelacz::Start() {
  TInstrukcja_v2::Start();
  gas_valve_ = Bind(kParGasValveOpen);
  // Without the valve parameter nothing is switched, yet the step still completes on its first
  // Process pass.
  if (!gas_valve_) return;
  if (target_ == kGas) gas_valve_->SetFirstValue(1.0);
  if (target_ == kPetrol) gas_valve_->SetFirstValue(0.0);
}

void TIKPrzelacz::Process() {
  TInstrukcja_v2::Process();
  // Does not wait for the valve to follow; a program that needs time after the switch has to add a
  // waiting step.
  SetDone();
}
