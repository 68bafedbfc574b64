// The brand controller of this build with the real application controller:
// the start-up asks it in its order, the port search window is bound and
// translated, the shutdown saves the settings INI, and the application
// controller's end takes the brand controller with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "app/ApplicationRig.h"
#include "app/IniFile.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "support/TestPaths.h"
#include "ui/main/BrandDoubles.h"
#include "ui/main/FormAutoSearch.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/Label.h"

namespace brand_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The application controller as the brand controller reaches it. Loading
// and saving settings files are the application controller's own business
// and are only written down here.
class ApplicationForBrand final : public vexo::IBrandApplication {
 public:
  explicit ApplicationForBrand(Log& log) : log_(log) {}
  std::string GetFileVersion() override { return application->GetFileVersion(); }
  std::string GetLanguageFile() override { return application->GetLanguageFile(); }
  void SetLanguageFile(const std::string& path) override { application->SetLanguageFile(path); }
  void LoadSettingsFile(const std::string& file_name) override { log_.push_back("LoadSettingsFile " + file_name); }
  void SaveSettingsFile(const std::string& file_name) override { log_.push_back("SaveSettingsFile " + file_name); }
  TNotifyEventList& EventsClosing() override { return application->EventsClosing; }

  TKontrolerAplikacji* application = nullptr;

 private:
  Log& log_;
};

// The port search window in the forms table.
class AutoSearchEntry final : public vexo::IBrandForm {
 public:
  explicit AutoSearchEntry(TFormAutoSearch& form) : form_(form) {}
  QWidget* GetWidget() override { return &form_; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override { form_.SetVirtualVexo(model); }
  void Process() override {}
  void SetLanguageFileName(const std::string&) override {}

 private:
  TFormAutoSearch& form_;
};

class BrandWithApplicationTest : public ::testing::Test {
 protected:
  BrandWithApplicationTest() : adapter_(log_), main_(log_), port_menu_(log_) {
    fs::create_directories(lang_);
    std::ofstream(lang_ / "English.lng") << "Language=English\n2100=Controller search\n2110=Stop\n";
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir_.path() / "config").string()));
  }
  ~BrandWithApplicationTest() override {
    search_.reset();
    application_.reset();
    SetKontrolerAplikacjiMarki(nullptr);
    if (had_config_) {
      qputenv("XDG_CONFIG_HOME", old_config_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  // The program entry's order: the application controller, the brand
  // controller in the program-wide pointer, then the windows.
  void Build() {
    TKontrolerAplikacji::Services services;
    auto lines = std::make_unique<app_test::EmulatedSerialLines>();
    auto list = std::make_unique<app_test::EmulatedSerialLineList>(*lines);
    services.portRS232.reset(new TCommPort_RS232(errors_, std::move(lines), std::move(list)));
    services.portFTDI.reset(new TCommPort_FTDI(errors_, std::make_unique<app_test::EmulatedFtdiAdapters>()));
    services.singleInstance = std::make_unique<app_test::ScriptedSingleInstance>(true, &instance_name_);
    services.power = std::make_unique<app_test::ScriptedSystemPower>(&keep_awake_calls_, &power_handler_);
    services.processPendingEvents = [] {};
    services.messageBoxes = &error_boxes_;
    application_ = std::make_unique<TKontrolerAplikacji>(std::move(services));
    adapter_.application = application_.get();

    brand_ = new TestBrand(
        adapter_, vexo::BrandFolders{QString::fromStdString(program_.string()), QString::fromStdString(lang_.string())},
        &boxes_);
    SetKontrolerAplikacjiMarki(brand_);
    search_ = std::make_unique<TFormAutoSearch>(*application_);
    search_entry_ = std::make_unique<AutoSearchEntry>(*search_);
    brand_->SetMainWindow(&main_);
    brand_->RegisterForm(vexo::BrandForm::kFormAutoSearch, search_entry_.get());
    brand_->SetPortMenu(&port_menu_);
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::TempDir dir_;
  fs::path program_ = dir_.path() / "program";
  fs::path lang_ = program_ / "Lang";
  QByteArray old_config_;
  bool had_config_ = false;
  Log log_;
  ApplicationForBrand adapter_;
  testing_support::ScriptedMessageBoxSink boxes_;
  testing_support::ScriptedMessageBoxSink error_boxes_;
  boost::shared_ptr<testing_support::RecordingErrorSink> errors_{new testing_support::RecordingErrorSink};
  std::string instance_name_;
  int keep_awake_calls_ = 0;
  vexo::ISystemPower::PowerHandler power_handler_;
  TestMainWindow main_;
  TestPortMenu port_menu_;
  std::unique_ptr<TKontrolerAplikacji> application_;
  TestBrand* brand_ = nullptr;  // owned by the application controller
  std::unique_ptr<TFormAutoSearch> search_;
  std::unique_ptr<AutoSearchEntry> search_entry_;
};

TEST_F(BrandWithApplicationTest, StartRunAndShutdown) {
  QApplication::setStyle(QStyleFactory::create("fusion"));  // Qt's own hint pause
  Build();
  ASSERT_EQ(application_->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
  EXPECT_TRUE(error_boxes_.boxes().empty());
  EXPECT_EQ(instance_name_, "QZ Gas program");
  EXPECT_EQ(application_->GetLanguageFile(), (lang_ / "English.lng").string());
  // The start-up's order as the main window sees it: the language, the
  // first load (hidden), the model bound and refreshed, then the brand's
  // start: a load, shown, a load with the sections, connect.
  EXPECT_THAT(log_, ElementsAre("FormMain", "main state 2", "FormMain", "FormMain", "main state 2", "main shown",
                                "main state 2", "Port load", "main load", "Polacz"));
  EXPECT_TRUE(main_.isVisible());
  // A control's hint shows after the pointer has rested on it for 800 ms.
  EXPECT_EQ(main_.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &main_), 800);
  // Bound and translated through the brand controller's language.
  EXPECT_EQ(search_->GetCaption(), "Controller search");
  EXPECT_EQ(TranslateKey("2110"), "Stop");

  int closing = 0;
  struct Counter {
    int& count;
    void Closing() { ++count; }
  } counter{closing};
  application_->EventsClosing.AddSimpleEvent(TSimpleEvent(&counter, &Counter::Closing));
  main_.Close();
  EXPECT_EQ(closing, 1);

  application_->StopAplikacji();
  const fs::path ini =
      dir_.path() / "config" / "QzTervalo II" / ("Settings " + application_->GetFileVersion() + ".ini");
  ASSERT_TRUE(fs::exists(ini));
  vexo::IniFile settings(QString::fromStdString(ini.string()));
  EXPECT_EQ(settings.ReadString("Main", "Language", "").toStdString(), (program_ / "English.lng").string());
  EXPECT_EQ(settings.ReadString("ProgramOptions", "GasPetrolSwitchKey", ""), "192");

  search_.reset();
  application_.reset();
  EXPECT_EQ(GetKontrolerAplikacjiMarki(), nullptr);
  EXPECT_FALSE(DialogBox);
  EXPECT_EQ(TranslateKey("2110"), "err");
}

// Without the language file the program does not start.
TEST_F(BrandWithApplicationTest, AMissingLanguageFileEndsTheStart) {
  fs::remove(lang_ / "English.lng");
  Build();
  EXPECT_EQ(application_->StartAplikacji(), TKontrolerAplikacji::StartResult::kQuit);
  ASSERT_EQ(error_boxes_.boxes().size(), 1u);
  EXPECT_THAT(error_boxes_.last().text,
              ::testing::HasSubstr("File '" + (lang_ / "English.lng").string() + "' not found"));
  EXPECT_FALSE(main_.isVisible());
}

// A failure inside the power events' handler goes where the failure of any
// event handler goes: from the event loop to the brand controller's
// exception handler, which shows it and ends the program's loop with the
// failure's exit code; the program's shutdown then runs as usual. The
// exception unwinds through Qt's event code, which leaves a few bytes
// behind, so this runs in a child process of its own.
TEST_F(BrandWithApplicationTest, AFailureOnSuspendEndsTheProgramThroughTheBrandsHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Build();
        const bool started = application_->StartAplikacji() == TKontrolerAplikacji::StartResult::kRun;
        vcl::Application& app = *vcl::Application::Instance();
        TestBrand* brand = brand_;
        app.SetOnException([brand](std::exception_ptr error) { brand->OnApplicationException(error); });
        brand_->on_hide_main_form = [] { throw std::runtime_error("Suspend refused"); };

        power_handler_(true);
        // Nothing is shown inside the power handler itself: the failure
        // travels as every handler's does, through the event loop.
        const bool waitsForTheLoop = boxes_.boxes().empty() && error_boxes_.boxes().empty();
        const int code = QCoreApplication::exec();
        app.SetOnException({});
        const bool shown = boxes_.boxes().size() == 1 && boxes_.last().text == "Suspend refused" &&
                           boxes_.last().caption == boxes_.title &&
                           boxes_.last().flags == (vexo::message_box::kOk | vexo::message_box::kIconError);

        log_.clear();
        application_->StopAplikacji();
        const bool saved = std::find(log_.begin(), log_.end(), "main save") != log_.end();
        const bool ok = started && waitsForTheLoop && shown &&
                        code == TKontrolerAplikacjiMarkiOgolny::kExceptionExitCode && saved &&
                        error_boxes_.boxes().empty();
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brand_test
