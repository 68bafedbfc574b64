#include "app/ProgramSettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vexo {

namespace {

const QString kMain = QStringLiteral("Main");
const QString kProgramOptions = QStringLiteral("ProgramOptions");
const QString kUpdate = QStringLiteral("Update");
const QString kLanguage = QStringLiteral("Language");
const QString kWindowState = QStringLiteral("WindowState");
const QString kGasPetrolSwitchKey = QStringLiteral("GasPetrolSwitchKey");

// A folder path that ends in exactly one "/".
QString WithSlash(const QString& folder) {
  return folder.endsWith('/') ? folder : folder + '/';
}

MainWindowState WindowStateFrom(int stored) {
  switch (stored) {
    case 0:
      return MainWindowState::kNormal;
    case 1:
      return MainWindowState::kMinimised;
    default:
      // 2, and any number that is no window state: the default, maximised.
      return MainWindowState::kMaximised;
  }
}

}  // namespace

ProgramSettingsFile::ProgramSettingsFile(const QString& settings_folder, const QString& file_version,
                                         const QString& program_folder, const QString& language_folder)
    : program_folder_(WithSlash(program_folder)),
      language_folder_(WithSlash(language_folder)),
      ini_(WithSlash(settings_folder) + FileNameFor(file_version)) {}

QString ProgramSettingsFile::FileNameFor(const QString& file_version) {
  return QStringLiteral("Settings ") + file_version + QStringLiteral(".ini");
}

QString ProgramSettingsFile::SettingsFolder(const QString& data_folder_name, const QString& program_folder) {
  QString config_home = qEnvironmentVariable("XDG_CONFIG_HOME");
  // Only an absolute path counts; anything else is to be ignored.
  if (!QDir::isAbsolutePath(config_home)) config_home = QDir::homePath() + QStringLiteral("/.config");
  QString name = data_folder_name;
  name.replace('\\', '/');
  const QStringList parts = name.split('/', Qt::SkipEmptyParts);
  const QString folder = QDir::cleanPath(config_home + '/' + parts.join('/'));
  if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || !QDir().mkpath(folder)) {
    return WithSlash(program_folder);
  }
  return WithSlash(folder);
}

std::string ProgramSettingsFile::LanguageFileName(const std::string& stored) {
  const std::size_t slash = stored.find_last_of("/\\");
  std::string name = slash == std::string::npos ? stored : stored.substr(slash + 1);
  if (name == "." || name == "..") name.clear();
  return name;
}

bool ProgramSettingsFile::Save(const BrandSettings& settings, IProgramSettingsHost& host) {
  // Every key of the save reaches the file in one replacement: the file is
  // written once, not once a key.
  IniFile::Update update(ini_);
  bool written = ini_.WriteString(kMain, kLanguage,
                                  program_folder_ + QString::fromStdString(LanguageFileName(host.GetLanguageFile())));
  for (ISettingsSection* section : host.ScreenSections()) section->SaveSettings(ini_);
  written = ini_.WriteInteger(kProgramOptions, kGasPetrolSwitchKey, settings.gas_petrol_switch_key) && written;
  IMainWindowSettings& main_window = host.MainWindow();
  written = ini_.WriteInteger(kMain, kWindowState, static_cast<int>(main_window.GetWindowState())) && written;
  main_window.SaveSettings(ini_);
  if (ISettingsSection* recorder = host.RecorderFrame()) recorder->SaveSettings(ini_);
  const bool stored = update.End();
  return stored && written;
}

void ProgramSettingsFile::Load(BrandSettings& settings, IProgramSettingsHost& host) {
  if (!settings.language_loaded) {
    settings.language_loaded = true;
    // Only the file name counts: a path from another computer, or one that
    // points out of the program's language folder, still means a file there.
    const std::string name = LanguageFileName(ini_.ReadString(kMain, kLanguage, QString()).toStdString());
    const QString path = language_folder_ + QString::fromStdString(name);
    if (!name.empty() && QFileInfo(path).isFile()) {
      host.SetLanguageFile(path.toStdString());
    } else {
      host.SetLanguageFile(host.ChooseLanguageFile());
    }
  }

  // A virtual-key code is 1 to 254; anything else keeps the current key.
  const int key = ini_.ReadInteger(kProgramOptions, kGasPetrolSwitchKey, settings.gas_petrol_switch_key);
  if (key >= 1 && key <= 254) settings.gas_petrol_switch_key = static_cast<std::uint16_t>(key);

  IMainWindowSettings& main_window = host.MainWindow();
  main_window.SetWindowState(WindowStateFrom(ini_.ReadInteger(kMain, kWindowState, 2)));
  if (!main_window.IsVisible()) return;

  for (ISettingsSection* section : host.ScreenSections()) section->LoadSettings(ini_);
  main_window.LoadSettings(ini_);
  if (ISettingsSection* recorder = host.RecorderFrame()) recorder->LoadSettings(ini_);
}

std::string ProgramSettingsFile::ReadFirmwarePackagePassword() {
  return ini_.ReadString(QStringLiteral("Firmware"), QStringLiteral("PackagePassword"), QString()).toStdString();
}

UpdateServiceSettings ProgramSettingsFile::ReadUpdateServiceSettings() {
  UpdateServiceSettings settings{kDefaultUpdateBaseAddress, kDefaultUpdateVersionFileName};
  const QString base = ini_.ReadString(kUpdate, QStringLiteral("BaseAddress"), QString()).trimmed();
  const QUrl url(base, QUrl::StrictMode);
  // The address decides what is fetched and what setup file is offered: a
  // web address only, never a local file or another scheme.
  if (url.isValid() && (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http")) &&
      !url.host().isEmpty()) {
    settings.base_address = base.toStdString();
  }
  const QString version_file = ini_.ReadString(kUpdate, QStringLiteral("VersionFileName"), QString()).trimmed();
  if (!version_file.isEmpty()) settings.version_file_name = version_file.toStdString();
  return settings;
}

}  // namespace vexo
