// The whole program (the real main window, offscreen) started without a
// controller: its port cannot be opened, so it stays on the generation-9
// model it starts on, and the parameter tabs show that model's rows with
// its defaults: warm start off, leaning on a cold engine off with its edits
// and its temperature box greyed, the gas valve row, and the whole
// injector list.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationRig.h"
#include "app/ProgramVersion.h"
#include "core/link/AVirtualVexo.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "support/TestPaths.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/PageControl.h"

namespace {

namespace fs = std::filesystem;

class ProgramGeneration9Test : public ::testing::Test {
 protected:
  ProgramGeneration9Test() {
    fs::create_directories(lang_);
    for (const char* file : {"English.lng", "Polish.lng"}) {
      fs::copy_file(testing_support::SourceDir() / "Lang" / file, lang_ / file);
    }
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir_.path() / "config").string()));
    // Auto-search off: the program tries the chosen port only.
    const fs::path ini = dir_.path() / "config" / "QzTervalo II" /
                         (std::string("Settings ") + vexo::program_version::kFileVersion + ".ini");
    fs::create_directories(ini.parent_path());
    std::ofstream(ini) << "[Main]\nWindowState=0\n[Port]\nAutoSearch=0\n";
  }
  ~ProgramGeneration9Test() override {
    program_.reset();
    if (had_config_) {
      qputenv("XDG_CONFIG_HOME", old_config_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  void Start() {
    vexo::ProgramOptions options;
    options.port = (dir_.path() / "no-such-port").string();
    const vexo::ProgramFolders folders{QString::fromStdString(program_folder_.string()),
                                       QString::fromStdString(lang_.string()),
                                       QString::fromStdString((program_folder_ / "Docs").string()),
                                       QString::fromStdString((program_folder_ / "Firmware").string())};
    TKontrolerAplikacji::Services services;
    services.initializer.reset(new TInicjalizatorWersji());
    services.singleInstance = std::make_unique<app_test::ScriptedSingleInstance>(true, &instance_name_);
    services.power = std::make_unique<app_test::ScriptedSystemPower>(&keep_awake_, &power_);
    services.processPendingEvents = [] { QCoreApplication::processEvents(); };
    services.messageBoxes = &boxes_;
    program_ = std::make_unique<vexo::Program>(options, folders, std::move(services), &boxes_, 96);
    ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  }

  TFormMain& Window() const { return program_->MainWindow(); }
  TKontrolerAplikacji& App() const { return program_->Application(); }
  void Tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      timers_.Advance(TKontrolerAplikacji::kProcessIntervalMs);
      QCoreApplication::processEvents();
    }
  }

  testing_support::ManualClock timer_clock_;
  testing_support::ManualTimerScheduler timers_{timer_clock_};
  testing_support::TempDir dir_;
  fs::path program_folder_ = dir_.path() / "program";
  fs::path lang_ = program_folder_ / "Lang";
  QByteArray old_config_;
  bool had_config_ = false;
  testing_support::ScriptedMessageBoxSink boxes_;
  std::string instance_name_;
  int keep_awake_ = 0;
  vexo::ISystemPower::PowerHandler power_;
  std::unique_ptr<vexo::Program> program_;
};

TEST_F(ProgramGeneration9Test, WithoutAControllerTheTabsShowTheGenerationNineRows) {
  Start();
  Tick(20);
  ASSERT_FALSE(App().GetVirtualVexo()->IsConnected());
  ASSERT_NE(dynamic_cast<TVexo_v9*>(App().GetVirtualVexo().get()), nullptr);

  TFrameTabParametry& tabs = *Window().FrameTabParametry;
  const auto shown = [&tabs](const char* name) {
    auto* control = tabs.Find<QWidget>(name);
    return control && control->isVisibleTo(&tabs);
  };

  // Warm start: its row, off.
  tabs.PageControl1->SetActivePage(tabs.TabUstSterownikaGazu);
  QApplication::processEvents();
  ASSERT_TRUE(shown("PanelCieplyStart"));
  EXPECT_FALSE(tabs.Find<TQZVexoCheckBox>("QZVexoCheckBox8")->GetChecked());

  // The model's 30 injector types, none marked, none unknown.
  EXPECT_EQ(tabs.ComboBoxRodzajWtr->GetItemCount(), 30);
  std::vector<int> codes;
  for (int i = 0; i < tabs.ComboBoxRodzajWtr->GetItemCount(); ++i) {
    const TQZVexoComboBoxValue* item = tabs.ComboBoxRodzajWtr->GetValueItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->font.GetColor(), vcl::clGreen) << item->text.toStdString();
    codes.push_back(static_cast<int>(item->value));
  }
  for (int code : {31, 32, 33, 34}) EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;

  // Leaning on a cold engine: its rows, switched off by the defaults, their
  // edits and the temperature box greyed; the gas valve row.
  tabs.PageControl1->SetActivePage(tabs.TabZaawansowane);
  QApplication::processEvents();
  ASSERT_TRUE(shown("PanelZubozanie"));
  EXPECT_TRUE(shown("PanelZubozanie_MaxObroty"));
  EXPECT_TRUE(shown("PanelWylaczajElektrozawor"));
  EXPECT_FALSE(tabs.CheckBoxZubozanie->GetChecked());
  EXPECT_TRUE(tabs.CheckBoxZubozanie->GetEnabled());
  EXPECT_FALSE(tabs.CheckBoxZubozanie_ProgTempRed->GetEnabled());
  EXPECT_FALSE(tabs.RXSpinEditZubozanie_MaxCzasWtr->GetEnabled());
  EXPECT_FALSE(tabs.RXSpinEditZubozanie_ProgTempRed->GetEnabled());
  EXPECT_FALSE(tabs.RXSpinEditZubozanie_MaxObroty->GetEnabled());
  EXPECT_FALSE(tabs.Find<TQZVexoCheckBox>("QZVexoCheckBox9")->GetChecked());

  program_->Stop();
  program_.reset();
}

}  // namespace
