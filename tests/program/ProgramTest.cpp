// The whole program: the real main window (offscreen) with the emulated
// controller on a pseudo-terminal given by --port, auto-search off; and the
// start-up's refusals and failures.
//
// Everything runs in real time, as the installed program does: the
// emulator answers on the pseudo-terminal in its own thread, so the
// program's timers run on Qt's event loop and every time-out on the real
// clock. The tests wait for outcomes (connected, live frames in, the link
// lost) with bounds that only stop a broken test from hanging.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramVersion.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Fault.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "support/TestPaths.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "support/qt/WidgetDriver.h"
#include "ui/autocalibration/FrameAutoKalibracja.h"
#include "ui/autocalibration/GuiAutoKalibracja.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoImage.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/controller/FormInfoOSter.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/GuiCentralka.h"
#include "ui/main/FormAboutBox.h"
#include "ui/main/FormMain.h"
#include "ui/main/GuiLanguageMenu.h"
#include "ui/main/GuiPortMenu.h"
#include "ui/main/GuiStatusPolaczenia.h"
#include "ui/main/KontrolerAplikacjiMarkiQZ.h"
#include "ui/main/Program.h"
#include "ui/params/FormUstawienieLED.h"
#include "ui/params/FrameBledy.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/params/GuiFrameBledy.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Screen.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The emulated controller's memory: two settings the parameter tabs show.
constexpr std::size_t kSettings = 339;
constexpr std::size_t kReducerTemperatureByte = kSettings + 14;  // degrees
constexpr std::size_t kMinimumPressureByte = kSettings + 19;     // hundredths of a bar
// The errors it registered: one code a byte, 0xFF after the last.
constexpr std::size_t kErrorList = 299;

// The connection panel as each connection event leaves it.
struct PanelRecorder {
  TFormMain* window = nullptr;
  std::vector<std::string> seen;
  void Record() {
    const vcl::TColor colour = window->PanelStatus1->GetColor();
    const char* name = colour == vcl::clRed       ? "red"
                       : colour == vcl::clYellow  ? "yellow"
                       : colour == vcl::clBtnFace ? "face"
                                                  : "other";
    seen.push_back(window->PanelStatus1->GetCaption().toStdString() + " " + name);
  }
};

class ProgramTest : public testing_support::ProgramOnPseudoTerminal<> {
 protected:
  // The emulator answers from the start, also for the tests that run the
  // whole entry instead of making the program themselves.
  ProgramTest() { StartEmulator(); }
  // The program goes before the recorder its events write to.
  ~ProgramTest() override { program_.reset(); }

  void Make(int ppi = 96) {
    ProgramOnPseudoTerminal::Make(ppi);
    recorder_.window = &Window();
    for (TNotifyEventList* list : {&App().EventsConnecting, &App().EventsConnected, &App().EventsDisconnected}) {
      list->AddSimpleEvent(TSimpleEvent(&recorder_, &PanelRecorder::Record));
    }
  }

  PanelRecorder recorder_;
};

TEST_F(ProgramTest, ConnectsFollowsTheLinkAndSwitchesLanguage) {
  controller_.SetImageByte(kReducerTemperatureByte, 42);
  controller_.SetImageByte(kMinimumPressureByte, 60);
  const std::uint8_t registered[] = {0x03, 0x05, 0xFF};
  for (std::size_t i = 0; i < std::size(registered); ++i) controller_.SetImageByte(kErrorList + i, registered[i]);
  Make();
  ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(services_.instance_name, "QZ Gas program");
  EXPECT_EQ(QApplication::applicationDisplayName(), "ZORVA 517");

  // The start-up's connect command went straight to the --port line.
  ASSERT_TRUE(RunUntilConnected());
  EXPECT_THAT(recorder_.seen, ElementsAre("Not connected red", "Connecting... yellow", "Connected face"));
  EXPECT_EQ(Window().GetStatusPolaczenia().GetState(), TGuiStatusPolaczenia::kConnected);
  // The emulated controller runs firmware 2.0.
  EXPECT_THAT(Window().PanelStatus2->GetCaption().toStdString(), HasSubstr("firmware 2.0"));

  // The port menu: the fixed items, then the lines; the --port line is the
  // one checked.
  const TGuiPortMenu& ports = Window().GetPortMenu();
  ASSERT_FALSE(ports.GetItems().empty());
  const TPortMenuItem& given = *ports.GetItems().back();
  EXPECT_EQ(given.COM_Name, terminal_.slave_path());
  EXPECT_EQ(given.GetCaption(), terminal_.slave_path() + " - given on the command line");
  EXPECT_TRUE(given.IsChecked());
  for (std::size_t i = 0; i + 1 < ports.GetItems().size(); ++i) EXPECT_FALSE(ports.GetItems()[i]->IsChecked());
  EXPECT_EQ(Window().MainMenuPort->GetItem(0), Window().MainMenuAutoWyszukiwanie);
  EXPECT_FALSE(Window().MainMenuAutoWyszukiwanie->GetChecked());
  EXPECT_EQ(Window().MainMenuPort->GetItem(Window().MainMenuPort->Count() - 1), given.GetMenuItem());
  EXPECT_EQ(given.GetMenuItem()->GetCaption().toStdString(), given.GetCaption());

  // Live frames flow while the program runs: the refresh paces the
  // requests.
  controller_.ClearRequests();
  EXPECT_TRUE(testing_support::RunEventsUntil([this] { return controller_.CountRequests(1) >= 3 || !Connected(); }));
  EXPECT_GE(controller_.CountRequests(1), 3u);
  EXPECT_TRUE(Connected());

  // The hosted screens show the controller's values: the parameter tabs,
  // with the program's decimal comma.
  ASSERT_NE(Window().FrameTabParametry, nullptr);
  EXPECT_EQ(Window().PageControl1->GetActivePage(), Window().TabParametry);
  EXPECT_TRUE(Window().FrameTabParametry->isVisible());
  EXPECT_EQ(Window().FrameTabParametry->Find<TQZVexoRXSpinEdit>("QZVexoRXSpinEdit1")->GetText(), "42");
  EXPECT_EQ(Window().FrameTabParametry->Find<TQZVexoRXSpinEdit>("QZVexoRXSpinEdit10")->GetText(), "0,60");
  EXPECT_EQ(Window().FrameTabParametry->TabParametrySamochodu->GetCaption(), "Car parameters");

  // The English window, connected, at 96 pixels per inch.
  SaveWindowPicture("program_main_window_96_en.png");

  // The errors tab lists the errors the controller registered.
  EXPECT_EQ(Window().FrameBledy->Memo2->GetLines(),
            (QStringList{"1. Registered error, code 3", "2. Registered error, code 5"}));
  EXPECT_EQ(Window().FrameBledy->Memo1->GetLineCount(), 0);
  EXPECT_FALSE(GuiFrameBledy()->HasCurrentErrors());
  Window().MainMenuBledyClick(nullptr);
  EXPECT_EQ(Window().PageControl1->GetActivePage(), Window().TabBledy);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Window().FrameBledy->isVisible());
  SaveWindowPicture("program_errors_page_96_en.png");
  Window().MainMenuParametryClick(nullptr);

  // Help, controller information: the information window opens modally
  // over the connected controller.
  bool info_shown = false;
  QString info_caption;
  TFormInfoOSter& info = program_->InfoOSter();
  QTimer::singleShot(0, qApp, [&] {
    info_shown = info.isVisible();
    info_caption = info.GetCaption();
    info.Close();
  });
  Window().MainMenuInformacjaosterowniku->Click();
  EXPECT_TRUE(info_shown);
  EXPECT_EQ(info_caption, "Controller information");
  EXPECT_FALSE(info.isVisible());

  // A click on the dashboard switch's LEDs opens the LED-threshold window.
  TFormUstawienieLED& led = program_->UstawienieLED();
  EXPECT_FALSE(led.isVisible());
  testing_support::MouseClick(Window().FrameCentralka->GetGui().leds[0]);
  QCoreApplication::processEvents();
  EXPECT_TRUE(led.isVisible());
  led.Close();
  QCoreApplication::processEvents();

  // Disconnect and connect again from the menu.
  recorder_.seen.clear();
  Window().MainMenuRozlacz->Click();
  EXPECT_TRUE(RunUntilDisconnected());
  EXPECT_THAT(recorder_.seen, ElementsAre("Not connected red"));
  Window().MainMenuPolacz->Click();
  EXPECT_TRUE(RunUntilConnected());
  EXPECT_THAT(recorder_.seen,
              ElementsAre("Not connected red", "Not connected red", "Connecting... yellow", "Connected face"));

  // A click on the panel while connected disconnects, another connects.
  recorder_.seen.clear();
  testing_support::MouseClick(Window().PanelStatus1);
  EXPECT_TRUE(RunUntilDisconnected());
  testing_support::MouseClick(Window().PanelStatus1);
  EXPECT_TRUE(RunUntilConnected());

  // The language menu lists both files by their own names, English checked.
  ASSERT_EQ(Window().MainMenuJezyk->Count(), 2);
  ASSERT_NE(LanguageItem("English"), nullptr);
  ASSERT_NE(LanguageItem("Polski"), nullptr);
  EXPECT_TRUE(LanguageItem("English")->GetChecked());
  EXPECT_FALSE(LanguageItem("Polski")->GetChecked());
  EXPECT_TRUE(Boxes().boxes().empty()) << Boxes().last().text;

  // Polish: the window is translated again and stays connected.
  LanguageItem("Polski")->Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(Window().TabParametry->GetCaption(), "Parametry");
  EXPECT_EQ(Window().MainMenuJezyk->GetCaption(), QString::fromUtf8("&Język"));
  EXPECT_EQ(Window().PanelStatus1->GetCaption(), QString::fromUtf8("Połączony"));
  EXPECT_TRUE(LanguageItem("Polski")->GetChecked());
  EXPECT_FALSE(LanguageItem("English")->GetChecked());
  EXPECT_TRUE(Connected());
  // The --port line is described in Polish too, and stays the one checked.
  const TPortMenuItem& given_pl = *Window().GetPortMenu().GetItems().back();
  EXPECT_EQ(given_pl.GetMenuItem()->GetCaption().toStdString(),
            terminal_.slave_path() + " - podany w wierszu polece\u0144");
  EXPECT_TRUE(given_pl.IsChecked());
  // The hosted frames are translated by the brand controller's walk.
  EXPECT_EQ(Window().FrameTabParametry->TabParametrySamochodu->GetCaption(), "Parametry samochodu");
  EXPECT_EQ(Window().FrameBledy->ButtonKasuj->GetCaption(), "Kasuj błędy");
  EXPECT_EQ(program_->UstawienieLED().GetCaption(), "Progi diod LED");
  // Every hosted screen is in the brand controller's table.
  for (vexo::BrandForm form :
       {vexo::BrandForm::kFrameCentralka, vexo::BrandForm::kFrameStanSamochoduPanel, vexo::BrandForm::kFrameBledy,
        vexo::BrandForm::kFrameTabParametry, vexo::BrandForm::kFormInfoOSter, vexo::BrandForm::kFormKorekcjeWtr,
        vexo::BrandForm::kFormOstrzezenieNieuprawnienia, vexo::BrandForm::kFormUstawCzas,
        vexo::BrandForm::kFormUstawienieLED}) {
    EXPECT_NE(program_->Brand().GetForm(form), nullptr) << static_cast<int>(form);
  }
  SaveWindowPicture("program_main_window_96_pl.png");

  // Unplugged: the controller falls silent and the link is lost.
  recorder_.seen.clear();
  controller_.SetFault(emulator::Fault::Silence());
  EXPECT_TRUE(RunUntilDisconnected());
  EXPECT_EQ(Window().GetStatusPolaczenia().GetState(), TGuiStatusPolaczenia::kNotConnected);
  ASSERT_FALSE(recorder_.seen.empty());
  EXPECT_EQ(recorder_.seen.back(), "Brak połączenia red");

  // Shutdown writes the chosen port and the switch.
  program_->Stop();
  QSettings settings(QString::fromStdString(folder_.IniPath().string()), QSettings::IniFormat);
  EXPECT_EQ(settings.value("Port/COM_Name").toString().toStdString(), terminal_.slave_path());
  EXPECT_EQ(settings.value("Port/portTypuCOM").toString(), "1");
  EXPECT_EQ(settings.value("Port/AutoSearch").toString(), "0");
  program_.reset();
  EXPECT_EQ(TranslateKey("10"), "err");
}

// The window and the about box at 120 pixels per inch: 1000 x 737 as
// 800 x 590 grows by 1.25.
TEST_F(ProgramTest, PicturesAt120PixelsPerInch) {
  const QFont old_font = QApplication::font();
  QFont font = old_font;
  font.setPixelSize(vcl::ScaleForPixelsPerInch(QFontInfo(old_font).pixelSize(), 120));
  QApplication::setFont(font);
  Make(120);
  EXPECT_EQ(Window().width(), 1000);
  EXPECT_EQ(Window().height(), 737);
  ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  ASSERT_TRUE(RunUntilConnected());
  EXPECT_TRUE(Window().FrameTabParametry->isVisible());
  SaveWindowPicture("program_main_window_120_en.png");
  ASSERT_NE(LanguageItem("Polski"), nullptr);
  LanguageItem("Polski")->Click();
  QCoreApplication::processEvents();
  SaveWindowPicture("program_main_window_120_pl.png");
  program_->Stop();
  program_.reset();
  QApplication::setFont(old_font);
}

TEST_F(ProgramTest, TheAboutBoxShowsCodeVersionAndTitle) {
  Make();
  ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  TFormAboutBox& about = program_->AboutBox();
  EXPECT_EQ(about.Label1->GetCaption(), "ZORVA-517264");
  EXPECT_EQ(about.LabelExeVersion->GetCaption(), vexo::program_version::kFileVersion);
  EXPECT_EQ(about.GetCaption(), "About the program");
  EXPECT_EQ(about.QZVexoLabel1->GetCaption(), "Service program for sequential gas injection controllers");
  about.show();
  QCoreApplication::processEvents();
  testing_support::SaveWindowPicture(about, "program_about_box_96.png");
  about.hide();
  // An empty version leaves the label empty.
  TFormAboutBox bare("");
  EXPECT_EQ(bare.LabelExeVersion->GetCaption(), "");
  program_->Stop();
}

// An exception that escapes a menu handler is shown by the program's
// handler, which asks the message loop to end; nothing crashes and the
// window still works until the loop returns.
TEST_F(ProgramTest, AnExceptionInAMenuHandlerIsShown) {
  Make();
  ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  struct Thrower {
    void Click(QObject*) { throw std::runtime_error("menu handler failed"); }
  } thrower;
  Window().MainMenuOpcje->SetOnClick(vcl::NotifyEvent(&thrower, &Thrower::Click));
  vcl::MenuItem* item = Window().MainMenuOpcje;
  QMetaObject::invokeMethod(
      qApp, [item] { item->Click(); }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  ASSERT_FALSE(Boxes().boxes().empty());
  EXPECT_EQ(Boxes().last().text, "menu handler failed");
  EXPECT_TRUE(Window().isVisible());
  Window().MainMenuMapaClick(nullptr);
  EXPECT_EQ(Window().PageControl1->GetActivePage(), Window().TabMapa);
  program_->Stop();
}

// The whole entry: a second instance is refused, a missing language file
// ends the start; both end with an exit code that says the program could
// not run, and write no settings.
TEST_F(ProgramTest, RefusedStartsEndWithAFailureExitCode) {
  vcl::Application* app = vcl::Application::Instance();
  ASSERT_NE(app, nullptr);
  fs::remove(folder_.IniPath());
  EXPECT_EQ(vexo::RunProgram(*app, Options(), folder_.Folders(), services_.Make(false), &Boxes()), EXIT_FAILURE);
  ASSERT_EQ(Boxes().boxes().size(), 1u);
  EXPECT_EQ(Boxes().last().text, "The program is already running.\nOnly one copy of the program may run at a time.");
  EXPECT_FALSE(fs::exists(folder_.IniPath()));
  EXPECT_EQ(GetKontrolerAplikacjiMarki(), nullptr);

  fs::remove(folder_.LanguageFolder() / "English.lng");
  fs::remove(folder_.LanguageFolder() / "Polish.lng");
  EXPECT_EQ(vexo::RunProgram(*app, Options(), folder_.Folders(), services_.Make(), &Boxes()), EXIT_FAILURE);
  ASSERT_EQ(Boxes().boxes().size(), 2u);
  EXPECT_THAT(Boxes().last().text, HasSubstr("not found. Reinstall program!"));
  EXPECT_THAT(Boxes().last().text, HasSubstr("Zainstaluj program ponownie!"));
  EXPECT_FALSE(fs::exists(folder_.IniPath()));
  EXPECT_EQ(GetKontrolerAplikacjiMarki(), nullptr);
}

// A failure that escapes the start-up as a thrown string is shown; the
// application controller (and with it the ports' threads) and the brand
// controller are still torn down, the settings are not written, and the
// exit code says that the program failed.
TEST_F(ProgramTest, AFailureThatEscapesStillTearsEverythingDown) {
  struct ThrowingInstance final : vexo::ISingleInstance {
    bool Acquire(const std::string&) override { throw std::string("lock folder unreadable"); }
  };
  vcl::Application* app = vcl::Application::Instance();
  ASSERT_NE(app, nullptr);
  fs::remove(folder_.IniPath());
  TKontrolerAplikacji::Services services = services_.Make();
  services.singleInstance = std::make_unique<ThrowingInstance>();
  EXPECT_EQ(vexo::RunProgram(*app, Options(), folder_.Folders(), std::move(services), &Boxes()), EXIT_FAILURE);
  ASSERT_EQ(Boxes().boxes().size(), 1u);
  EXPECT_EQ(Boxes().last().text, "lock folder unreadable");
  EXPECT_EQ(GetKontrolerAplikacji(), nullptr);
  EXPECT_EQ(GetKontrolerAplikacjiMarki(), nullptr);
  EXPECT_FALSE(fs::exists(folder_.IniPath()));
}

// What a run in a child process found wrong, written to its error output
// (which the parent shows when the child does not end well) as it ends.
class ChildChecks {
 public:
  void Expect(bool condition, const std::string& what) {
    if (!condition) failures_ += what + "\n";
  }
  [[noreturn]] void Exit() const {
    std::fputs(failures_.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(failures_.empty() ? 0 : 1);
  }

 private:
  std::string failures_;
};

// A signal and the box open when it comes.
struct SignalCase {
  const char* name;
  int signal;
  bool calibrating;  // the box opens during a calibration, as the link is lost
  const char* key;   // of the open box's text
};

// A signal ends the program for good (no box waits for a click any more),
// so each run is a child process of its own.
class ProgramSignalTest : public ProgramTest {
 protected:
  // The controller of the calibration: a type with the calibration, idling
  // its engine.
  static constexpr std::uint8_t kModelWithCalibration = 6;
  static constexpr int kParEngineSpeed = 1030;
  static constexpr qint64 kSignalToEndMs = 3000;
  // Only stops a broken run from hanging.
  static constexpr std::chrono::seconds kRunBound{60};

  ProgramSignalTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  [[noreturn]] void RunSignalledAtStart() {
    ChildChecks checks;
    fs::remove(folder_.IniPath());
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    checks.Expect(vexo::RunProgram(App(), Options(), folder_.Folders(), services_.Make(), &Boxes()) == 0,
                  "exit code 0");
    checks.Expect(fs::exists(folder_.IniPath()), "the settings written");
    QSettings settings(QString::fromStdString(folder_.IniPath().string()), QSettings::IniFormat);
    checks.Expect(settings.contains("Port/AutoSearch"), "Port/AutoSearch");
    // The screens registered with the brand controller save their sections.
    checks.Expect(settings.contains("Map3D/Elevation3D"), "Map3D/Elevation3D");
    checks.Expect(settings.contains("Map3D/Rotation3D"), "Map3D/Rotation3D");
    checks.Expect(settings.contains("FormRPMCorrection/ShowValues"), "FormRPMCorrection/ShowValues");
    checks.Expect(GetKontrolerAplikacji() == nullptr, "the application controller gone");
    checks.Expect(GetKontrolerAplikacjiMarki() == nullptr, "the brand controller gone");
    checks.Exit();
  }

  [[noreturn]] void RunSignalledWithABoxOpen(const SignalCase& c) {
    ChildChecks checks;
    if (c.calibrating) {
      controller_.SetImageByte(9, kModelWithCalibration);
      controller_.SetImageByte(21, kModelWithCalibration);
      controller_.AttachEngine({});
    }
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread bound([&] {
      std::unique_lock lock(mutex);
      if (ended.wait_for(lock, kRunBound, [&] { return done; })) return;
      std::fputs("the program did not end\n", stderr);
      std::_Exit(2);
    });
    fs::remove(folder_.IniPath());
    enum class Stage { kConnecting, kOpening, kSignalled } stage = Stage::kConnecting;
    QString box_text;
    std::string key_text;
    QElapsedTimer since_signal;
    // One timer opens the box, another finds it open: a timer does not fire
    // again while its own handler waits for an answer.
    QTimer opener;
    opener.setInterval(10);
    QObject::connect(&opener, &QTimer::timeout, [&] {
      TKontrolerAplikacji* application = GetKontrolerAplikacji();
      if (stage != Stage::kConnecting || !application || application->GetState() != TKontrolerAplikacji::kStateRun ||
          !application->GetVirtualVexo()->IsConnected()) {
        return;
      }
      if (!c.calibrating) {
        stage = Stage::kOpening;
        application->RestoreFactorySettings();  // waits here for the answer
        return;
      }
      // The calibration starts once the live data show the engine running;
      // the controller then falls silent.
      TAVirtualVexoScalarParam* speed = nullptr;
      if (!application->GetVirtualVexo()->GetScalarParam(kParEngineSpeed, speed) || speed->GetFirstValue() <= 0) {
        return;
      }
      GuiAutoKalibracja()->Start();
      if (!GuiAutoKalibracja()->IsRunning()) return;
      stage = Stage::kOpening;
      controller_.SetFault(emulator::Fault::Silence());
    });
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (stage != Stage::kOpening || !box || !box->isVisible()) return;
      stage = Stage::kSignalled;
      box_text = box->text();
      key_text = TranslateKey(c.key);
      since_signal.start();
      std::raise(c.signal);
    });
    opener.start();
    watch.start();
    TKontrolerAplikacji::Services services = services_.Make();
    // The program's own boxes, which wait for a click.
    services.messageBoxes = nullptr;
    const int code = vexo::RunProgram(App(), Options(), folder_.Folders(), std::move(services), nullptr);
    const qint64 signal_to_end_ms = since_signal.isValid() ? since_signal.elapsed() : -1;
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    ended.notify_one();
    bound.join();
    checks.Expect(code == 0, "exit code 0");
    checks.Expect(stage == Stage::kSignalled, "the box was open when the signal came");
    checks.Expect(signal_to_end_ms < kSignalToEndMs,
                  "ended " + std::to_string(signal_to_end_ms) + " ms after the signal");
    checks.Expect(box_text.toStdString() == key_text, "the box open: " + box_text.toStdString());
    checks.Expect(QApplication::activeModalWidget() == nullptr, "no box left open");
    // Left as No: the controller was not told to restore its factory
    // settings.
    checks.Expect(controller_.CountRequests(emulator::vexo2::kCmdFactorySettings) == 0, "no factory settings restored");
    const QSettings settings(QString::fromStdString(folder_.IniPath().string()), QSettings::IniFormat);
    checks.Expect(settings.value("Port/COM_Name").toString().toStdString() == terminal_.slave_path(),
                  "the settings written");
    checks.Expect(GetKontrolerAplikacji() == nullptr, "the application controller gone");
    checks.Exit();
  }

  static vcl::Application& App() { return *vcl::Application::Instance(); }
};

// SIGTERM ends the program the way closing its window does: the loop
// returns, the settings are written, everything is torn down.
TEST_F(ProgramSignalTest, SigtermClosesTheProgramWithItsSettingsSaved) {
  ASSERT_NE(vcl::Application::Instance(), nullptr);
  EXPECT_EXIT(RunSignalledAtStart(), ::testing::ExitedWithCode(0), "");
}

// SIGTERM and SIGINT end the program whatever box is open: the box is left
// as Cancel, or as No where it asks, and within a couple of seconds of the
// signal the loop has returned, the window closed as the installer closes
// it, the settings written. The boxes are the program's own, which wait for
// a click: "No connection..." once the controller fell silent during a
// calibration (the box waits inside the application's tick), and the
// question before the factory settings.
TEST_F(ProgramSignalTest, ASignalEndsTheProgramWhateverBoxIsOpen) {
  const SignalCase kCases[] = {
      {"SIGTERM, the link lost during a calibration", SIGTERM, true, "801"},
      {"SIGINT, the factory settings asked for", SIGINT, false, "92_V1"},
  };
  ASSERT_NE(vcl::Application::Instance(), nullptr);
  for (const SignalCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(RunSignalledWithABoxOpen(c), ::testing::ExitedWithCode(0), "");
  }
}

TEST(ProgramArguments, PortAndUnknownArguments) {
  vexo::ProgramOptions options;
  std::string error;
  EXPECT_TRUE(vexo::ParseProgramArguments({"--port", "/dev/pts/7"}, options, error));
  EXPECT_EQ(options.port, "/dev/pts/7");
  vexo::ProgramOptions joined;
  EXPECT_TRUE(vexo::ParseProgramArguments({"--port=/dev/ttyUSB1"}, joined, error));
  EXPECT_EQ(joined.port, "/dev/ttyUSB1");
  vexo::ProgramOptions none;
  EXPECT_TRUE(vexo::ParseProgramArguments({}, none, error));
  EXPECT_EQ(none.port, "");
  EXPECT_FALSE(vexo::ParseProgramArguments({"--port"}, none, error));
  EXPECT_FALSE(vexo::ParseProgramArguments({"--verbose"}, none, error));
  EXPECT_THAT(error, HasSubstr("--verbose"));
}

// Where the data folders are found, by what exists: next to the executable
// first (the build tree), then the installed data folder found from the
// executable's folder (an install under any prefix), then the configured
// one. The executable is in <root>/bin, the install's data folder in
// <root>/share/tool, the configured one in <root>/configured/tool.
TEST(ProgramFolders, BesideTheExecutableElseInstalledFromItsFolderElseConfigured) {
  struct Case {
    const char* name;
    std::vector<const char*> present;  // folders below the root
    const char* from_program;
    const char* configured;
    // Below the root: "Lang", "Docs" and "Firmware", and the program folder.
    const char* language;
    const char* docs;
    const char* firmware;
    const char* program;
  };
  const Case kCases[] = {
      {"the build tree: beside the executable, the rest installed",
       {"bin/Lang", "bin/Docs", "share/tool/Lang", "share/tool/Docs", "configured/tool/Lang"},
       "../share/tool",
       "configured/tool",
       "bin/Lang",
       "bin/Docs",
       "share/tool/Firmware",
       "bin"},
      {"installed under another prefix than the configured one",
       {"share/tool/Lang", "share/tool/Docs"},
       "../share/tool",
       "configured/tool",
       "share/tool/Lang",
       "share/tool/Docs",
       "share/tool/Firmware",
       "share/tool"},
      {"an install found from the executable wins over another at the configured place",
       {"share/tool/Lang", "share/tool/Docs", "configured/tool/Lang", "configured/tool/Docs"},
       "../share/tool",
       "configured/tool",
       "share/tool/Lang",
       "share/tool/Docs",
       "share/tool/Firmware",
       "share/tool"},
      {"nothing found from the executable: the configured folder",
       {"configured/tool/Lang"},
       "../share/tool",
       "configured/tool",
       "configured/tool/Lang",
       "configured/tool/Docs",
       "configured/tool/Firmware",
       "configured/tool"},
      {"nothing anywhere: the configured folder is named",
       {},
       "../share/tool",
       "configured/tool",
       "configured/tool/Lang",
       "configured/tool/Docs",
       "configured/tool/Firmware",
       "configured/tool"},
      {"no configured folder: the one from the executable",
       {},
       "../share/tool",
       nullptr,
       "share/tool/Lang",
       "share/tool/Docs",
       "share/tool/Firmware",
       "share/tool"},
      {"no installed folder at all: beside the executable",
       {},
       nullptr,
       nullptr,
       "bin/Lang",
       "bin/Docs",
       "bin/Firmware",
       "bin"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const std::string root = dir.path().string() + "/";
    fs::create_directories(dir.path() / "bin");
    for (const char* folder : c.present) fs::create_directories(dir.path() / folder);
    vexo::InstalledDataFolder installed;
    if (c.from_program) installed.from_program = c.from_program;
    if (c.configured) installed.configured = QString::fromStdString(root + c.configured);
    const vexo::ProgramFolders folders = vexo::FindProgramFolders(QString::fromStdString(root + "bin"), installed);
    EXPECT_EQ(folders.language.toStdString(), root + c.language);
    EXPECT_EQ(folders.docs.toStdString(), root + c.docs);
    EXPECT_EQ(folders.firmware.toStdString(), root + c.firmware);
    EXPECT_EQ(folders.program.toStdString(), root + c.program);
  }
}

// The folder the Documentation menu opens, found from the built program's
// folder, is the build's "Docs", and holds the installer's guide in both
// languages. (That an install puts them into the data folder is the test
// docs.shipped_guide.)
TEST(ProgramFolders, TheDocumentationFolderBesideTheProgramHoldsTheGuide) {
  const QString build = QString::fromStdString(testing_support::BuildDir().string());
  const vexo::ProgramFolders folders =
      vexo::FindProgramFolders(build, {"../nonexistent/share/tool", "/nonexistent/share/tool"});
  EXPECT_EQ(folders.docs.toStdString(), (build + "/Docs").toStdString());
  for (const char* guide : {"installer-guide-en.html", "installer-guide-pl.html"}) {
    EXPECT_TRUE(QFileInfo(QDir(folders.docs).filePath(guide)).isFile()) << guide;
  }
}

}  // namespace
