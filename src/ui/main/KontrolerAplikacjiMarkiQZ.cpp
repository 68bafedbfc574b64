/*
 * Supplies this brand's values to the shared controller and adds an update check to the shared
 * start. Start makes a tray icon, then a service that is given that icon, fills the service's
 * fields from constants and the settings INI, and starts it last; the destructor takes the two
 * down in reverse order.
 */
#include "ui/main/KontrolerAplikacjiMarkiQZ.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/ProgramSettingsFile.h"
#include "app/SystemLanguage.h"
#include "ui/firmware/BalloonTrayIcon.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Panel.h"

TKontrolerAplikacjiMarkiQZ::~TKontrolerAplikacjiMarkiQZ() {
  // The service goes first: its thread ends before the icon it shows at.
  UpdateService.reset();
  tray_icon_.reset();
}

void TKontrolerAplikacjiMarkiQZ::Start() {
  TKontrolerAplikacjiMarkiOgolny::Start();
  // Stays null when there is no main window or no panel of that name; the icon is then made with
  // null.
  vcl::Panel* status_row = nullptr;
  if (vexo::IBrandMainWindow* main_window = MainWindow()) {
    status_row = main_window->GetForm().findChild<vcl::Panel*>("PanelStatus3");
  }
  // On a repeated Start the earlier service goes before the next line replaces the icon it was
  // given.
  UpdateService.reset();
  tray_icon_ = std::make_unique<TBalloonTrayIcon>(status_row);
  UpdateService.reset(new TSoftwareUpdateService(
      *tray_icon_, [](const std::string& address) { QDesktopServices::openUrl(QUrl(QString::fromStdString(address))); },
      update_fetcher_));
  // Without an INI the struct's own initial values are used.
  vexo::UpdateServiceSettings settings;
  if (vexo::ProgramSettingsFile* ini = GetIniFile()) settings = ini->ReadUpdateServiceSettings();
  UpdateService->ProgramName = kUpdateProgramName;
  UpdateService->BaseAddress = settings.base_address;
  UpdateService->VersionFileName = settings.version_file_name;
  UpdateService->SetupPrefix = kUpdateSetupPrefix;
  UpdateService->Start();
}

std::string TKontrolerAplikacjiMarkiQZ::GetDataFolderName() {
  return kDataFolderName;
}

std::string TKontrolerAplikacjiMarkiQZ::ChooseLanguageFile() {
  // Asks the virtual SystemLocale, so a derived class can put another language in its place.
  return vexo::ChooseLanguageFileFor(SystemLocale(), Folders().language_folder);
}

std::string TKontrolerAplikacjiMarkiQZ::GetBrandName() {
  return kBrandName;
}

std::string TKontrolerAplikacjiMarkiQZ::GetControllerName() {
  return kControllerName;
}

void TKontrolerAplikacjiMarkiQZ::SetMainFormEnabled(bool enabled) {
  if (vexo::IBrandMainWindow* main_window = MainWindow()) main_window->GetForm().SetEnabled(enabled);
}

QLocale TKontrolerAplikacjiMarkiQZ::SystemLocale() const {
  return QLocale::system();
}
