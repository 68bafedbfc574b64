// The program options window with the brand controller of this build: the
// gas/petrol key caught from real key events (left and right modifiers
// told by their scan codes) and used by the main window, the settings INI
// written and read back, a window closed without a choice, and the choices
// reaching the map chart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/IniFile.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/ScreenChecks.h"
#include "support/qt/WidgetDriver.h"
#include "ui/charts/ChartThemes.h"
#include "ui/main/BrandDoubles.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/options/FormOpcjeProgramu.h"
#include "ui/options/GuiOpcjeProgramu.h"
#include "ui/options/VirtualKeyNames.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/ListBox.h"
#include "ui/vcl/ModifierKeyTracker.h"
#include "ui/vcl/Screen.h"

namespace {

namespace fs = std::filesystem;
using brand_test::Log;
using brand_test::RecordingApplication;
using brand_test::TestBrand;
using brand_test::TestMainWindow;

// X keyboard key codes (the Linux input code + 8) of the keys the tests press.
constexpr quint32 kScanLeftShift = 42 + 8;
constexpr quint32 kScanRightShift = 54 + 8;
constexpr quint32 kScanLeftCtrl = 29 + 8;
constexpr quint32 kScanRightCtrl = 97 + 8;
constexpr quint32 kScanLeftAlt = 56 + 8;
constexpr quint32 kScanA = 30 + 8;
constexpr quint32 kScanGrave = 41 + 8;
constexpr quint32 kScanF5 = 63 + 8;
constexpr quint32 kScanEnter = 28 + 8;

constexpr int kParLpgValve = 1310;

Qt::KeyboardModifier ModifierOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Shift:
      return Qt::ShiftModifier;
    case Qt::Key_Control:
      return Qt::ControlModifier;
    case Qt::Key_Alt:
      return Qt::AltModifier;
    default:
      return Qt::NoModifier;
  }
}

// The keyboard as the platform reports it to a window: every event carries
// the key's scan code and the modifiers held at that moment.
class Keyboard {
 public:
  explicit Keyboard(QWidget* window) : window_(window) {}

  void Press(int qt_key, quint32 scan_code, const QString& text = {}) {
    held_ |= ModifierOf(qt_key);
    Send(QEvent::KeyPress, qt_key, scan_code, text);
  }
  void Release(int qt_key, quint32 scan_code, const QString& text = {}) {
    held_ &= ~Qt::KeyboardModifiers(ModifierOf(qt_key));
    Send(QEvent::KeyRelease, qt_key, scan_code, text);
  }
  void Click(int qt_key, quint32 scan_code, const QString& text = {}) {
    Press(qt_key, scan_code, text);
    Release(qt_key, scan_code, text);
  }

 private:
  void Send(QEvent::Type type, int qt_key, quint32 scan_code, const QString& text) {
    QKeyEvent event(type, qt_key, held_, scan_code, 0, 0, text);
    QCoreApplication::sendEvent(window_->windowHandle(), &event);
  }

  QWidget* window_;
  Qt::KeyboardModifiers held_;
};

class ProgramOptionsTest : public ::testing::Test {
 protected:
  ProgramOptionsTest() : timers_(clock_), app_(log_), main_(log_) {
    program_ = dir_.path() / "program";
    lang_ = program_ / "Lang";
    config_ = dir_.path() / "config";
    fs::create_directories(lang_);
    fs::create_directories(config_);
    for (const char* file : {"English.lng", "Polish.lng"}) {
      fs::copy_file(testing_support::SourceDir() / "Lang" / file, lang_ / file);
    }
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.string()));
    vcl::ModifierKeyTracker::Install();
    Run(96);
  }
  ~ProgramOptionsTest() override {
    Quit();
    if (had_config_) {
      qputenv("XDG_CONFIG_HOME", old_config_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  // A run of the program's part that the options live in: the brand
  // controller with the main window, the map chart bound to a model, the
  // options window, and the start-up's two loads of the settings.
  void Run(int ppi, const char* language = "English.lng") {
    brand_ = std::make_unique<TestBrand>(
        app_, vexo::BrandFolders{QString::fromStdString(program_.string()), QString::fromStdString(lang_.string())},
        &boxes_);
    SetKontrolerAplikacjiMarki(brand_.get());
    app_.brand = brand_.get();
    brand_->SetMainWindow(&main_);
    model_ = initializer_.CreateDefaultModel();
    chart_ = std::make_unique<TFrameWykresMap>(nullptr, vexo::params::DesignScale(96));
    chart_->SetLanguageFileName((lang_ / language).string());
    options_ = std::make_unique<TFormOpcjeProgramu>(&main_, vexo::params::DesignScale(ppi));
    brand_->RegisterSettingsScreen(vexo::SettingsScreen::kProgramOptions, GuiOpcjeProgramu().get());
    brand_->Init();
    brand_->LoadProgramSettings();
    app_.SetLanguageFile((lang_ / language).string());
    chart_->SetVirtualVexo(model_);
    options_->SetVirtualVexo(model_);
    brand_->SetVirtualVexo(model_);
    brand_->ShowMainForm();
    brand_->LoadProgramSettings();
  }
  // The program's shutdown: the settings written, everything torn down.
  void Quit() {
    if (!brand_) return;
    brand_->SaveProgramSettings();
    brand_->RegisterSettingsScreen(vexo::SettingsScreen::kProgramOptions, nullptr);
    options_.reset();
    chart_.reset();
    main_.hide();
    brand_->SetMainWindow(nullptr);
    SetKontrolerAplikacjiMarki(nullptr);
    brand_.reset();
    app_.brand = nullptr;
  }
  void Restart() {
    Quit();
    Run(96);
  }
  // A restart with a settings file of the test's own.
  void RestartWith(const std::string& ini) {
    Quit();
    WriteIni(ini);
    Run(96);
  }

  fs::path IniPath() const { return config_ / "QzTervalo II" / "Settings 9.1.0.0.ini"; }
  std::string IniText() const {
    std::ifstream file(IniPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  void WriteIni(const std::string& text) {
    fs::create_directories(IniPath().parent_path());
    std::ofstream(IniPath(), std::ios::binary) << text;
  }

  // The options window shown from the menu, its key edit with the focus.
  Keyboard OpenOptions() {
    options_->Show();
    options_->activateWindow();
    options_->EditKlawiszPrzelaczeniaGazBenzyna->setFocus();
    return Keyboard(options_.get());
  }
  QString KeyText() const { return options_->EditKlawiszPrzelaczeniaGazBenzyna->GetText(); }

  double GasValve() {
    TAVirtualVexoScalarParam* valve = nullptr;
    EXPECT_TRUE(model_->GetScalarParam(kParLpgValve, valve));
    return valve ? valve->GetFirstValue() : -1;
  }
  // Whether a key on the main window switched between gas and petrol.
  bool Switches(int qt_key, quint32 scan_code, int modifier_key = 0, quint32 modifier_scan = 0) {
    Keyboard keyboard(&main_);
    main_.activateWindow();
    main_.edit->setFocus();
    const double before = GasValve();
    if (modifier_key) keyboard.Press(modifier_key, modifier_scan);
    keyboard.Click(qt_key, scan_code);
    if (modifier_key) keyboard.Release(modifier_key, modifier_scan);
    return GasValve() != before;
  }

  T3DViewChanger& View() { return GuiWykresMap()->ZmianaWidoku(); }

  // A click on a theme of the list, as the user picks it.
  void PickTheme(int index) {
    vcl::ListBox* list = options_->ListaSkorek;
    testing_support::MouseClick(list->viewport(), list->visualItemRect(list->item(index)).center());
  }
  // A click on a check box's square.
  static void Tick(vcl::CheckBox* box) { testing_support::MouseClick(box, QPoint(8, box->height() / 2)); }

  testing_support::TempDir dir_;
  fs::path program_, lang_, config_;
  QByteArray old_config_;
  bool had_config_ = false;
  // The map chart's timers run on simulated time.
  testing_support::ManualClock clock_;
  testing_support::ManualTimerScheduler timers_;
  TInicjalizatorWersji initializer_;
  Log log_;
  testing_support::ScriptedMessageBoxSink boxes_;
  RecordingApplication app_;
  TestMainWindow main_;
  std::unique_ptr<TestBrand> brand_;
  boost::shared_ptr<TVexo_v2> model_;
  std::unique_ptr<TFrameWykresMap> chart_;
  std::unique_ptr<TFormOpcjeProgramu> options_;
};

TEST(VirtualKeyNamesTest, KeysAreShownByNameAndCode) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {192, "` (192)"},     {65, "A (65)"},
      {90, "Z (90)"},       {48, "0 (48)"},
      {112, "F1 (112)"},    {135, "F24 (135)"},
      {96, "Num 0 (96)"},   {105, "Num 9 (105)"},
      {160, "Shift (160)"}, {161, "Right Shift (161)"},
      {162, "Ctrl (162)"},  {163, "Right Ctrl (163)"},
      {164, "Alt (164)"},   {165, "Right Alt (165)"},
      {32, "Space (32)"},   {27, "Esc (27)"},
      {37, "Left (37)"},    {220, "\\ (220)"},
      {222, "' (222)"},     {7, " (7)"},
  };
  for (const Case& c : cases) EXPECT_EQ(options::VirtualKeyText(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST_F(ProgramOptionsTest, WithoutASettingsFileTheDesignedChoicesHold) {
  EXPECT_EQ(options_->ListaSkorek->GetItemIndex(), 0);
  EXPECT_FALSE(options_->CheckBoxPozycjaNadKursoremMapy->GetChecked());
  EXPECT_TRUE(options_->CheckBoxPozycjaPodKursoremMyszki->GetChecked());
  EXPECT_TRUE(options_->CheckBoxPokarzLegende->GetChecked());
  EXPECT_EQ(KeyText(), "` (192)");
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 192);
  EXPECT_EQ(View().GetCurrentTheme(), charts::FindChartTheme("THEME_0"));
  EXPECT_FALSE(View().GetShowMapCursor());
  EXPECT_TRUE(View().GetShowLegend());
  EXPECT_TRUE(GuiWykresMap()->GetPokazKursorMyszy());
  EXPECT_TRUE(Switches(Qt::Key_QuoteLeft, kScanGrave));
}

TEST_F(ProgramOptionsTest, CaptionsInEnglishAndPolish) {
  EXPECT_EQ(options_->GetCaption(), "Options");
  EXPECT_EQ(options_->GroupBoxSkroty->GetCaption(), "Keyboard shortcuts");
  EXPECT_EQ(options_->LabelKlawiszPrzelaczeniaGazBenzyna->GetCaption(), "Gas/petrol switch key");
  EXPECT_EQ(options_->GroupBox3D->GetCaption(), "3-D view");
  EXPECT_EQ(options_->GroupBoxWyglad->GetCaption(), "Look");
  EXPECT_EQ(options_->CheckBoxPozycjaNadKursoremMapy->GetCaption(), "Show position marks at the map cursor");
  EXPECT_EQ(options_->CheckBoxPozycjaPodKursoremMyszki->GetCaption(), "Show the position under the mouse cursor");
  EXPECT_EQ(options_->CheckBoxPokarzLegende->GetCaption(), "Show legend");
  EXPECT_EQ(options_->BitBtnOK->GetCaption(), "OK");
  QStringList themes;
  for (int i = 0; i < options_->ListaSkorek->GetItemCount(); ++i) themes << options_->ListaSkorek->GetItem(i);
  EXPECT_EQ(themes, QStringList({"Classic", "Classic with grid", "Classic grey", "Black", "Very black"}));
  EXPECT_TRUE(options_->GetStayOnTop());

  // Another language keeps the chosen theme.
  options_->ListaSkorek->SetItemIndex(3);
  app_.SetLanguageFile((lang_ / "Polish.lng").string());
  options_->SetVirtualVexo(model_);
  EXPECT_EQ(options_->GetCaption(), "Opcje");
  EXPECT_EQ(options_->GroupBoxSkroty->GetCaption(), QString::fromUtf8("Skróty klawiszowe"));
  EXPECT_EQ(options_->ListaSkorek->GetItem(1), QString::fromUtf8("Klasyczny z siatką"));
  EXPECT_EQ(options_->ListaSkorek->GetItemIndex(), 3);
}

// Each key the installer presses in the edit becomes the gas/petrol key; a
// held Shift, Ctrl or Alt is taken by its side instead of the key.
TEST_F(ProgramOptionsTest, TheKeyIsCaughtFromTheKeyboard) {
  struct Case {
    const char* what;
    int modifier;
    quint32 modifier_scan;
    int key;
    quint32 scan;
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"F5", 0, 0, Qt::Key_F5, kScanF5, "F5 (116)", 116},
      {"A", 0, 0, Qt::Key_A, kScanA, "A (65)", 65},
      {"right Ctrl and A", Qt::Key_Control, kScanRightCtrl, Qt::Key_A, kScanA, "Right Ctrl (163)", 163},
      {"left Ctrl and A", Qt::Key_Control, kScanLeftCtrl, Qt::Key_A, kScanA, "Ctrl (162)", 162},
      {"right Shift and A", Qt::Key_Shift, kScanRightShift, Qt::Key_A, kScanA, "Right Shift (161)", 161},
      {"left Alt and A", Qt::Key_Alt, kScanLeftAlt, Qt::Key_A, kScanA, "Alt (164)", 164},
      {"the grave key", 0, 0, Qt::Key_QuoteLeft, kScanGrave, "` (192)", 192},
  };
  Keyboard keyboard = OpenOptions();
  for (const Case& c : cases) {
    if (c.modifier) keyboard.Press(c.modifier, c.modifier_scan);
    keyboard.Click(c.key, c.scan);
    if (c.modifier) keyboard.Release(c.modifier, c.modifier_scan);
    EXPECT_EQ(KeyText(), QString::fromLatin1(c.text)) << c.what;
    EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), c.code) << c.what;
  }
  // The right Ctrl alone.
  keyboard.Click(Qt::Key_Control, kScanRightCtrl);
  EXPECT_EQ(KeyText(), "Right Ctrl (163)");
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 163);
  // With the left Shift and the right Ctrl held, the Ctrl is taken.
  keyboard.Press(Qt::Key_Shift, kScanLeftShift);
  keyboard.Press(Qt::Key_Control, kScanRightCtrl);
  keyboard.Click(Qt::Key_A, kScanA);
  keyboard.Release(Qt::Key_Control, kScanRightCtrl);
  keyboard.Release(Qt::Key_Shift, kScanLeftShift);
  EXPECT_EQ(KeyText(), "Right Ctrl (163)");
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 163);
  EXPECT_TRUE(options_->isVisible());
}

// The key caught in the options is the one the main window answers to, on
// its side only.
TEST_F(ProgramOptionsTest, TheMainWindowAnswersToTheCaughtKey) {
  Keyboard keyboard = OpenOptions();
  keyboard.Click(Qt::Key_Control, kScanRightCtrl);
  ASSERT_EQ(brand_->GetGasPetrolSwitchKey(), 163);
  EXPECT_FALSE(Switches(Qt::Key_QuoteLeft, kScanGrave));
  EXPECT_FALSE(Switches(Qt::Key_Control, kScanLeftCtrl));
  EXPECT_TRUE(Switches(Qt::Key_Control, kScanRightCtrl));
  // A letter typed while the right Ctrl is held reaches the window as the
  // Ctrl key first.
  EXPECT_TRUE(Switches(Qt::Key_A, kScanA, Qt::Key_Control, kScanRightCtrl));

  keyboard = OpenOptions();
  keyboard.Click(Qt::Key_F5, kScanF5);
  EXPECT_TRUE(Switches(Qt::Key_F5, kScanF5));
  EXPECT_FALSE(Switches(Qt::Key_Control, kScanRightCtrl));
}

// Enter presses the window's OK button instead of becoming the key.
TEST_F(ProgramOptionsTest, EnterClosesTheWindowAndKeepsTheKey) {
  Keyboard keyboard = OpenOptions();
  keyboard.Click(Qt::Key_F5, kScanF5);
  keyboard.Click(Qt::Key_Return, kScanEnter, "\r");
  EXPECT_FALSE(options_->isVisible());
  EXPECT_EQ(KeyText(), "F5 (116)");
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 116);
}

// Every choice is written at shutdown and back in force at the next start.
TEST_F(ProgramOptionsTest, ChoicesSurviveARestart) {
  Keyboard keyboard = OpenOptions();
  keyboard.Press(Qt::Key_Control, kScanRightCtrl);
  keyboard.Click(Qt::Key_A, kScanA);
  keyboard.Release(Qt::Key_Control, kScanRightCtrl);
  PickTheme(4);
  ASSERT_EQ(options_->ListaSkorek->GetItemIndex(), 4);
  Tick(options_->CheckBoxPozycjaNadKursoremMapy);
  Tick(options_->CheckBoxPozycjaPodKursoremMyszki);
  Tick(options_->CheckBoxPokarzLegende);
  testing_support::MouseClick(options_->BitBtnOK);
  EXPECT_FALSE(options_->isVisible());

  Restart();
  const std::string ini = IniText();
  for (const char* line : {"ThemeId=4", "ShowMapCursor=1", "ShowMouseCursor=0", "ShowLegend=0",
                           "GasPetrolSwitchKey_String=Right Ctrl (163)", "GasPetrolSwitchKey=163"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
  }
  EXPECT_EQ(options_->ListaSkorek->GetItemIndex(), 4);
  EXPECT_TRUE(options_->CheckBoxPozycjaNadKursoremMapy->GetChecked());
  EXPECT_FALSE(options_->CheckBoxPozycjaPodKursoremMyszki->GetChecked());
  EXPECT_FALSE(options_->CheckBoxPokarzLegende->GetChecked());
  EXPECT_EQ(KeyText(), "Right Ctrl (163)");
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 163);
  EXPECT_EQ(View().GetCurrentTheme(), charts::FindChartTheme("THEME_4"));
  EXPECT_TRUE(View().GetShowMapCursor());
  EXPECT_FALSE(View().GetShowLegend());
  EXPECT_FALSE(GuiWykresMap()->GetPokazKursorMyszy());
  EXPECT_TRUE(Switches(Qt::Key_Control, kScanRightCtrl));
  EXPECT_FALSE(Switches(Qt::Key_Control, kScanLeftCtrl));
}

// Opened and closed without a choice, the window changes nothing: not the
// key, not the chart, not the file.
TEST_F(ProgramOptionsTest, ClosingWithoutAChoiceLeavesEverythingAsItWas) {
  RestartWith(
      "[ProgramOptions]\nThemeId=2\nShowMapCursor=1\nShowMouseCursor=0\nShowLegend=0\n"
      "GasPetrolSwitchKey_String=F5 (116)\nGasPetrolSwitchKey=116\n");
  const std::string before = IniText();
  const charts::ChartTheme* theme = View().GetCurrentTheme();
  ASSERT_EQ(theme, charts::FindChartTheme("THEME_2"));

  OpenOptions();
  options_->Close();
  EXPECT_FALSE(options_->isVisible());
  OpenOptions();
  testing_support::MouseClick(options_->BitBtnOK);

  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 116);
  EXPECT_EQ(KeyText(), "F5 (116)");
  EXPECT_EQ(View().GetCurrentTheme(), theme);
  EXPECT_TRUE(View().GetShowMapCursor());
  EXPECT_FALSE(View().GetShowLegend());
  EXPECT_FALSE(GuiWykresMap()->GetPokazKursorMyszy());
  EXPECT_EQ(IniText(), before);
  Restart();
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 116);
  EXPECT_EQ(options_->ListaSkorek->GetItemIndex(), 2);
  EXPECT_EQ(KeyText(), "F5 (116)");
  EXPECT_TRUE(Switches(Qt::Key_F5, kScanF5));
}

// A theme number outside the list selects nothing and loads no theme; the
// file then says that nothing is selected.
TEST_F(ProgramOptionsTest, AThemeOutsideTheListLoadsNone) {
  const fs::path folder = fs::current_path();
  RestartWith("[ProgramOptions]\nThemeId=7\n");
  EXPECT_EQ(options_->ListaSkorek->GetItemIndex(), -1);
  EXPECT_EQ(View().GetCurrentTheme(), charts::FindChartTheme("THEME_0"));
  EXPECT_EQ(fs::current_path(), folder);
  Restart();
  EXPECT_NE(IniText().find("ThemeId=-1"), std::string::npos) << IniText();
}

// Each theme chosen in the list is the chart's at once; the display
// options follow their boxes.
TEST_F(ProgramOptionsTest, ChoicesReachTheMapChartAtOnce) {
  OpenOptions();
  for (int index = 0; index < TGuiOpcjeProgramu::kThemeCount; ++index) {
    const char* expected[] = {"THEME_0", "THEME_1", "THEME_2", "THEME_3", "THEME_4"};
    PickTheme(index);
    EXPECT_EQ(View().GetCurrentTheme(), charts::FindChartTheme(expected[index])) << index;
  }
  Tick(options_->CheckBoxPozycjaNadKursoremMapy);
  EXPECT_TRUE(View().GetShowMapCursor());
  Tick(options_->CheckBoxPozycjaNadKursoremMapy);
  EXPECT_FALSE(View().GetShowMapCursor());
  Tick(options_->CheckBoxPozycjaPodKursoremMyszki);
  EXPECT_FALSE(GuiWykresMap()->GetPokazKursorMyszy());
  Tick(options_->CheckBoxPozycjaPodKursoremMyszki);
  EXPECT_TRUE(GuiWykresMap()->GetPokazKursorMyszy());
  Tick(options_->CheckBoxPokarzLegende);
  EXPECT_FALSE(View().GetShowLegend());
}

// Pictures at 96 and 120 pixels per inch in English and Polish.
TEST_F(ProgramOptionsTest, PicturesAtTwoScreenDensitiesInBothLanguages) {
  for (const char* language : {"English.lng", "Polish.lng"}) {
    for (int ppi : {96, 120}) {
      Quit();
      Run(ppi, language);
      Keyboard keyboard = OpenOptions();
      keyboard.Click(Qt::Key_Control, kScanRightCtrl);
      options_->ListaSkorek->SetItemIndex(1);
      QApplication::processEvents();
      EXPECT_EQ(options_->GetClientWidth(), vcl::ScaleForPixelsPerInch(TFormOpcjeProgramu::kClientWidth, ppi));
      const std::string name = std::string("ui_options_form_opcje_programu_") +
                               (std::string(language) == "Polish.lng" ? "pl_" : "en_") + std::to_string(ppi) + ".png";
      testing_support::SaveCheckedPicture(options_.get(), testing_support::OutputDir() / name);
    }
  }
}

}  // namespace
