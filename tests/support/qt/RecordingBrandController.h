#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/KontrolerAplikacjiMarki.h"
#include "support/ScriptedMessageBoxSink.h"

namespace testing_support {

// A brand application controller that writes down what the application
// controller asks of it (every operation but Process and Translate, which are
// counted) and fills the program's dialog box with a scripted message-box
// sink while it lives. Texts of keys come from `texts`, else the key itself.
class RecordingBrandController final : public TKontrolerAplikacjiMarki {
 public:
  // `log` collects the calls (with what a test adds from elsewhere, such as
  // the application controller's events); the brand's own when null.
  explicit RecordingBrandController(std::vector<std::string>* log = nullptr);
  ~RecordingBrandController() override;

  std::string GetDataFolderName() override;
  void Init() override;
  void Start() override;
  void Stop() override;
  void ShowControllerUpdate(boost::shared_ptr<TAVirtualVexo> model) override;
  void OfferServiceInterval() override;
  void AddOscilloscopeSample() override;
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void Process() override;
  std::string ChooseLanguageFile() override;
  std::string GetSettingsFolder() override;
  std::uint8_t GetCharset() override;
  void SetLanguage(std::string languageFile) override;
  std::string Translate(std::string key) override;
  void SaveProgramSettings() override;
  // Sets the application controller's language file, as the settings INI
  // would.
  void LoadProgramSettings() override;
  std::string GetBrandName() override;
  std::string GetWebAddress() override;
  std::string GetControllerName() override;
  void EnableMenus() override;
  void DisableMenus() override;
  void OpenSettingsFile() override;
  void SaveSettingsFileAs() override;
  void HideMainForm() override;
  void ShowMainForm() override;
  void BlockNextClose() override;
  double GetScreenScale() override;
  void SetMainFormEnabled(bool enabled) override;
  void SetGasPetrolSwitchKey(std::uint16_t key) override;
  std::uint16_t GetGasPetrolSwitchKey() override;

  std::vector<std::string>& log() { return *log_; }

  ScriptedMessageBoxSink boxes;
  std::map<std::string, std::string> texts;
  std::string languageFile;
  std::string brandName = "QZ";
  std::string webAddress = "www.qz.example";
  std::string controllerName = "VEXO 950";
  int processCount = 0;
  boost::shared_ptr<TAVirtualVexo> model;  // the last one handed over
  bool mainFormEnabled = true;
  // Runs inside Process / Start, when set.
  std::function<void()> onProcess;
  std::function<void()> onStart;
  // Runs inside SetVirtualVexo with the model handed over, when set: the
  // screens that take it.
  std::function<void(const boost::shared_ptr<TAVirtualVexo>&)> onSetVirtualVexo;
  // Set to true by the destructor.
  bool* destroyed = nullptr;

 private:
  void Log(const std::string& call) { log_->push_back(call); }

  std::vector<std::string> own_log_;
  std::vector<std::string>* log_;
  std::uint16_t gas_petrol_key_ = 192;
};

}  // namespace testing_support
