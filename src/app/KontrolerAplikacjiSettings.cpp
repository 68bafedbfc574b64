// The application controller's settings-file front: loading a settings file
// into the current controller, saving its settings, and the factory reset.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/KontrolerAplikacji.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace {

// The settings file was made for another controller type (its name is the
// argument): told, or asked whether to load it anyway.
constexpr const char* kKeyOtherControllerType = "90_V3";
// The file is no settings file.
constexpr const char* kKeyNotASettingsFile = "90_V2";
// The file was not written whole: the controller may hold its factory
// settings; load it again once connected.
constexpr const char* kKeySettingsWriteCut = "90_V5";

}  // namespace

void TKontrolerAplikacji::LoadSettingsFile(std::string name) {
  // Held here: the model must outlive the load whatever the screens do.
  const boost::shared_ptr<TVexo_v2> model = current_model_;
  if (!model) return;
  TKontrolerVexo_v2* logic = model->GetKontroler();
  if (!logic) return;

  // A file far larger than any settings file is none: told so as any other
  // file that is no settings file, before it is read into memory.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  if (!error && size > vexo::settings::kLargestFileBytes) {
    ShowKey(TDialogBox::kInformation, kKeyNotASettingsFile);
    return;
  }
  TSerializacjaDanych stream;
  if (!stream.LoadFromFile(name)) {
    QueueText(name);
    ShowKey(TDialogBox::kError, "806");
    return;
  }

  TKontrolerVexo_v2::IdentityRecord identity{};
  // Once the load has reset the controller, a lost link leaves the car on
  // factory settings unless the installer loads the file again.
  logic->WatchNextSettingsWrite();
  switch (logic->LoadSettings(stream, identity)) {
    case TKontrolerVexo_v2::kSettingsLoaded:
      model->InitializeParams();
      BindGui();
      ProcessGui();
      return;
    case TKontrolerVexo_v2::kSettingsOtherType:
      break;
    case TKontrolerVexo_v2::kSettingsFamilyTooNew:
      ShowKey(TDialogBox::kInformation, "90_V4");
      return;
    default:
      ShowKey(TDialogBox::kInformation, kKeyNotASettingsFile);
      return;
  }

  // A file of another controller type. The model name goes only into a
  // message that is shown, so it never lands in a later one.
  TKontrolerMarkiVexo_v2* brand = model->GetKontrolerMarki();
  const std::string fileModel = brand ? brand->GetModelName(logic->TypeFromIdentity(identity.data())) : std::string();
  const auto queueModel = [&fileModel] {
    QueueText(fileModel);
  };
  if (settings_reload_) {
    // The second attempt met the mismatch again: it is only reported.
    queueModel();
    ShowKey(TDialogBox::kInformation, kKeyOtherControllerType);
    return;
  }
  // Cleared however the second attempt ends.
  struct Clear {
    std::uint8_t& flag;
    ~Clear() { flag = 0; }
  } clear{settings_reload_};
  settings_reload_ = 1;
  if (model->IsConnected()) {
    queueModel();
    // The model may have gone while the question was open (a lost link).
    if (!AskKey(kKeyOtherControllerType) || current_model_ != model) return;
    logic->AllowTypeMismatchOnce();
  } else {
    logic->ApplyIdentity(identity.data());
  }
  LoadSettingsFile(name);
}

void TKontrolerAplikacji::OnSettingsWriteCut() {
  ShowKey(TDialogBox::kWarning, kKeySettingsWriteCut);
}

bool TKontrolerAplikacji::SaveSettingsFile(std::string name) {
  const boost::shared_ptr<TVexo_v2> model = current_model_;
  if (!model) return false;
  bool saved = false;
  try {
    // The logic refuses when a connected controller could not be read
    // first: a file of settings it may no longer hold is worse than none.
    TSerializacjaDanych stream;
    TKontrolerVexo_v2* logic = model->GetKontroler();
    saved = logic && logic->SaveSettings(stream) && stream.SaveToFile(name);
  } catch (const std::exception&) {
    saved = false;
  }
  if (!saved) ShowKey(TDialogBox::kError, "804");
  return saved;
}

void TKontrolerAplikacji::RestoreFactorySettings() {
  if (!AskKey("92_V1")) return;
  const boost::shared_ptr<TVexo_v2> model = current_model_;
  if (!model) return;
  ProcessPendingEvents();
  // The screens show what the controller holds afterwards, whether the
  // reset went through or not.
  model->RestoreFactorySettings();
  model->InitializeParams();
  ProcessGui();
}

bool TKontrolerAplikacji::AskKey(const std::string& key) {
  if (!DialogBox) return false;
  return DialogBox->Show(TDialogBox::kQuestion, TranslateKey(key), vexo::message_box::kYesNo) ==
         vexo::message_box::kIdYes;
}
