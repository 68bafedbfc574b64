#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TranslateKey.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace firmware_test {

// The application controller as the update window sees it, recording what
// is asked; a call named in `failing` records itself and then throws, as an
// application whose port went away would. The settings file is not written:
// `while_saving` runs in its place (the application reads the controller
// first, with its events running), and with `refuse_save` it is not saved,
// which the application tells the installer itself.
class RecordingUpdateHost final : public vexo::IControllerUpdateHost {
 public:
  explicit RecordingUpdateHost(std::string folder) : folder_(std::move(folder)) {}
  void Connect() override { Record("Connect"); }
  void Disconnect() override { Record("Disconnect"); }
  void Pause() override { Record("Pause"); }
  void Resume() override { Record("Resume"); }
  bool SaveSettingsFile(const std::string& path) override {
    Record("SaveSettingsFile");
    saved.push_back(path);
    if (while_saving) while_saving();
    if (refuse_save && DialogBox) DialogBox->Show(TDialogBox::kError, TranslateKey("804"), vexo::message_box::kOk);
    return !refuse_save;
  }
  std::string GetSettingsFolder() override { return folder_; }
  int GetMaxFirmwareMajor() override { return 9; }
  TNotifyEventList* EventsConnected() override { return &connected; }
  TNotifyEventList* EventsDisconnected() override { return &disconnected; }

  std::vector<std::string> calls;
  std::vector<std::string> saved;
  std::string failing;
  bool refuse_save = false;
  std::function<void()> while_saving;
  TNotifyEventList connected;
  TNotifyEventList disconnected;

 private:
  void Record(const std::string& call) {
    calls.push_back(call);
    if (call == failing) throw std::runtime_error(call + " failed");
  }

  std::string folder_;
};

}  // namespace firmware_test
