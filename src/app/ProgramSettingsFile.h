#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "app/IniFile.h"

namespace vexo {

// The key that toggles the gas valve until the settings name another: the
// virtual-key code of the key left of "1" on a US keyboard.
inline constexpr std::uint16_t kDefaultGasPetrolSwitchKey = 192;

// The main window's window state as the file keeps it.
enum class MainWindowState { kNormal = 0, kMinimised = 1, kMaximised = 2 };

// A screen that keeps a section of its own in the settings file.
class ISettingsSection {
 public:
  virtual ~ISettingsSection() = default;
  virtual void SaveSettings(IniFile& ini) = 0;
  virtual void LoadSettings(IniFile& ini) = 0;
};

// The main window as the settings file sees it: its own section, its
// window state, and whether it is shown yet.
class IMainWindowSettings : public ISettingsSection {
 public:
  virtual MainWindowState GetWindowState() const = 0;
  virtual void SetWindowState(MainWindowState state) = 0;
  virtual bool IsVisible() const = 0;
};

// What the settings file needs of the program around it. The brand
// application controller implements it over the application controller and
// the forms.
class IProgramSettingsHost {
 public:
  virtual ~IProgramSettingsHost() = default;
  // The current language file (a full path) and the way to change it.
  virtual std::string GetLanguageFile() = 0;
  virtual void SetLanguageFile(const std::string& path) = 0;
  // The language file to use when the settings name none that exists.
  virtual std::string ChooseLanguageFile() = 0;
  virtual IMainWindowSettings& MainWindow() = 0;
  // The GUI controllers that exist now and keep a section, in this order:
  // engine-speed correction, autocalibration, port menu, live indicators,
  // map chart, auto-adaptation, program options.
  virtual std::vector<ISettingsSection*> ScreenSections() = 0;
  // The recorder frame; nullptr when the build has none.
  virtual ISettingsSection* RecorderFrame() = 0;
};

// What the brand controller itself keeps in the file, besides the language.
struct BrandSettings {
  std::uint16_t gas_petrol_switch_key = kDefaultGasPetrolSwitchKey;
  // The language was taken from the file in this run (it is taken once).
  bool language_loaded = false;
};

// Where the software-update service looks for a newer version of the tool.
struct UpdateServiceSettings {
  std::string base_address;
  std::string version_file_name;
};
inline constexpr const char* kDefaultUpdateBaseAddress = "https://update.qztervalo.invalid/";
inline constexpr const char* kDefaultUpdateVersionFileName = "version.txt";

// The user's settings INI: one file per user and per program version,
// "Settings <file version>.ini" in the brand's folder of the user's
// configuration folder. Opened once at start-up and read in two phases: the
// first load, while the main window is hidden, takes the language, the
// gas/petrol key and the window state; a load once the window is shown also
// has every screen read its section. Saved once at shutdown. A file that
// cannot be read (see IniFile) gives every default and is never written.
class ProgramSettingsFile {
 public:
  // program_folder: what the "Language" key is written under; language_folder:
  // the folder the language files are looked up in.
  ProgramSettingsFile(const QString& settings_folder, const QString& file_version, const QString& program_folder,
                      const QString& language_folder);

  IniFile& Ini() { return ini_; }
  QString GetFileName() const { return ini_.GetFileName(); }

  // Writes the brand controller's keys and has every screen write its
  // section, all in one replacement of the file. False when the file was
  // not written, or one of the brand controller's own keys could not be
  // (the screens write theirs on their own account); the save goes on.
  bool Save(const BrandSettings& settings, IProgramSettingsHost& host);
  void Load(BrandSettings& settings, IProgramSettingsHost& host);

  // The update service's address and version file: the "Update" section's
  // "BaseAddress" (http or https only) and "VersionFileName", each with its
  // default when missing or unfit. Not written by Save.
  UpdateServiceSettings ReadUpdateServiceSettings();
  // The archive password of the firmware packages: the "Firmware" section's
  // "PackagePassword", empty when missing (an installer or distributor sets
  // it). Not written by Save; never shown or logged.
  std::string ReadFirmwarePackagePassword();

  // "Settings " + file version + ".ini".
  static QString FileNameFor(const QString& file_version);
  // The per-user settings folder for a brand's data folder name (given as
  // the brand writes it, "\QzTervalo II\"): that folder under
  // $XDG_CONFIG_HOME (when it is an absolute path) or ~/.config, created
  // when missing; the program folder when it cannot be made. Ends in "/".
  static QString SettingsFolder(const QString& data_folder_name, const QString& program_folder);
  // The file-name part of a stored language path (after the last "/" or
  // "\"); empty when it names no file ("", ".", "..").
  static std::string LanguageFileName(const std::string& stored);

 private:
  QString program_folder_;
  QString language_folder_;
  IniFile ini_;
};

}  // namespace vexo
