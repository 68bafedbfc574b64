// The controller type code, the identity of an unconnected model and the
// version text.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <array>

#include "core/foundation/DateTime.h"
#include "core/foundation/FormatFloat.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/ControllerTypes.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/Vexo_v2.h"

using namespace vexo::logic2;

namespace {

// Fields of an identity record.
constexpr int kIdentityModel = 0;
constexpr int kIdentityType = 1;
constexpr int kIdentityBoard = 2;
constexpr int kIdentityCylinderVariant = 3;
// ApplyIdentity indexes a record up to this length through a bare pointer, so the array behind it
// must hold at least four entries in the order given here.
constexpr int kIdentityFields = 4;

// The status bar's label of the firmware version.
constexpr const char* kVersionKey = "710";
// Shown for a firmware build date that does not exist.
constexpr int kFallbackBuildYear = 1990;

}  // namespace

// The type is worked out afresh on each call: the three parameters are decoded, copied into a
// record and passed to TypeFromIdentity, the same path ApplyIdentity uses for a record from
// outside.
std::uint8_t TKontrolerVexo_v2::GetTypSterownika() {
  // The flag set by SetBootloaderType wins over the parameters, which are not even decoded in that
  // case.
  if (bootloader_type_) return vexo::kTypeBootloader;
  // Every generation-2 controller reports its bootloader's identification;
  // the firmware's may be missing.
  DecodeNow(kParBootloaderBoard);
  DecodeNow(kParBootloaderModel);
  DecodeNow(kParCylinderVariant);
  auto value = [this](int number) {
    TAVirtualVexoScalarParam* param = Scalar(number);
    // A parameter the model does not have counts as 0, and a fraction is cut off, since the lookup
    // works on whole numbers.
    return param ? static_cast<std::int32_t>(param->GetFirstValue()) : 0;
  };
  std::array<std::int32_t, kIdentityFields> identity{};
  identity[kIdentityModel] = value(kParBootloaderModel);
  // TypeFromIdentity looks only at the model and the board, so the type field needs no decoded
  // value.
  identity[kIdentityType] = 0;
  identity[kIdentityBoard] = value(kParBootloaderBoard);
  identity[kIdentityCylinderVariant] = value(kParCylinderVariant);
  return TypeFromIdentity(identity.data());
}

std::uint8_t TKontrolerVexo_v2::TypeFromIdentity(const std::int32_t* identity) {
  if (!identity) return vexo::kTypeNotRecognised;
  return vexo::TypeOfModel(identity[kIdentityModel], identity[kIdentityBoard]);
}

// Gives a model without a connection the identity of a chosen controller. A null record, a missing
// model or a live connection leaves everything as it was, so values read from a real controller
// are not overwritten.
void TKontrolerVexo_v2::ApplyIdentity(const std::int32_t* identity) {
  if (!identity || !model_ || IsConnected()) return;
  TKontrolerMarkiVexo_v2* brand = model_->GetKontrolerMarki();
  const std::uint8_t type = TypeFromIdentity(identity);
  // The brand is asked before the first write: an unsupported type leaves the parameters untouched
  // and fires no event.
  if (!brand || !brand->IsTypeSupported(static_cast<std::int8_t>(type))) return;
  struct Field {
    int number;
    int field;
  };
  // One record fills both sets of parameters. GetTypSterownika reads the bootloader's model and
  // board and GetVersionText the firmware's, so filling only one set would let type and version
  // text disagree.
  static constexpr Field kFields[] = {
      {kParFirmwareModel, kIdentityModel},
      {kParBootloaderModel, kIdentityModel},
      {kParFirmwareType, kIdentityType},
      {kParBootloaderType, kIdentityType},
      {kParFirmwareBoard, kIdentityBoard},
      {kParBootloaderBoard, kIdentityBoard},
      {kParCylinderVariant, kIdentityCylinderVariant},
  };
  for (const Field& f : kFields) {
    if (TAVirtualVexoScalarParam* param = Scalar(f.number)) param->SetFirstValue(identity[f.field]);
  }
  // Fired once after the whole record is in place, so a listener does not see a half-written
  // identity.
  OnVersionChanged();
}

void TKontrolerVexo_v2::SetBootloaderType() {
  // A connected controller keeps the type its parameters give.
  if (IsConnected()) return;
  bootloader_type_ = true;
  OnVersionChanged();
}

void TKontrolerVexo_v2::OnVersionChanged() {
  EventVersionChanged.Fire();
}

std::string TKontrolerVexo_v2::GetModelName() {
  TKontrolerMarkiVexo_v2* brand = model_ ? model_->GetKontrolerMarki() : nullptr;
  return brand ? brand->GetModelName(GetTypSterownika()) : std::string();
}

bool TKontrolerVexo_v2::IsTypeWithExtendedFeatures() {
  const std::uint8_t type = GetTypSterownika();
  return type == vexo::kTypeVexo725PlusEarly || type == vexo::kTypeVexo725Plus || type == vexo::kTypeVexo725Premium;
}

std::string TKontrolerVexo_v2::GetVersionText() {
  static constexpr int kDecoded[] = {kParFirmwareModel, kParFirmwareType,  kParFirmwareBoard, kParBuildYear,
                                     kParBuildMonth,    kParBuildDay,      kParBuildHour,     kParBuildMinute,
                                     kParBuildSecond,   kParFirmwareMajor, kParFirmwareMinor};
  for (int number : kDecoded) DecodeNow(number);
  auto value = [this](int number) {
    TAVirtualVexoScalarParam* param = Scalar(number);
    return param ? param->GetFirstValue() : 0.0;
  };
  // A build year of 0 or less means that no firmware version has been read; the label then stands
  // alone, and the date is not encoded.
  if (value(kParBuildYear) <= 0) return TranslateKey(kVersionKey);

  double buildTime = 0.0;
  try {
    buildTime =
        vexo::EncodeDateTime(static_cast<int>(value(kParBuildYear)), static_cast<int>(value(kParBuildMonth)),
                             static_cast<int>(value(kParBuildDay)), static_cast<int>(value(kParBuildHour)),
                             static_cast<int>(value(kParBuildMinute)), static_cast<int>(value(kParBuildSecond)), 0);
  } catch (const EConvertError& e) {
    // The status bar asks on every refresh; the installer hears of a bad
    // build date once per model.
    ReportConversionError(e.what(), version_date_error_reported_);
    // With 1 January 1990 in place of the bad date, the rest of the version text can still be
    // shown.
    buildTime = vexo::EncodeDate(kFallbackBuildYear, 1, 1);
  }
  auto number = [&](int param) { return vexo::FormatFloat(value(param), "0"); };
  // Firmware 3.2 on model 5, type 0, board 1 reads as name, label, "3.2", then "5.0.1", then the
  // build date.
  return GetDisplayName() + "   " + TranslateKey(kVersionKey) + " " + number(kParFirmwareMajor) + "." +
         number(kParFirmwareMinor) + "  " + number(kParFirmwareModel) + "." + number(kParFirmwareType) + "." +
         number(kParFirmwareBoard) + "    " + vexo::DateTimeToStr(buildTime);
}
