#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/NotifyEventList.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace firmware_test {

// The application controller as the update window sees it, recording what
// is asked; a call named in `failing` records itself and then throws, as an
// application whose port went away would.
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
    return true;
  }
  std::string GetSettingsFolder() override { return folder_; }
  int GetMaxFirmwareMajor() override { return 9; }
  TNotifyEventList* EventsConnected() override { return &connected; }
  TNotifyEventList* EventsDisconnected() override { return &disconnected; }

  std::vector<std::string> calls;
  std::vector<std::string> saved;
  std::string failing;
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
