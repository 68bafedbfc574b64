// The screens' small queries and commands.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <algorithm>
#include <cstdio>

#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"

using namespace vexo::logic2;

namespace {

// Answers come from three places: fields that the work-time pass fills, parameters looked up by
// number, and the brand object reached through the model. Without a model or parameter, queries
// return an empty string or false and commands do nothing. Some capability queries are a fixed
// false here.
constexpr unsigned kSerialNumberBytes = 16;
// An erased byte ends the serial number.
constexpr double kSerialNumberEnd = 255.0;

}  // namespace

// Copies the split that UpdateWorkTime made of the petrol counter minus its value stored at the
// previous connection. It computes nothing, so the numbers stand still once that connection's pass
// is done.
void TKontrolerVexo_v2::GetWorkTimePetrol(std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds) {
  hours = petrol_hours_;
  minutes = petrol_minutes_;
  seconds = petrol_seconds_;
}

void TKontrolerVexo_v2::GetWorkTimeGas(std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds) {
  hours = gas_hours_;
  minutes = gas_minutes_;
  seconds = gas_seconds_;
}

// Decodes the parameter first, then joins its bytes as two-digit hex, so 18, 10, 255 gives "120A".
// A missing parameter gives an empty string.
std::string TKontrolerVexo_v2::GetSerialNumberText() {
  DecodeNow(kParSerialNumber);
  TAVirtualVexoScalarParam* serial = Scalar(kParSerialNumber);
  std::string text;
  if (!serial) return text;
  const unsigned count = std::min(kSerialNumberBytes, serial->GetValueCount());
  for (unsigned i = 0; i < count; ++i) {
    const double value = serial->GetValue(i);
    if (value == kSerialNumberEnd) break;
    char digits[4];
    // The mask keeps the value to two digits, which with the terminator fit the buffer.
    std::snprintf(digits, sizeof(digits), "%02X", static_cast<unsigned>(value) & 0xFFu);
    text += digits;
  }
  return text;
}

std::string TKontrolerVexo_v2::GetDisplayName() {
  TKontrolerMarkiVexo_v2* brand = model_ ? model_->GetKontrolerMarki() : nullptr;
  return brand ? brand->GetDisplayName() : std::string();
}

// Also steers loading of settings: on false, the file's rpm correction entries are skipped unless
// its controller type matches this one.
bool TKontrolerVexo_v2::HasKorekcjaOdObrotow() {
  TKontrolerMarkiVexo_v2* brand = model_ ? model_->GetKontrolerMarki() : nullptr;
  return brand && brand->HasKorekcjaOdObrotow();
}

bool TKontrolerVexo_v2::HasKorekcjaOdTemperatury() {
  TKontrolerMarkiVexo_v2* brand = model_ ? model_->GetKontrolerMarki() : nullptr;
  return brand && brand->HasKorekcjaOdTemperatury();
}

bool TKontrolerVexo_v2::HasKorekcjaOdCisnienia() {
  return false;
}

bool TKontrolerVexo_v2::HasPodgrzewaczWtrGazowych() {
  TKontrolerMarkiVexo_v2* brand = model_ ? model_->GetKontrolerMarki() : nullptr;
  return brand && brand->HasPodgrzewaczWtryskiwaczy();
}

bool TKontrolerVexo_v2::HasDaneOBD() {
  return false;
}

bool TKontrolerVexo_v2::IsAutoAdaptacjaOn() {
  return false;
}

bool TKontrolerVexo_v2::HasAutoAdaptacja() {
  return false;
}

void TKontrolerVexo_v2::ClearErrors() {
  if (!model_) return;
  // Zeroes the local flags before the packet goes out; flags the model lacks are passed over.
  for (int number : kErrorFlags) {
    if (TAVirtualVexoScalarParam* flag = Scalar(number)) flag->SetFirstValue(0);
  }
  // Clears the controller's error memory as well.
  model_->GetPacket(vexo::gen2::Packet::kClearErrors)->Send();
}

// Any non-zero value counts as open and becomes 0; only 0 becomes 1.
void TKontrolerVexo_v2::ToggleGasValve() {
  if (TAVirtualVexoScalarParam* valve = Scalar(kParGasValveOpen))
    valve->SetFirstValue(valve->GetFirstValue() == 0 ? 1 : 0);
}

void TKontrolerVexo_v2::ClearKorekcjaOdObrotow() {
  TAVirtualVexoScalarParam* map = Scalar(kParRpmCorrectionMap);
  if (!map) return;
  for (unsigned i = 0; i < map->GetValueCount(); ++i) map->SetValue(i, 0);
}
