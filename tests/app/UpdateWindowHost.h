#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/KontrolerAplikacji.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "support/TestPaths.h"
#include "ui/firmware/GuiAktualizacjaSter.h"

namespace app_test {

// Every translation key from the program's English language file.
class EnglishKeys final : public vexo::IKeyTranslator {
 public:
  EnglishKeys() : previous_(vexo::GetKeyTranslator()) {
    lang_.SetLanguageFileName(File());
    vexo::SetKeyTranslator(this);
  }
  ~EnglishKeys() override { vexo::SetKeyTranslator(previous_); }
  EnglishKeys(const EnglishKeys&) = delete;
  EnglishKeys& operator=(const EnglishKeys&) = delete;
  std::string Translate(const std::string& key) override { return lang_.Translate(key); }
  static std::string File() { return (testing_support::SourceDir() / "Lang" / "English.lng").string(); }

 private:
  TQZVexoLangTranslator lang_;
  vexo::IKeyTranslator* previous_;
};

// The application controller as the controller update window sees it, with
// the backups in the test's own folder; what the window asks of the
// application's connection and state machine is recorded.
class TestHost final : public vexo::IControllerUpdateHost {
 public:
  TestHost(TKontrolerAplikacji& application, std::string folder)
      : inner_(vexo::MakeApplicationUpdateHost(application)), folder_(std::move(folder)) {}
  void Connect() override {
    calls.push_back("Connect");
    inner_->Connect();
  }
  void Disconnect() override {
    calls.push_back("Disconnect");
    inner_->Disconnect();
  }
  void Pause() override {
    calls.push_back("Pause");
    inner_->Pause();
  }
  void Resume() override {
    calls.push_back("Resume");
    inner_->Resume();
  }
  bool SaveSettingsFile(const std::string& path) override { return inner_->SaveSettingsFile(path); }
  std::string GetSettingsFolder() override { return folder_; }
  int GetMaxFirmwareMajor() override { return inner_->GetMaxFirmwareMajor(); }
  TNotifyEventList* EventsConnected() override { return inner_->EventsConnected(); }
  TNotifyEventList* EventsDisconnected() override { return inner_->EventsDisconnected(); }

  std::vector<std::string> calls;

 private:
  std::unique_ptr<vexo::IControllerUpdateHost> inner_;
  std::string folder_;
};

}  // namespace app_test
