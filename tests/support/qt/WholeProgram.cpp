/*
 * Builds the surroundings a whole program needs in a test: a temporary program folder with its
 * settings, scripted system services, and helpers that work the language menu and save pictures.
 * ProgramFolder has to exist before the program is made and outlive it, because it redirects the
 * settings path through the process environment and restores it on destruction.
 */
#include "support/qt/WholeProgram.h"

#include <QCoreApplication>
#include <QPixmap>
#include <fstream>

#include "app/ApplicationRig.h"
#include "app/ProgramVersion.h"
#include "ui/vcl/MainMenu.h"

namespace fs = std::filesystem;

namespace testing_support {

ProgramFolder::ProgramFolder() {
  fs::create_directories(language_);
  // copy_file throws when a source file is missing, so an incomplete source tree stops the test
  // here.
  for (const char* file : {"English.lng", "Polish.lng"}) {
    fs::copy_file(SourceDir() / "Lang" / file, language_ / file);
  }
  old_config_ = qgetenv("XDG_CONFIG_HOME");
  // Kept apart from the value, since qgetenv gives an empty array both for an unset variable and
  // for one set to nothing, and the destructor has to restore the right one.
  had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir_.path() / "config").string()));
  WriteSettings();
}

ProgramFolder::~ProgramFolder() {
  if (had_config_) {
    qputenv("XDG_CONFIG_HOME", old_config_);
  } else {
    qunsetenv("XDG_CONFIG_HOME");
  }
}

void ProgramFolder::WriteSettings(const std::string& main_lines) const {
  fs::create_directories(IniPath().parent_path());
  // Opening the stream truncates the file, so earlier settings are gone. The temporary stream
  // closes at the end of the statement, and the file is complete on return. Without its final
  // newline, main_lines would run into the [Port] header.
  std::ofstream(IniPath()) << "[Main]\nWindowState=0\n" << main_lines << "[Port]\nAutoSearch=0\n";
}

fs::path ProgramFolder::IniPath() const {
  return dir_.path() / "config" / "QzTervalo II" /
         (std::string("Settings ") + vexo::program_version::kFileVersion + ".ini");
}

vexo::ProgramFolders ProgramFolder::Folders() const {
  return {QString::fromStdString(program_.string()), QString::fromStdString(language_.string()),
          QString::fromStdString((program_ / "Docs").string()),
          QString::fromStdString((program_ / "Firmware").string())};
}

// The scripted services receive pointers to this object's members, so it must stay in place and
// outlive whatever uses the returned services.
TKontrolerAplikacji::Services ProgramServices::Make(bool instance_available) {
  TKontrolerAplikacji::Services services;
  services.initializer.reset(new TInicjalizatorWersji());
  services.singleInstance = std::make_unique<app_test::ScriptedSingleInstance>(instance_available, &instance_name);
  services.power = std::make_unique<app_test::ScriptedSystemPower>(&keep_awake_calls, &power_handler);
  services.processPendingEvents = [] { QCoreApplication::processEvents(); };
  services.messageBoxes = &boxes;
  return services;
}

vexo::ProgramOptions ProgramOptionsOn(const std::string& port) {
  vexo::ProgramOptions options;
  options.port = port;
  return options;
}

std::unique_ptr<vexo::Program> MakeProgram(const std::string& port, const ProgramFolder& folder,
                                           ProgramServices& services, int ppi) {
  return std::make_unique<vexo::Program>(ProgramOptionsOn(port), folder.Folders(), services.Make(), &services.boxes,
                                         ppi);
}

vcl::MenuItem* LanguageMenuItem(const TFormMain& window, const QString& caption) {
  for (int i = 0; i < window.MainMenuJezyk->Count(); ++i) {
    vcl::MenuItem* item = window.MainMenuJezyk->GetItem(i);
    if (item->GetCaption() == caption) return item;
  }
  return nullptr;
}

void ChooseLanguage(const TFormMain& window, const QString& caption) {
  vcl::MenuItem* item = LanguageMenuItem(window, caption);
  // A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
  // failure itself.
  ASSERT_NE(item, nullptr) << caption.toStdString();
  item->Click();
  QCoreApplication::processEvents();
}

void SaveWindowPicture(QWidget& window, const std::string& name) {
  const fs::path file = OutputDir() / name;
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(window.grab().save(QString::fromStdString(file.string()))) << file;
}

}  // namespace testing_support
