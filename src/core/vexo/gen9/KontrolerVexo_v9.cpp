#include "core/vexo/gen9/KontrolerVexo_v9.h"

#include <vector>

#include "core/params/CustomByteParam.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/LogicTables.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen9/Tables.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using vexo::logic2::InjectorPreset;

namespace {

using vexo::logic2::kParInjectorType;
// The type a settings file's unknown injector type is shown as.
constexpr double kFallbackInjectorType = 27.0;
constexpr int kBitsPerMask = 8;

constexpr InjectorPreset kGen9InjectorPresets[] = {
    {31, 0.0, 2.5, 30.0, 1.0},  // MED GREEN
    {32, 0.0, 3.5, 35.0, 1.0},  // LOVATO KP
    {33, 0.0, 3.5, 35.0, 1.0},  // DYMCO
    {34, 0.0, 3.8, 35.0, 1.0},  // HANA 2000 BLACK
};

}  // namespace

TKontrolerVexo_v9::TKontrolerVexo_v9() = default;
TKontrolerVexo_v9::~TKontrolerVexo_v9() = default;

void TKontrolerVexo_v9::Attach(TVexo_v2* model, TInicjalizatorWersji* owner) {
  TKontrolerVexo_v8::Attach(model, owner);
  model9_ = dynamic_cast<TVexo_v9*>(model);
}

void TKontrolerVexo_v9::OnVersionChanged() {
  TKontrolerVexo_v8::OnVersionChanged();
  ApplyMaxInjectorIndex();
}

void TKontrolerVexo_v9::OnRecognised() {
  if (recognised_step_done_) return;
  TKontrolerVexo_v8::OnRecognised();
  if (!model9_ || !IsConnected()) return;
  model9_->GetMaxInjectorIndexPacket()->Send();
  // The recognition ends once the queue has done everything in it, this
  // request with its answer (which trims the list) or its failure. Every
  // request ends with its answer or after its attempts; the wait is bounded
  // as well, by the longest exchange of the protocol.
  if (main_queue_)
    model9_->WaitWhileWorking(*main_queue_, *model9_->GetPacket(vexo::gen2::Packet::kMemoryImage), false);
}

void TKontrolerVexo_v9::OnInjectorTypeChanged() {
  TKontrolerVexo_v8::OnInjectorTypeChanged();
  ApplyInjectorPresets(kGen9InjectorPresets);
}

void TKontrolerVexo_v9::SetDefaults() {
  TKontrolerVexo_v8::SetDefaults();
  if (!main_queue_) return;
  main_queue_->PauseCompleting();
  if (TAVirtualVexoScalarParam* maxIndex = Scalar(vexo::gen9::kParMaxInjectorIndex)) maxIndex->SetFirstValue(0.0);
  main_queue_->Resume();
}

void TKontrolerVexo_v9::ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity) {
  TKontrolerVexo_v8::ReadSettingsBody(stream, family, identity);
  auto* types = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(kParInjectorType));
  if (!types) return;
  std::vector<std::uint8_t> codes;
  std::vector<double> values;
  types->GetCodeTable(codes, values);
  const std::uint8_t loaded = types->GetByteToSend(0);
  for (const std::uint8_t code : codes) {
    if (code == loaded) return;
  }
  // A code the list does not offer (dropped in generation 8, trimmed by the
  // controller, or never known): shown and written as type 27, when the list
  // still has it.
  types->SetFirstValue(kFallbackInjectorType);
}

bool TKontrolerVexo_v9::IsInjectorCharacteristicAvailable(std::int32_t index) {
  using namespace vexo::gen9;
  const int last = kFirstCharacteristic + kCharacteristicMasks * kBitsPerMask;
  if (index < kFirstCharacteristic || index >= last) return TKontrolerVexo_v8::IsInjectorCharacteristicAvailable(index);
  const int offset = index - kFirstCharacteristic;
  return RawBit(kParFirstCharacteristicMask + offset / kBitsPerMask, offset % kBitsPerMask);
}

void TKontrolerVexo_v9::ApplyMaxInjectorIndex() {
  TAVirtualVexoScalarParam* maxIndex = Scalar(vexo::gen9::kParMaxInjectorIndex);
  auto* types = dynamic_cast<TVXPar_template1ByteCustomParam*>(FindParam(kParInjectorType));
  if (!maxIndex || !types) return;
  const double highest = maxIndex->GetFirstValue();
  if (highest == 0.0) return;
  std::vector<std::uint8_t> codes;
  std::vector<double> values;
  types->GetCodeTable(codes, values);
  auto* texts = dynamic_cast<TVirtualVexoParamWithString*>(types);
  for (std::size_t i = 0; i < codes.size() && i < values.size(); ++i) {
    if (highest >= codes[i]) continue;
    types->RemoveValue(values[i]);
    if (texts) texts->RemoveValueText(values[i]);
  }
  if (auto* scalar = dynamic_cast<TVirtualVexoScalarParam*>(types)) scalar->RequestDecode();
}
