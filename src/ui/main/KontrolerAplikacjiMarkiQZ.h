#pragma once

#include <QLocale>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "app/SoftwareUpdateService.h"
#include "ui/firmware/BalloonTrayIcon.h"
#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"

// The brand application controller of this build: its data folder, its
// first-start language by the system's language, its short name, the
// controller name in messages, the enabling of the main window, and the
// check for a newer version of the tool, started with the program.
class TKontrolerAplikacjiMarkiQZ : public TKontrolerAplikacjiMarkiOgolny {
 public:
  // The update service's texts: the name in its notice and the prefix of
  // the setup files it offers.
  static constexpr const char* kUpdateProgramName = "QZTervalo";
  static constexpr const char* kUpdateSetupPrefix = "SetupQzTervalo-";

  static constexpr const char* kDataFolderName = "\\QzTervalo II\\";
  static constexpr const char* kBrandName = "QZ";
  static constexpr const char* kControllerName = "VEXO 950";

  using TKontrolerAplikacjiMarkiOgolny::TKontrolerAplikacjiMarkiOgolny;
  ~TKontrolerAplikacjiMarkiQZ() override;

  // The general start, then the version check service.
  void Start() override;
  // How the service fetches (tests hand in their own; the https fetch by
  // default). Takes effect at the next Start.
  void SetUpdateFetcher(TSoftwareUpdateService::Fetcher fetcher) { update_fetcher_ = std::move(fetcher); }
  TSoftwareUpdateService* GetUpdateService() const { return UpdateService.get(); }

  std::string GetDataFolderName() override;
  // The file of the system's language in the language folder; English when
  // that language has no file there.
  std::string ChooseLanguageFile() override;
  std::string GetBrandName() override;
  std::string GetControllerName() override;
  void SetMainFormEnabled(bool enabled) override;

 protected:
  // The system's language.
  virtual QLocale SystemLocale() const;

 private:
  std::unique_ptr<TBalloonTrayIcon> tray_icon_;
  boost::shared_ptr<TSoftwareUpdateService> UpdateService;
  TSoftwareUpdateService::Fetcher update_fetcher_;
};
