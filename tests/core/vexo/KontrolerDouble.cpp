// The model's calls into its controller logic, served by the test doubles.
#include "KontrolerDouble.h"

#include "core/vexo/Vexo_v2.h"

// These are TVexo_v2's own member functions, so a program may link either these definitions or
// others, not both.
TKontrolerVexo_v2* TVexo_v2::CreateKontroler() {
  return new TKontrolerVexo_v2();
}

TKontrolerMarkiVexo_v2* TVexo_v2::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v2();
}

// Deleting needs the complete class, which KontrolerDouble.h provides here.
void TVexo_v2::LogicDeleter::operator()(TKontrolerVexo_v2* logic) const {
  delete logic;
}

void TVexo_v2::LogicDeleter::operator()(TKontrolerMarkiVexo_v2* brand) const {
  delete brand;
}

// Logic and brand may each be absent, so both are checked on their own. Only the logic counts the
// calls and keeps the owner.
void TVexo_v2::LogicAttach(TInicjalizatorWersji* owner) {
  if (kontroler_) {
    kontroler_->model = this;
    kontroler_->owner = owner;
    ++kontroler_->attach_calls;
  }
  if (marka_) marka_->model = this;
}

bool TVexo_v2::BrandSupportsType(int type) {
  // Without a brand object no type is supported.
  return marka_ && marka_->supported_types.contains(type);
}

void TVexo_v2::LogicApplyIdentity(int modelCode, int typeCode, int boardVersion, int cylinderVariant) {
  // Appended, not overwritten, so a test can check the number and order of the identities.
  if (kontroler_) kontroler_->identities.push_back({modelCode, typeCode, boardVersion, cylinderVariant});
}

void TVexo_v2::LogicProcess() {
  if (kontroler_) ++kontroler_->process_calls;
  if (marka_) ++marka_->process_calls;
}

void TVexo_v2::LogicCloseChannel() {
  if (kontroler_) ++kontroler_->close_channel_calls;
}

bool TVexo_v2::LogicIsUpdateMode() {
  return kontroler_ && kontroler_->update_mode;
}

bool TVexo_v2::LogicIsCycleComplete() {
  return kontroler_ && kontroler_->cycle_complete;
}

void TVexo_v2::LogicSendSettings() {
  if (kontroler_) ++kontroler_->send_settings_calls;
}

void TVexo_v2::CheckConnectionCode() {
  if (kontroler_) ++kontroler_->check_connection_code_calls;
}

bool TVexo_v2::IsFirmwareUploadRunning() {
  return kontroler_ && kontroler_->upload_running;
}

std::string TVexo_v2::GetModelName() {
  // Without logic the name is empty, not the double's default.
  return kontroler_ ? kontroler_->model_name : std::string();
}
