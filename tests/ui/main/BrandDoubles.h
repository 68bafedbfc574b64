#pragma once

// Doubles around the brand application controller: the application
// controller's side, forms of the table, the main window and the screens
// that keep settings. Each writes what is asked of it into a shared log.

#include <QApplication>
#include <QCursor>
#include <QLocale>
#include <functional>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "core/foundation/NotifyEventList.h"
#include "ui/main/KontrolerAplikacjiMarkiQZ.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Form.h"

namespace brand_test {

using Log = std::vector<std::string>;

// The brand controller of this build in a system of a chosen language.
// Hiding the main window runs a test's step first (one that throws stands
// for a failure inside the power events' handler).
class TestBrand final : public TKontrolerAplikacjiMarkiQZ {
 public:
  using TKontrolerAplikacjiMarkiQZ::TKontrolerAplikacjiMarkiQZ;
  QLocale locale{QLocale::English, QLocale::UnitedStates};
  std::function<void()> on_hide_main_form;

  void HideMainForm() override {
    if (on_hide_main_form) on_hide_main_form();
    TKontrolerAplikacjiMarkiQZ::HideMainForm();
  }

 protected:
  QLocale SystemLocale() const override { return locale; }
};

// The application controller as the brand controller sees it. Setting the
// language file hands it on to the brand controller, as the real one does.
class RecordingApplication final : public vexo::IBrandApplication {
 public:
  explicit RecordingApplication(Log& log) : log_(log) {}

  std::string GetFileVersion() override {
    log_.push_back("GetFileVersion");
    return file_version;
  }
  std::string GetLanguageFile() override { return language_file; }
  void SetLanguageFile(const std::string& path) override {
    log_.push_back("SetLanguageFile " + path);
    language_file = path;
    if (brand) brand->SetLanguage(path);
  }
  void LoadSettingsFile(const std::string& file_name) override {
    log_.push_back("LoadSettingsFile " + file_name);
    cursor_during_call = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    if (on_settings_file) on_settings_file();
  }
  void SaveSettingsFile(const std::string& file_name) override {
    log_.push_back("SaveSettingsFile " + file_name);
    cursor_during_call = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    if (on_settings_file) on_settings_file();
  }
  TNotifyEventList& EventsClosing() override { return closing; }

  std::string file_version = "9.1.0.0";
  std::string language_file;
  TKontrolerAplikacjiMarki* brand = nullptr;
  TNotifyEventList closing;
  Qt::CursorShape cursor_during_call = Qt::ArrowCursor;
  std::function<void()> on_settings_file;

 private:
  Log& log_;
};

// A form of the table, named as the program's form it stands for.
class TestForm final : public vcl::Form, public vexo::IBrandForm {
 public:
  TestForm(const std::string& name, Log& log) : name_(name), log_(log) { setObjectName(QString::fromStdString(name)); }

  QWidget* GetWidget() override { return this; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>) override { log_.push_back(name_); }
  void Process() override { log_.push_back(name_); }
  void SetLanguageFileName(const std::string&) override { log_.push_back(name_); }

 private:
  std::string name_;
  Log& log_;
};

// The main window: an edit and a button on it, its window state, its own
// settings key and its menus.
class TestMainWindow final : public vcl::Form, public vexo::IBrandMainWindow {
 public:
  explicit TestMainWindow(Log& log) : log_(log) {
    setObjectName("FormMain");
    edit = new vcl::Edit(this);
    edit->setObjectName("EditOnMain");
    edit->SetBounds(8, 8, 120, 24);
    SetOnShow(vcl::NotifyEvent(this, &TestMainWindow::OnShown));
  }

  vcl::Form& GetForm() override { return *this; }
  QWidget* GetWidget() override { return this; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>) override { log_.push_back("FormMain"); }
  void Process() override { log_.push_back("FormMain"); }
  void SetLanguageFileName(const std::string&) override { log_.push_back("FormMain"); }
  void SetMenusEnabled(bool enabled) override { menus_enabled = enabled; }

  vexo::MainWindowState GetWindowState() const override { return state; }
  void SetWindowState(vexo::MainWindowState new_state) override {
    log_.push_back("main state " + std::to_string(static_cast<int>(new_state)));
    state = new_state;
  }
  bool IsVisible() const override { return isVisible(); }
  void SaveSettings(vexo::IniFile& ini) override {
    log_.push_back("main save");
    ini.WriteInteger("Main", "Splitter2Position", splitter);
  }
  void LoadSettings(vexo::IniFile& ini) override {
    log_.push_back("main load");
    splitter = ini.ReadInteger("Main", "Splitter2Position", splitter);
  }

  vcl::Edit* edit;
  vexo::MainWindowState state = vexo::MainWindowState::kNormal;
  bool menus_enabled = true;
  int splitter = 300;

 private:
  void OnShown(QObject*) { log_.push_back("main shown"); }
  Log& log_;
};

// A screen that keeps a section: writes one key of its own.
class TestSection : public vexo::ISettingsSection {
 public:
  TestSection(const std::string& name, Log& log) : name_(name), log_(log) {}
  void SaveSettings(vexo::IniFile& ini) override {
    log_.push_back(name_ + " save");
    ini.WriteInteger(QString::fromStdString(name_), "Value", 1);
  }
  void LoadSettings(vexo::IniFile&) override { log_.push_back(name_ + " load"); }

 protected:
  std::string name_;
  Log& log_;
};

class TestPortMenu final : public vexo::IPortMenu {
 public:
  explicit TestPortMenu(Log& log) : section_("Port", log), log_(log) {}
  void SaveSettings(vexo::IniFile& ini) override { section_.SaveSettings(ini); }
  void LoadSettings(vexo::IniFile& ini) override { section_.LoadSettings(ini); }
  void Polacz() override { log_.push_back("Polacz"); }

 private:
  TestSection section_;
  Log& log_;
};

}  // namespace brand_test
