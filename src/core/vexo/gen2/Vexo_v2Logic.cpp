// The generation-2 model's calls into its controller logic and its brand
// capability object.
#include "core/vexo/gen2/Vexo_v2.h"

#include <array>
#include <cstdint>

#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"

// Whoever calls this owns the result; Initialize stores it in kontroler_ only while that is empty,
// so the override of the most derived model decides which logic class runs.
TKontrolerVexo_v2* TVexo_v2::CreateKontroler() {
  return new TKontrolerVexo_v2();
}

TKontrolerMarkiVexo_v2* TVexo_v2::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v2();
}

// The delete stands in this file because the complete logic class is included here, so its
// destructor is known.
void TVexo_v2::LogicDeleter::operator()(TKontrolerVexo_v2* logic) const {
  delete logic;
}

void TVexo_v2::LogicDeleter::operator()(TKontrolerMarkiVexo_v2* brand) const {
  delete brand;
}

// Runs after Initialize has created both objects and before the default identity is chosen.
void TVexo_v2::LogicAttach(TInicjalizatorWersji* owner) {
  if (kontroler_) kontroler_->Attach(this, owner);
  if (marka_) marka_->SetVirtualVexo(this);
}

// Without a brand object no type is supported, and ApplyDefaultIdentity then falls through to an
// identity of four zeros.
bool TVexo_v2::BrandSupportsType(int type) {
  return marka_ && marka_->IsTypeSupported(static_cast<std::int8_t>(type));
}

// The logic receives a bare pointer, so the order of the four codes is the contract: a brand
// supporting type 3 gives {3, 0, 0, 4} by default.
void TVexo_v2::LogicApplyIdentity(int modelCode, int typeCode, int boardVersion, int cylinderVariant) {
  if (!kontroler_) return;
  const std::array<std::int32_t, 4> identity = {modelCode, typeCode, boardVersion, cylinderVariant};
  kontroler_->ApplyIdentity(identity.data());
}

void TVexo_v2::LogicProcess() {
  if (kontroler_) kontroler_->Process();
  if (marka_) marka_->Process();
}

void TVexo_v2::LogicCloseChannel() {
  if (kontroler_) kontroler_->CloseChannel();
}

bool TVexo_v2::LogicIsUpdateMode() {
  return kontroler_ && kontroler_->IsUpdateMode();
}

bool TVexo_v2::LogicIsCycleComplete() {
  return kontroler_ && kontroler_->IsCycleComplete();
}

void TVexo_v2::LogicSendSettings() {
  if (kontroler_) kontroler_->SendSettings();
}

void TVexo_v2::CheckConnectionCode() {
  if (kontroler_) kontroler_->CheckConnectionCode();
}

bool TVexo_v2::IsFirmwareUploadRunning() {
  return kontroler_ && kontroler_->IsFirmwareUploadRunning();
}

std::string TVexo_v2::GetModelName() {
  return kontroler_ ? kontroler_->GetModelName() : std::string();
}
