#pragma once

#include <QString>
#include <array>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/BrandForms.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "app/ProgramSettingsFile.h"
#include "core/foundation/NotifyEventList.h"
#include "core/lang/CodePage.h"
#include "ui/foundation/ControlsChanger.h"
#include "ui/vcl/Events.h"

class QObject;
class QWidget;
class TDialogBox;
class TMyHintWindow;
class TQZVexoLangTranslator;

namespace vcl {
class FileDialog;
class Form;
class OpenDialog;
class SaveDialog;
}  // namespace vcl

namespace vexo {

class IMessageBoxSink;

// A form or frame of the brand controller's table, as the walks reach it.
class IBrandForm {
 public:
  virtual ~IBrandForm() = default;
  // The widget whose controls (with everything it contains) the controls
  // changer keeps.
  virtual QWidget* GetWidget() = 0;
  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) = 0;
  virtual void Process() = 0;
  // The form's translator takes the language file.
  virtual void SetLanguageFileName(const std::string& file_name) = 0;
};

// The main window as the brand controller reaches it: a form of the table,
// the settings it keeps, and its menus.
class IBrandMainWindow : public IBrandForm, public IMainWindowSettings {
 public:
  // The window itself: its close query, key handler, visibility and enabling.
  virtual vcl::Form& GetForm() = 0;
  // Its menus (port, window, language, update, options, documentation,
  // help), the tab changes of its page control, its info button and its
  // status panel.
  virtual void SetMenusEnabled(bool enabled) = 0;
};

// The port menu: keeps its section of the settings and connects at start-up.
class IPortMenu : public ISettingsSection {
 public:
  virtual void Polacz() = 0;
};

// The controller firmware update screen: takes the model and shows its
// window when the controller can be reached.
class IControllerUpdateScreen {
 public:
  virtual ~IControllerUpdateScreen() = default;
  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) = 0;
  virtual void ShowForm() = 0;
};

// The screens that keep a section of the settings INI, in the order in
// which they write and read it; the recorder frame comes after the main
// window.
enum class SettingsScreen {
  kRpmCorrection,
  kAutoCalibration,
  kPortMenu,
  kIndicators,
  kMapChart,
  kAutoAdaptation,
  kProgramOptions,
  kRecorderFrame,
};
inline constexpr std::size_t kSettingsScreenCount = 8;

// What the brand controller asks of the application controller.
class IBrandApplication {
 public:
  virtual ~IBrandApplication() = default;
  virtual std::string GetFileVersion() = 0;
  virtual std::string GetLanguageFile() = 0;
  virtual void SetLanguageFile(const std::string& path) = 0;
  // Loads a settings file into the controller, or saves the controller's
  // settings into one; each reports its own outcome to the user.
  virtual void LoadSettingsFile(const std::string& file_name) = 0;
  virtual void SaveSettingsFile(const std::string& file_name) = 0;
  // Fired from the main window's close query.
  virtual TNotifyEventList& EventsClosing() = 0;
};

// IBrandApplication over the application controller (or any class with the
// same operations).
template <class Application>
class BrandApplicationOf final : public IBrandApplication {
 public:
  explicit BrandApplicationOf(Application& application) : application_(application) {}
  std::string GetFileVersion() override { return application_.GetFileVersion(); }
  std::string GetLanguageFile() override { return application_.GetLanguageFile(); }
  void SetLanguageFile(const std::string& path) override { application_.SetLanguageFile(path); }
  void LoadSettingsFile(const std::string& file_name) override { application_.LoadSettingsFile(file_name); }
  void SaveSettingsFile(const std::string& file_name) override { application_.SaveSettingsFile(file_name); }
  TNotifyEventList& EventsClosing() override { return application_.EventsClosing; }

 private:
  Application& application_;
};

// Where the program is: the folder the "Language" key is written under,
// and the folder the language files are in.
struct BrandFolders {
  QString program_folder;
  QString language_folder;
};

}  // namespace vexo

// The general brand application controller: everything of the brand layer
// that every brand shares. It owns the settings INI, its own translator, the
// settings-file dialogs and the controls changer; it knows every form and
// frame by its place in the forms table, so that binding a model, the
// periodic refresh, switching the language and the menus reach all of them
// in fixed orders (forms the build does not have are skipped); and it
// handles the main window's close query and its gas/petrol key. A brand
// derives from it and names its data folder, its first-start language, its
// short name and how the main window is enabled.
//
// Forms, the main window and the screens that keep settings register
// themselves when they are made and unregister (nullptr) before they go.
// GUI thread only.
class TKontrolerAplikacjiMarkiOgolny : public TKontrolerAplikacjiMarki {
 public:
  // The address the about box shows.
  static constexpr const char* kWebAddress = "www.qztervalo.invalid";
  // The settings-file dialogs' extension.
  static constexpr const char* kSettingsFileExtension = "ust";
  // The exit code of a program ended by an exception.
  static constexpr int kExceptionExitCode = 1;

  // `application` must outlive the brand controller. Message boxes go to
  // `message_boxes`, or to the program's own boxes when it is null.
  TKontrolerAplikacjiMarkiOgolny(vexo::IBrandApplication& application, vexo::BrandFolders folders,
                                 vexo::IMessageBoxSink* message_boxes = nullptr);
  ~TKontrolerAplikacjiMarkiOgolny() override;

  // The table's forms; nullptr takes one out.
  void RegisterForm(vexo::BrandForm form, vexo::IBrandForm* implementation);
  vexo::IBrandForm* GetForm(vexo::BrandForm form) const;
  // Also the table's main-window entry.
  void SetMainWindow(vexo::IBrandMainWindow* main_window);
  void RegisterSettingsScreen(vexo::SettingsScreen screen, vexo::ISettingsSection* section);
  // Also the port menu's settings section.
  void SetPortMenu(vexo::IPortMenu* port_menu);
  void SetControllerUpdateScreen(vexo::IControllerUpdateScreen* screen);

  void Init() override;
  void Start() override;
  void Stop() override;
  void ShowControllerUpdate(boost::shared_ptr<TAVirtualVexo> model) override;
  void OfferServiceInterval() override;
  void AddOscilloscopeSample() override;
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void Process() override;
  // The general brand has no first-start language: throws std::logic_error.
  std::string ChooseLanguageFile() override;
  std::string GetSettingsFolder() override;
  std::uint8_t GetCharset() override;
  void SetLanguage(std::string languageFile) override;
  std::string Translate(std::string key) override;
  void SaveProgramSettings() override;
  void LoadProgramSettings() override;
  // The general brand has no name: throws std::logic_error.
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
  void SetGasPetrolSwitchKey(std::uint16_t key) override;
  std::uint16_t GetGasPetrolSwitchKey() override;
  virtual bool IsMainFormVisible();

  // The main window's handlers, installed by Init.
  void OnMainFormCloseQuery(QObject* sender, bool& can_close);
  void OnMainFormKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  // The handler of an exception that reached the message loop: shows it
  // with the standard exception display and ends the program.
  void OnApplicationException(std::exception_ptr error);

  // The scale of a screen this many pixels wide: width x 0.00125, at least 1.
  static double ScreenScaleFor(int screen_width);

  // What tests and diagnostics read.
  TVCLControlsChanger& GetControlsChanger() { return ControlsChanger; }
  vcl::OpenDialog& GetOpenDialog() const { return *OpenDialog; }
  vcl::SaveDialog& GetSaveDialog() const { return *SaveDialog; }
  vexo::ProgramSettingsFile* GetIniFile() const { return IniFile.get(); }
  TQZVexoLangTranslator& GetTranslator() const { return *Translator; }

 protected:
  vexo::IBrandApplication& Application() const { return application_; }
  const vexo::BrandFolders& Folders() const { return folders_; }
  vexo::IBrandMainWindow* MainWindow() const { return main_window_; }

 private:
  class SettingsHost;

  void SetMenusEnabled(bool enabled);
  // The dialog's file, with both dialogs starting in its folder next time;
  // empty when it was cancelled.
  QString RunSettingsFileDialog(vcl::FileDialog& dialog, const char* filter_key);

  // Language files are read in the code page their language is written in,
  // from before anything here reads one until everything here is gone.
  vexo::LanguageFileDecoding language_file_decoding_;
  std::unique_ptr<vexo::ProgramSettingsFile> IniFile;
  std::unique_ptr<vcl::OpenDialog> OpenDialog;
  std::unique_ptr<vcl::SaveDialog> SaveDialog;
  TVCLControlsChanger ControlsChanger;
  boost::shared_ptr<TQZVexoLangTranslator> Translator;
  // The model last bound; the key handler reaches its controller logic
  // only while the model lives.
  boost::weak_ptr<TAVirtualVexo> VirtualVexo;
  bool BlockClose = false;
  double ScreenScale = 1.0;
  // The gas/petrol key and whether the language was taken from the INI.
  vexo::BrandSettings settings_;

  vexo::IBrandApplication& application_;
  vexo::BrandFolders folders_;
  std::unique_ptr<vexo::IMessageBoxSink> own_message_boxes_;
  vexo::IMessageBoxSink& message_boxes_;
  TDialogBox* dialog_box_ = nullptr;  // the program's, made here
  TMyHintWindow* hint_window_ = nullptr;
  std::array<vexo::IBrandForm*, vexo::kBrandForms.size()> forms_{};
  vexo::IBrandMainWindow* main_window_ = nullptr;
  std::array<vexo::ISettingsSection*, vexo::kSettingsScreenCount> settings_screens_{};
  vexo::IPortMenu* port_menu_ = nullptr;
  vexo::IControllerUpdateScreen* update_screen_ = nullptr;
  std::unique_ptr<SettingsHost> settings_host_;
};
