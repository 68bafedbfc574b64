/*
 * Stands in for the brand side of the program: most operations add a line to one log, queries
 * return fields a test can set or fixed values, and a few run a hook. Message boxes go into the
 * same log through the sink's hook, so a test can check the order of calls and boxes together. The
 * global dialog box is bound to this object's own sink from construction to destruction.
 */
#include "support/qt/RecordingBrandController.h"

#include "app/KontrolerAplikacji.h"
#include "core/foundation/DialogBox.h"

namespace testing_support {

// A log passed in is not owned and must outlive this object, since later calls still write to it.
RecordingBrandController::RecordingBrandController(std::vector<std::string>* log) : log_(log ? log : &own_log_) {
  DialogBox.reset(new TDialogBox(boxes));
  // Every box goes into the log too, with its caption key.
  boxes.while_open = [this](const ScriptedMessageBoxSink::Box& box) { Log("Box " + box.text + " [" + box.caption + "]"); };
}

RecordingBrandController::~RecordingBrandController() {
  // Dropped here because `boxes`, which the dialog box was built on, is destroyed right after this
  // body. The global is left empty; an earlier dialog box does not come back.
  DialogBox.reset();
  if (destroyed) *destroyed = true;
}

std::string RecordingBrandController::GetDataFolderName() {
  return "/QzTervalo II/";
}
void RecordingBrandController::Init() {
  Log("Init");
}
void RecordingBrandController::Start() {
  Log("Start");
  // Runs after the log line, so whatever the hook causes is logged after "Start".
  if (onStart) onStart();
}
void RecordingBrandController::Stop() {
  Log("Stop");
}
void RecordingBrandController::ShowControllerUpdate(boost::shared_ptr<TAVirtualVexo> updated) {
  Log("ShowControllerUpdate");
  model = std::move(updated);
}
void RecordingBrandController::OfferServiceInterval() {
  Log("OfferServiceInterval");
}
void RecordingBrandController::AddOscilloscopeSample() {
  Log("AddOscilloscopeSample");
}
void RecordingBrandController::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> bound) {
  // Stored before the hook runs, so the hook already finds the new model in `model`. Nothing is
  // logged here.
  model = bound;
  if (onSetVirtualVexo) onSetVirtualVexo(bound);
}
void RecordingBrandController::Process() {
  // Counted before the hook, which therefore sees 1 during the first call.
  ++processCount;
  if (onProcess) onProcess();
}
std::string RecordingBrandController::ChooseLanguageFile() {
  return languageFile;
}
std::string RecordingBrandController::GetSettingsFolder() {
  return "/tmp/QzTervalo II/";
}
std::uint8_t RecordingBrandController::GetCharset() {
  return 1;
}
void RecordingBrandController::SetLanguage(std::string file) {
  Log("SetLanguage " + file);
}
std::string RecordingBrandController::Translate(std::string key) {
  const auto it = texts.find(key);
  // A missing key comes back unchanged, so tests can compare texts by key.
  return it != texts.end() ? it->second : key;
}
void RecordingBrandController::SaveProgramSettings() {
  Log("SaveProgramSettings");
}
void RecordingBrandController::LoadProgramSettings() {
  Log("LoadProgramSettings");
  // Does nothing beyond the log line when there is no application controller or `languageFile` is
  // empty.
  if (TKontrolerAplikacji* application = GetKontrolerAplikacji(); application && !languageFile.empty()) {
    application->SetLanguageFile(languageFile);
  }
}
std::string RecordingBrandController::GetBrandName() {
  return brandName;
}
std::string RecordingBrandController::GetWebAddress() {
  return webAddress;
}
std::string RecordingBrandController::GetControllerName() {
  return controllerName;
}
void RecordingBrandController::EnableMenus() {
  Log("EnableMenus");
}
void RecordingBrandController::DisableMenus() {
  Log("DisableMenus");
}
void RecordingBrandController::OpenSettingsFile() {
  Log("OpenSettingsFile");
}
void RecordingBrandController::SaveSettingsFileAs() {
  Log("SaveSettingsFileAs");
}
void RecordingBrandController::HideMainForm() {
  Log("HideMainForm");
}
void RecordingBrandController::ShowMainForm() {
  Log("ShowMainForm");
}
void RecordingBrandController::BlockNextClose() {
  Log("BlockNextClose");
}
double RecordingBrandController::GetScreenScale() {
  return 1.0;
}
void RecordingBrandController::SetMainFormEnabled(bool enabled) {
  // Logged on every call, even when the state stays the same.
  Log(enabled ? "MainFormEnabled" : "MainFormDisabled");
  mainFormEnabled = enabled;
}
void RecordingBrandController::SetGasPetrolSwitchKey(std::uint16_t key) {
  // Kept without a log line; until the first call the getter returns the initial 192.
  gas_petrol_key_ = key;
}
std::uint16_t RecordingBrandController::GetGasPetrolSwitchKey() {
  return gas_petrol_key_;
}

}  // namespace testing_support
