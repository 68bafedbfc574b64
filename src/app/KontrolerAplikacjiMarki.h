#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "core/foundation/NotifyEventList.h"

class TAVirtualVexo;

// The brand application controller: the abstract interface of everything that
// depends on the brand and edition of the tool (its data folder, the language
// chosen at first start, its short name, the controller name in messages)
// and of everything that touches all forms at once (binding them to the
// model, refreshing and translating them, the menus, the settings INI, the
// settings-file dialogs, the main window). The application controller and
// the screens reach the brand layer only through this interface.
//
// Exactly one exists while the program runs, in the program-wide pointer
// below; the application controller's destructor deletes it. GUI thread only.
class TKontrolerAplikacjiMarki {
 public:
  TKontrolerAplikacjiMarki();
  TKontrolerAplikacjiMarki(const TKontrolerAplikacjiMarki&) = delete;
  TKontrolerAplikacjiMarki& operator=(const TKontrolerAplikacjiMarki&) = delete;

  // The 31 operations, in the order of their slots; the destructor is the
  // second.
  // The per-user data folder's name with a leading and a trailing separator.
  virtual std::string GetDataFolderName() = 0;
  virtual ~TKontrolerAplikacjiMarki();
  // Opens the settings INI, registers the forms, hooks the main window.
  virtual void Init() = 0;
  // The last step of start-up: shows the main window and connects.
  virtual void Start() = 0;
  // The first step of shutdown.
  virtual void Stop() = 0;
  // Hands the model to the controller firmware update and shows its window.
  virtual void ShowControllerUpdate(boost::shared_ptr<TAVirtualVexo> model) = 0;
  // Offers the service-interval dialog.
  virtual void OfferServiceInterval() = 0;
  // Pushes the newest live sample into the oscilloscope.
  virtual void AddOscilloscopeSample() = 0;
  // Hands the model to every form and frame, the main window last.
  virtual void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) = 0;
  // Every form's and frame's periodic refresh.
  virtual void Process() = 0;
  // The full path of the language file to use when the settings name none.
  virtual std::string ChooseLanguageFile() = 0;
  // The per-user folder of the settings INI, ending in a separator.
  virtual std::string GetSettingsFolder() = 0;
  // The font charset that suits the current language file.
  virtual std::uint8_t GetCharset() = 0;
  // The language file for the brand's translator and every form's.
  virtual void SetLanguage(std::string languageFile) = 0;
  // The text of a translation key in the current language.
  virtual std::string Translate(std::string key) = 0;
  virtual void SaveProgramSettings() = 0;
  virtual void LoadProgramSettings() = 0;
  // The brand's short name (it names the single-instance lock).
  virtual std::string GetBrandName() = 0;
  // The maker's web address, as the about box shows it.
  virtual std::string GetWebAddress() = 0;
  // The controller name used in messages.
  virtual std::string GetControllerName() = 0;
  virtual void EnableMenus() = 0;
  virtual void DisableMenus() = 0;
  virtual void OpenSettingsFile() = 0;
  virtual void SaveSettingsFileAs() = 0;
  virtual void HideMainForm() = 0;
  virtual void ShowMainForm() = 0;
  // The next close query of the main window is refused once.
  virtual void BlockNextClose() = 0;
  // At least 1.0.
  virtual double GetScreenScale() = 0;
  virtual void SetMainFormEnabled(bool enabled) = 0;
  virtual void SetGasPetrolSwitchKey(std::uint16_t key) = 0;
  virtual std::uint16_t GetGasPetrolSwitchKey() = 0;

  // Fired (null sender) as the first step of the main window's close query.
  TNotifyEventList EventsMainFormCloseQuery;
};

// The program-wide brand controller: null before the program entry makes it
// and after the application controller's destructor has deleted it. Setting
// it also makes it the translator of TranslateKey (which yields "err" while
// it is null).
TKontrolerAplikacjiMarki* GetKontrolerAplikacjiMarki();
void SetKontrolerAplikacjiMarki(TKontrolerAplikacjiMarki* brand);
// The brand controller where the program cannot go on without one; throws
// std::runtime_error while there is none.
TKontrolerAplikacjiMarki& RequireKontrolerAplikacjiMarki();
