// The brand application controller of this build over doubles of the
// application controller, the main window, the forms of the table and the
// screens that keep settings; the settings INI in a temporary configuration
// folder.
#include "ui/main/KontrolerAplikacjiMarkiQZ.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "app/IniFile.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/WidgetDriver.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/main/BrandDoubles.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/FileDialog.h"

namespace brand_test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using vexo::BrandForm;

// A brand that names only what every brand must.
class GeneralBrand final : public TKontrolerAplikacjiMarkiOgolny {
 public:
  using TKontrolerAplikacjiMarkiOgolny::TKontrolerAplikacjiMarkiOgolny;
  // The name has a backslash at both ends, the same shape as the folder name of this build's own
  // brand, which the tests read back as "\\QzTervalo II\\" while the folder on disk is plain
  // "QzTervalo II".
  std::string GetDataFolderName() override { return "\\General\\"; }
  void SetMainFormEnabled(bool) override {}
};

// Every form and frame of the table besides the main window, by the name of
// the program's class without its T.
const std::map<BrandForm, std::string> kFormNames = {
    {BrandForm::kFormAboutBox, "FormAboutBox"},
    {BrandForm::kFormAktualizacjaAdapteraOBD, "FormAktualizacjaAdapteraOBD"},
    {BrandForm::kFormAktualizacjaRejestratora, "FormAktualizacjaRejestratora"},
    {BrandForm::kFormAktualizacjaSter, "FormAktualizacjaSter"},
    {BrandForm::kFormAutoAdaptacja, "FormAutoAdaptacja"},
    {BrandForm::kFormAutoSearch, "FormAutoSearch"},
    {BrandForm::kFormBledyOBD, "FormBledyOBD"},
    {BrandForm::kFormKorekcjeWtr, "FormKorekcjeWtr"},
    {BrandForm::kFormMsgBoxMapaNieZebrana, "FormMsgBoxMapaNieZebrana"},
    {BrandForm::kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji, "FormMsgBoxWyborOpcjiNDQPoAutoKalibracji"},
    {BrandForm::kFormInfoOSter, "FormInfoOSter"},
    {BrandForm::kFormOpcjeProgramu, "FormOpcjeProgramu"},
    {BrandForm::kFormOscyloskopSearch, "FormOscyloskopSearch"},
    {BrandForm::kFormOstrzezenieNieuprawnienia, "FormOstrzezenieNieuprawnienia"},
    {BrandForm::kFormRamkaZamrozona, "FormRamkaZamrozona"},
    {BrandForm::kFormUstawCzas, "FormUstawCzas"},
    {BrandForm::kFormUstawienieLED, "FormUstawienieLED"},
    {BrandForm::kFrameAutoKalibracja, "FrameAutoKalibracja"},
    {BrandForm::kFrameBledy, "FrameBledy"},
    {BrandForm::kFrameCentralka, "FrameCentralka"},
    {BrandForm::kFrameKorekcjaOdCisnienia, "FrameKorekcjaOdCisnienia"},
    {BrandForm::kFrameKorekcjaOdTemperatury, "FrameKorekcjaOdTemperatury"},
    {BrandForm::kFrameKorekcjaOdObrotow, "FrameKorekcjaOdObrotow"},
    {BrandForm::kFrameOscyloskop, "FrameOscyloskop"},
    {BrandForm::kFrameRejestrator, "FrameRejestrator"},
    {BrandForm::kFrameStanSamochoduPanel, "FrameStanSamochoduPanel"},
    {BrandForm::kFrameTabParametry, "FrameTabParametry"},
    {BrandForm::kFrameWskazniki, "FrameWskazniki"},
    {BrandForm::kFrameWskaznikiCzasuWtr, "FrameWskaznikiCzasuWtr"},
    {BrandForm::kFrameWykresMap, "FrameWykresMap"},
};

// "Zażółć gęślą jaźń" in Windows-1250, and as the program's text.
const std::string kPolishCp1250 =
    "Za\xBF\xF3\xB3\xE6 g\xEA\x9C"
    "l\xB9 ja\x9F\xF1";
// Same sentence as the bytes above, one code point for each non-ASCII byte: \xBF is U+017C, \xB3
// is U+0142. A loader that took the file for Latin-1 would turn \xBF into an inverted question
// mark, so comparing with this constant shows that the Windows-1250 table was used.
const std::string kPolishUtf8 = "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144";

// Fixture around one brand controller whose collaborators are doubles writing into the same log_,
// so a test can check the order of calls across the application, the main window, the forms and
// the settings screens. A test clears log_ before the step it measures, because entries from Init
// or an earlier step stay in it. Each test gets its own temporary program and configuration
// folders.
class BrandControllerTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, not of this list: clock_ and log_
  // are declared before the members that take them by reference and must stay so.
  BrandControllerTest() : timers_(clock_), app_(log_), main_(log_) {
    program_ = dir_.path() / "program";
    lang_ = program_ / "Lang";
    config_ = dir_.path() / "config";
    fs::create_directories(lang_);
    fs::create_directories(config_);
    // Key 820 is the text of the service question. 90_V1 holds two pairs of label and pattern for
    // the open dialog and 91_V1 one pair for the save dialog; the dialog test counts 2 and 1 name
    // filters from them. Key 10 has another text in each language file, so Translate("10") tells
    // which file is loaded.
    WriteFile("English.lng",
              "Language=English\n820=Service due. Set the next service now?\n90_V1=Settings files|*.ust|All files|*.*\n"
              "91_V1=Settings files|*.ust\n10=Ten\n");
    WriteFile("Deutsch.lng", "Language=Deutsch\n10=Zehn\n");
    WriteFile("Polish.lng", "Language=Polski\n10=" + kPolishCp1250 + "\n");
    // qgetenv returns an empty array both for an unset and for an empty variable, so whether it
    // was set is kept separately; the destructor needs this to choose between putting the value
    // back and removing the variable.
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    had_config_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // Has to come before any Init, which opens the settings INI below this folder; without it the
    // tests would read and write the settings of the user who runs them.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.string()));
    MakeBrand();
  }
  ~BrandControllerTest() override {
    // The controller goes while XDG_CONFIG_HOME still points into the temporary folder and while
    // the doubles it was given are alive. Left to the members' own destruction, it would end only
    // after the environment had been put back.
    brand_.reset();
    if (had_config_) {
      qputenv("XDG_CONFIG_HOME", old_config_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }

  // Binary mode keeps the bytes as given, which matters for code page texts and NULs. The stream
  // is a temporary, so the file is flushed and closed when the statement ends, and a second call
  // with the same name replaces the content.
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(lang_ / name, std::ios::binary) << bytes;
  }
  std::string Lang(const std::string& name) const { return (lang_ / name).string(); }
  fs::path IniPath() const { return config_ / "QzTervalo II" / "Settings 9.1.0.0.ini"; }

  // Makes a controller as at a new program run, over the same folders and doubles. The old one is
  // destroyed first, so that two controllers never overlap on the program-wide DialogBox, which
  // lives with the controller. Only the main window is registered again: forms, settings screens,
  // the model and listeners of the controller's own events have to be given to the new one by the
  // test.
  void MakeBrand() {
    brand_.reset();
    brand_ = std::make_unique<TestBrand>(
        app_, vexo::BrandFolders{QString::fromStdString(program_.string()), QString::fromStdString(lang_.string())},
        &boxes_);
    // RecordingApplication::SetLanguageFile passes the file on through this pointer; if it were
    // not renewed here, the call would go to the controller destroyed above.
    app_.brand = brand_.get();
    brand_->SetMainWindow(&main_);
  }

  // A form of the table, registered.
  TestForm& AddForm(BrandForm form) {
    // forms_ owns the form and the controller gets a plain pointer. Since the vector holds
    // unique_ptrs, earlier pointers and the returned references stay valid when it grows. at()
    // throws for a form that is not in kFormNames.
    forms_.push_back(std::make_unique<TestForm>(kFormNames.at(form), log_));
    brand_->RegisterForm(form, forms_.back().get());
    return *forms_.back();
  }

  // The names of the registered forms that the controls changer lists, in
  // its order.
  std::vector<std::string> ListedForms() {
    // Keeps the names that begin with "Form" or "Frame", so that buttons, labels and edits in the
    // same list drop out, and writes "Screen" for the application object. The main window would
    // appear as "FormMain" if it were still listed, while its edit, "EditOnMain", never does.
    std::vector<std::string> names;
    for (QObject* object : brand_->GetControlsChanger().GetList()) {
      const std::string name = object->objectName().toStdString();
      if (name.rfind("Form", 0) == 0 || name.rfind("Frame", 0) == 0) names.push_back(name);
      if (object == QCoreApplication::instance()) names.push_back("Screen");
    }
    return names;
  }

  boost::shared_ptr<TVexo_v2> DefaultModel() { return initializer_.CreateDefaultModel(); }

  // A key pressed and released as the platform delivers it: to the main
  // window, which hands it to its focused control.
  void KeyOnWindow(int key) {
    // The edit inserts the text that the event carries, so a printable key needs its character
    // here. F1 and other keys get an empty text and leave the edit as it is.
    const QString text = key == Qt::Key_QuoteLeft ? "`" : key == Qt::Key_A ? "a" : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // windowHandle() is null until the window has a native handle, so a test must show the main
    // window first. Sending to the QWindow instead of to a widget makes Qt itself look up the
    // focused control, which is the path under test.
    QCoreApplication::sendEvent(main_.windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(main_.windowHandle(), &release);
  }

  // Gives the valve's current value from the model. A missing parameter fails the test and returns
  // -1; EXPECT is used because gtest's ASSERT macros can only leave a function that returns void.
  double GasValve(TVexo_v2& model) {
    TAVirtualVexoScalarParam* valve = nullptr;
    EXPECT_TRUE(model.GetScalarParam(1310, valve));
    return valve ? valve->GetFirstValue() : -1;
  }

  // Declared first and so destroyed last: the folder is still there when the controller and its
  // INI go.
  testing_support::TempDir dir_;
  fs::path program_, lang_, config_;
  QByteArray old_config_;
  bool had_config_ = false;
  testing_support::ManualClock clock_;
  testing_support::ManualTimerScheduler timers_;
  TInicjalizatorWersji initializer_;
  // Stands before app_, main_, forms_ and brand_ because the doubles keep a reference to it and
  // may write while they are being destroyed.
  Log log_;
  testing_support::ScriptedMessageBoxSink boxes_;
  RecordingApplication app_;
  TestMainWindow main_;
  std::vector<std::unique_ptr<TestForm>> forms_;
  // Declared last, so that even without the explicit reset it would be destroyed before the
  // doubles it holds pointers to.
  std::unique_ptr<TestBrand> brand_;
};

// The orders of the walks, as the forms table gives them.
TEST_F(BrandControllerTest, EveryWalkVisitsTheFormsInItsOrder) {
  // The map hands the forms out sorted by their enum value, not in the order of its initialiser.
  // The walks below differ from one another although the registration is the same, so their orders
  // come from the controller.
  for (const auto& [form, name] : kFormNames) AddForm(form);

  // In the walk that binds the model the main window comes last, after the forms it shows beside.
  // FormOscyloskopSearch is registered but gets no model, the only one of the table left out here.
  brand_->SetVirtualVexo(DefaultModel());
  EXPECT_THAT(log_, ElementsAreArray<std::string>({
                        "FormAboutBox",
                        "FormAktualizacjaAdapteraOBD",
                        "FormAktualizacjaRejestratora",
                        "FormAktualizacjaSter",
                        "FormAutoAdaptacja",
                        "FormAutoSearch",
                        "FormBledyOBD",
                        "FormKorekcjeWtr",
                        "FormMsgBoxMapaNieZebrana",
                        "FormMsgBoxWyborOpcjiNDQPoAutoKalibracji",
                        "FormInfoOSter",
                        "FormOpcjeProgramu",
                        "FormOstrzezenieNieuprawnienia",
                        "FormRamkaZamrozona",
                        "FormUstawCzas",
                        "FormUstawienieLED",
                        "FrameAutoKalibracja",
                        "FrameBledy",
                        "FrameCentralka",
                        "FrameKorekcjaOdCisnienia",
                        "FrameKorekcjaOdTemperatury",
                        "FrameKorekcjaOdObrotow",
                        "FrameOscyloskop",
                        "FrameRejestrator",
                        "FrameStanSamochoduPanel",
                        "FrameTabParametry",
                        "FrameWskazniki",
                        "FrameWskaznikiCzasuWtr",
                        "FrameWykresMap",
                        "FormMain",
                    }));

  // A form writes the same bare name whichever call it gets, so the log has to be emptied between
  // walks or the entries of two walks could not be told apart.
  log_.clear();
  // The refresh visits the main window in the middle, between FormInfoOSter and FormOpcjeProgramu,
  // and passes over both search windows, FormAutoSearch and FormOscyloskopSearch.
  brand_->Process();
  EXPECT_THAT(log_, ElementsAreArray<std::string>({
                        "FormAboutBox",
                        "FormAktualizacjaAdapteraOBD",
                        "FormAktualizacjaRejestratora",
                        "FormAktualizacjaSter",
                        "FormAutoAdaptacja",
                        "FormBledyOBD",
                        "FormKorekcjeWtr",
                        "FormMsgBoxMapaNieZebrana",
                        "FormMsgBoxWyborOpcjiNDQPoAutoKalibracji",
                        "FormInfoOSter",
                        "FormMain",
                        "FormOpcjeProgramu",
                        "FormOstrzezenieNieuprawnienia",
                        "FormRamkaZamrozona",
                        "FormUstawCzas",
                        "FormUstawienieLED",
                        "FrameAutoKalibracja",
                        "FrameBledy",
                        "FrameCentralka",
                        "FrameKorekcjaOdCisnienia",
                        "FrameKorekcjaOdTemperatury",
                        "FrameKorekcjaOdObrotow",
                        "FrameOscyloskop",
                        "FrameRejestrator",
                        "FrameStanSamochoduPanel",
                        "FrameTabParametry",
                        "FrameWskazniki",
                        "FrameWskaznikiCzasuWtr",
                        "FrameWykresMap",
                    }));

  log_.clear();
  // The language walk has the widest gaps: FormBledyOBD, FormOpcjeProgramu, FormRamkaZamrozona and
  // the pressure, rpm and recorder frames are not visited. It does reach FormOscyloskopSearch, and
  // it takes FormInfoOSter before FormKorekcjeWtr, the other way round than the two walks above.
  brand_->SetLanguage(Lang("English.lng"));
  EXPECT_THAT(log_, ElementsAreArray<std::string>({
                        "FormAboutBox",
                        "FormAktualizacjaAdapteraOBD",
                        "FormAktualizacjaRejestratora",
                        "FormAktualizacjaSter",
                        "FormAutoAdaptacja",
                        "FormAutoSearch",
                        "FormInfoOSter",
                        "FormKorekcjeWtr",
                        "FormMsgBoxMapaNieZebrana",
                        "FormMsgBoxWyborOpcjiNDQPoAutoKalibracji",
                        "FormMain",
                        "FormOscyloskopSearch",
                        "FormOstrzezenieNieuprawnienia",
                        "FormUstawCzas",
                        "FormUstawienieLED",
                        "FrameAutoKalibracja",
                        "FrameBledy",
                        "FrameCentralka",
                        "FrameKorekcjaOdTemperatury",
                        "FrameOscyloskop",
                        "FrameStanSamochoduPanel",
                        "FrameTabParametry",
                        "FrameWskazniki",
                        "FrameWskaznikiCzasuWtr",
                        "FrameWykresMap",
                    }));

  // The main window keeps its fonts: it is registered first and taken out
  // again, its controls stay listed.
  brand_->Init();
  // The list has an order of its own, for instance FormAktualizacjaSter before
  // FormAktualizacjaAdapteraOBD, and ends with the application object. Five registered entries are
  // absent: FormAktualizacjaRejestratora, FormOscyloskopSearch, FormRamkaZamrozona,
  // FrameRejestrator and FrameWskaznikiCzasuWtr.
  EXPECT_THAT(ListedForms(), ElementsAreArray<std::string>({
                                 "FormAboutBox",
                                 "FormAktualizacjaSter",
                                 "FormAktualizacjaAdapteraOBD",
                                 "FormAutoAdaptacja",
                                 "FormAutoSearch",
                                 "FormBledyOBD",
                                 "FormInfoOSter",
                                 "FormKorekcjeWtr",
                                 "FormMsgBoxMapaNieZebrana",
                                 "FormMsgBoxWyborOpcjiNDQPoAutoKalibracji",
                                 "FormOpcjeProgramu",
                                 "FormOstrzezenieNieuprawnienia",
                                 "FormUstawCzas",
                                 "FormUstawienieLED",
                                 "FrameAutoKalibracja",
                                 "FrameBledy",
                                 "FrameCentralka",
                                 "FrameKorekcjaOdCisnienia",
                                 "FrameKorekcjaOdObrotow",
                                 "FrameKorekcjaOdTemperatury",
                                 "FrameOscyloskop",
                                 "FrameStanSamochoduPanel",
                                 "FrameTabParametry",
                                 "FrameWskazniki",
                                 "FrameWykresMap",
                                 "Screen",
                             }));
  const auto list = brand_->GetControlsChanger().GetList();
  EXPECT_EQ(std::count(list.begin(), list.end(), &main_), 0);
  const auto edit = std::find(list.begin(), list.end(), main_.edit);
  // forms_.front() is the form registered first; it is the about box as long as kFormAboutBox
  // sorts first in the enum.
  const auto about = std::find(list.begin(), list.end(), forms_.front().get());
  // Checked before the positions are compared, since a missing edit would give the distance to the
  // end of the list and a misleading failure.
  ASSERT_NE(edit, list.end());
  EXPECT_LT(edit - list.begin(), about - list.begin());
}

// A build without some forms: each walk skips them and keeps the order of
// the rest.
TEST_F(BrandControllerTest, WalksSkipTheFormsTheBuildLacks) {
  // With a null main window the walks leave out FormMain as well. The forms are then registered in
  // an order that matches none of the walks: FrameWykresMap comes first here and last in each of
  // them, which shows that registration order has no influence.
  brand_->SetMainWindow(nullptr);
  AddForm(BrandForm::kFrameWykresMap);
  AddForm(BrandForm::kFormAutoSearch);
  AddForm(BrandForm::kFormInfoOSter);
  AddForm(BrandForm::kFormKorekcjeWtr);

  brand_->SetVirtualVexo(DefaultModel());
  EXPECT_THAT(log_, ElementsAre("FormAutoSearch", "FormKorekcjeWtr", "FormInfoOSter", "FrameWykresMap"));
  log_.clear();
  brand_->Process();
  // FormKorekcjeWtr and FormInfoOSter were chosen because their order differs between walks:
  // corrections first for the model and the refresh, information first for the language and the
  // controls list. FormAutoSearch is missing here because the refresh never visits it.
  EXPECT_THAT(log_, ElementsAre("FormKorekcjeWtr", "FormInfoOSter", "FrameWykresMap"));
  log_.clear();
  brand_->SetLanguage(Lang("English.lng"));
  EXPECT_THAT(log_, ElementsAre("FormAutoSearch", "FormInfoOSter", "FormKorekcjeWtr", "FrameWykresMap"));
  brand_->Init();
  EXPECT_THAT(ListedForms(),
              ElementsAre("FormAutoSearch", "FormInfoOSter", "FormKorekcjeWtr", "FrameWykresMap", "Screen"));
}

// The brand controller sets the program's hint pause: every control's hint
// shows after the pointer has rested on it for 800 ms.
TEST_F(BrandControllerTest, TheHintPauseIs800Milliseconds) {
  // The fixture has already made a controller, so the application style may carry its pause. A
  // fresh style sets Qt's own value again, and the next line makes sure that this differs from
  // 800, without which the test would prove nothing. MakeBrand then has to bring the 800 back.
  QApplication::setStyle(QStyleFactory::create("fusion"));
  ASSERT_NE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 800);  // Qt's own
  MakeBrand();
  vcl::Button button(&main_);
  // The pause is asked both through a control, as Qt does when it shows a hint, and from the
  // application style, so a control created after the controller is covered too.
  EXPECT_EQ(button.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &button), 800);
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 800);
}

// The controls changer recognises the controls to leave alone by their object names on their form.
// The neighbours ButtonOpen and LabelCelcius4 have the same classes and nearly the same names and
// must stay listed exactly once. All of them are created before Init, which is when the list is
// built; their parent forms own them.
TEST_F(BrandControllerTest, InitOpensTheIniAndHooksTheMainWindow) {
  TestForm& oscilloscope = AddForm(BrandForm::kFrameOscyloskop);
  TestForm& parameters = AddForm(BrandForm::kFrameTabParametry);
  std::vector<QWidget*> kept, taken;
  for (const char* name : {"ButtonEject", "ButtonPlay", "ButtonRec", "ButtonStop", "ButtonZmniejsz", "ButtonZwieksz"}) {
    taken.push_back(new vcl::Button(&oscilloscope));
    taken.back()->setObjectName(name);
  }
  kept.push_back(new vcl::Button(&oscilloscope));
  kept.back()->setObjectName("ButtonOpen");
  for (const char* name : {"LabelCelcius1", "LabelCelcius2", "LabelCelcius3"}) {
    taken.push_back(new QLabel(&parameters));
    taken.back()->setObjectName(name);
  }
  kept.push_back(new QLabel(&parameters));
  kept.back()->setObjectName("LabelCelcius4");

  brand_->Init();
  // Init asks the application for nothing but the version, which it needs for the INI's name; it
  // sets no language, state or visibility. These are left to Start.
  EXPECT_THAT(log_, ElementsAre("GetFileVersion"));
  ASSERT_NE(brand_->GetIniFile(), nullptr);
  EXPECT_EQ(fs::path(brand_->GetIniFile()->GetFileName().toStdString()), IniPath());
  // The folder is returned with a closing slash, so callers can append a file name directly.
  EXPECT_EQ(brand_->GetSettingsFolder(), (config_ / "QzTervalo II").string() + "/");
  EXPECT_TRUE(fs::is_directory(config_ / "QzTervalo II"));

  const auto list = brand_->GetControlsChanger().GetList();
  for (QWidget* widget : taken)
    EXPECT_EQ(std::count(list.begin(), list.end(), widget), 0) << widget->objectName().toStdString();
  for (QWidget* widget : kept)
    EXPECT_EQ(std::count(list.begin(), list.end(), widget), 1) << widget->objectName().toStdString();

  // Key preview lets the window see a key before its focused control does. Without it the gas and
  // petrol key would work only while the window itself had the focus.
  EXPECT_TRUE(main_.GetKeyPreview());
  EXPECT_TRUE(static_cast<bool>(main_.GetOnCloseQuery()));
  EXPECT_TRUE(static_cast<bool>(main_.GetOnKeyDown()));
  EXPECT_EQ(brand_->GetScreenScale(),
            TKontrolerAplikacjiMarkiOgolny::ScreenScaleFor(QGuiApplication::primaryScreen()->geometry().width()));
}

// The scale is the width divided by 800, never below 1: 1000 gives 1.25, 1920 gives 2.4 and 2560
// gives 3.2, while 640 would give 0.8 and is raised to 1, as is a width of 0. At 800 both rules
// meet at exactly 1.
TEST(ScreenScaleTest, WidthTimesAnEighthOfAPerMilleAtLeastOne) {
  const std::pair<int, double> cases[] = {{0, 1.0}, {640, 1.0}, {800, 1.0}, {1000, 1.25}, {1920, 2.4}, {2560, 3.2}};
  for (const auto& [width, scale] : cases) {
    EXPECT_DOUBLE_EQ(TKontrolerAplikacjiMarkiOgolny::ScreenScaleFor(width), scale) << width;
  }
}

// Start reads the INI twice around showing the main window: while it is
// hidden only the language (first load only), the key and the window state;
// then every screen's section; then the port menu connects.
TEST_F(BrandControllerTest, StartLoadsTheSettingsAroundShowingTheMainWindow) {
  // The screens are registered in another order (options, recorder, rpm, calibration) than the one
  // in which they are loaded below, so the load order is the controller's own and does not depend
  // on who registers first.
  TestSection rpm("RpmCorrection", log_), calibration("AutoCalibration", log_), options("ProgramOptions", log_),
      recorder("Recorder", log_);
  TestPortMenu port(log_);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kProgramOptions, &options);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kRecorderFrame, &recorder);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kRpmCorrection, &rpm);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kAutoCalibration, &calibration);
  brand_->SetPortMenu(&port);
  brand_->Init();
  // Drops the "GetFileVersion" that Init wrote, so the expectation holds the entries of Start
  // alone.
  log_.clear();

  brand_->Start();
  // "FormMain" is the language walk reaching the main window after the application double handed
  // the file back. "main state 2" is kMaximised, the default for a missing file, and it appears
  // twice because both loads apply it; the language appears once, before the window is shown. The
  // port menu and the main window load among the screens, and connecting comes last, when the
  // port's settings have been read.
  EXPECT_THAT(log_, ElementsAre("SetLanguageFile " + Lang("English.lng"), "FormMain", "main state 2", "main shown",
                                "main state 2", "RpmCorrection load", "AutoCalibration load", "Port load",
                                "ProgramOptions load", "main load", "Recorder load", "Polacz"));
  EXPECT_TRUE(main_.isVisible());
  EXPECT_TRUE(brand_->IsMainFormVisible());
  EXPECT_EQ(brand_->Translate("10"), "Ten");
}

// Start shows or hides the choices of the adaptation window according to the forms registered at
// that moment. isHidden() reads the button's own flag, so the checks work although the adaptation
// window is never shown; isVisible() would be false in every case.
TEST_F(BrandControllerTest, StartOffersTheAdaptationsWhoseWindowsExist) {
  TestForm& adaptation = AddForm(BrandForm::kFormAutoAdaptacja);
  auto* obd = new QRadioButton(&adaptation);
  obd->setObjectName("RadioButtonAdaptacjaOBD");
  auto* ndr4 = new QRadioButton(&adaptation);
  ndr4->setObjectName("RadioButtonAdaptacjaNDR4");
  brand_->Init();

  // Only one of the two OBD windows: no OBD adaptation; the map message box: NDR4.
  AddForm(BrandForm::kFormAktualizacjaAdapteraOBD);
  AddForm(BrandForm::kFormMsgBoxMapaNieZebrana);
  brand_->Start();
  EXPECT_TRUE(obd->isHidden());
  EXPECT_FALSE(ndr4->isHidden());

  // Registering a null pointer takes a form out of the table again. Together with the next line
  // this turns the situation round: the second OBD window is there, the map message box is not.
  // The second Start must therefore undo what the first one set on the buttons.
  brand_->RegisterForm(BrandForm::kFormMsgBoxMapaNieZebrana, nullptr);
  AddForm(BrandForm::kFormBledyOBD);
  brand_->Start();
  EXPECT_FALSE(obd->isHidden());
  EXPECT_TRUE(ndr4->isHidden());
}

// A first run writes every key of the brand controller, and the screens'
// sections, into a new file in the brand's folder.
TEST_F(BrandControllerTest, AFreshFolderGetsACompleteFile) {
  // The section is called "ProgramOptionsScreen" so that its key does not fall into
  // "ProgramOptions", where the controller writes its own GasPetrolSwitchKey; each writer can then
  // be checked on its own.
  TestSection options("ProgramOptionsScreen", log_), recorder("Recorder", log_);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kProgramOptions, &options);
  brand_->RegisterSettingsScreen(vexo::SettingsScreen::kRecorderFrame, &recorder);
  ASSERT_FALSE(fs::exists(IniPath()));
  brand_->Init();
  brand_->Start();
  brand_->SaveProgramSettings();

  ASSERT_TRUE(fs::exists(IniPath()));
  vexo::IniFile ini(QString::fromStdString(IniPath().string()));
  // The stored path joins the program folder with the file's name and does not contain Lang.
  // Reading takes only the name from it and looks in the language folder, so the value still leads
  // to the right file, as the next test shows.
  EXPECT_EQ(ini.ReadString("Main", "Language", "").toStdString(), program_.string() + "/English.lng");
  EXPECT_EQ(ini.ReadString("Main", "WindowState", ""), "2");
  EXPECT_EQ(ini.ReadString("Main", "Splitter2Position", ""), "300");
  EXPECT_EQ(ini.ReadString("ProgramOptions", "GasPetrolSwitchKey", ""), "192");
  EXPECT_EQ(ini.ReadString("ProgramOptionsScreen", "Value", ""), "1");
  EXPECT_EQ(ini.ReadString("Recorder", "Value", ""), "1");
}

TEST_F(BrandControllerTest, ValuesWrittenAreReadBack) {
  brand_->Init();
  app_.SetLanguageFile(Lang("Polish.lng"));
  brand_->SetGasPetrolSwitchKey(113);
  // None of the values saved here is a default: the state would be maximised, the key 192 and the
  // splitter 300. A value that came back as its default would be noticed.
  main_.state = vexo::MainWindowState::kMinimised;
  main_.splitter = 123;
  brand_->SaveProgramSettings();

  // Stands for the next run of the program over the same configuration folder. The doubles survive
  // it, so their state, splitter and language are changed first; what is found after Start can
  // only have come from the file.
  MakeBrand();
  main_.state = vexo::MainWindowState::kMaximised;
  main_.splitter = 0;
  app_.language_file.clear();
  brand_->Init();
  log_.clear();
  brand_->Start();
  EXPECT_EQ(log_.front(), "SetLanguageFile " + Lang("Polish.lng"));
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 113);
  EXPECT_EQ(main_.state, vexo::MainWindowState::kMinimised);
  EXPECT_EQ(main_.splitter, 123);
  EXPECT_EQ(brand_->Translate("10"), kPolishUtf8);
}

// Values from elsewhere: the language is only ever a file of the program's
// own language folder; keys and states that are none keep their defaults.
TEST_F(BrandControllerTest, MissingMalformedAndHostileValuesFallBackSafely) {
  // A null field leaves the key out of the file. Of a language path only the part after the last
  // slash or backslash counts, so "..\\..\\Polish.lng" gives Polish.lng in Lang, while "x",
  // "passwd" and ".." are no language files there and give the system's choice, English. Keys 1
  // and 113 are taken; 0, 70000 and "abc" fall back to 192. States 7 and -1 fall back to
  // maximised.
  struct Case {
    const char* language;
    const char* key;
    const char* state;
    std::string expected_language;
    int expected_key;
    vexo::MainWindowState expected_state;
  } cases[] = {
      {"C:\\Program Files\\QzTervalo\\Lang\\Polish.lng", "113", "0", Lang("Polish.lng"), 113,
       vexo::MainWindowState::kNormal},
      {"..\\..\\Polish.lng", "1", "1", Lang("Polish.lng"), 1, vexo::MainWindowState::kMinimised},
      {"../../x", "abc", "7", Lang("English.lng"), 192, vexo::MainWindowState::kMaximised},
      {"/etc/passwd", "70000", "-1", Lang("English.lng"), 192, vexo::MainWindowState::kMaximised},
      {"Lang/..", "0", "2 ", Lang("English.lng"), 192, vexo::MainWindowState::kMaximised},
      {nullptr, nullptr, nullptr, Lang("English.lng"), 192, vexo::MainWindowState::kMaximised},
  };
  for (const Case& c : cases) {
    // The file of the previous case goes first; otherwise the last case, which writes no key at
    // all, would still find the old values.
    fs::remove(IniPath());
    fs::create_directories(IniPath().parent_path());
    {
      // The inner block ends this object's life before the controller opens the same file, so two
      // writers are never open on it at once.
      vexo::IniFile ini(QString::fromStdString(IniPath().string()));
      if (c.language) ini.WriteString("Main", "Language", c.language);
      if (c.key) ini.WriteString("ProgramOptions", "GasPetrolSwitchKey", c.key);
      if (c.state) ini.WriteString("Main", "WindowState", c.state);
    }
    // A new controller for each case, because one controller takes the language from the file only
    // on its first load.
    MakeBrand();
    // Differs from the fallback state, so a maximised window afterwards was really set by the load
    // and not left over from the case before.
    main_.state = vexo::MainWindowState::kNormal;
    brand_->Init();
    log_.clear();
    EXPECT_NO_THROW(brand_->LoadProgramSettings());
    const std::string language = c.language ? c.language : "(none)";
    EXPECT_EQ(log_.front(), "SetLanguageFile " + c.expected_language) << language;
    EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), c.expected_key) << language;
    EXPECT_EQ(main_.state, c.expected_state) << language;
  }
}

// The language is taken from the file once per run.
TEST_F(BrandControllerTest, ASecondLoadKeepsTheLanguage) {
  brand_->Init();
  brand_->LoadProgramSettings();
  EXPECT_EQ(app_.language_file, Lang("English.lng"));
  // Changes the file behind the controller's back to an installed language that a first load would
  // accept. The second load still applies the window state, and its log has no SetLanguageFile
  // entry.
  vexo::IniFile(QString::fromStdString(IniPath().string())).WriteString("Main", "Language", "Polish.lng");
  log_.clear();
  brand_->LoadProgramSettings();
  EXPECT_THAT(log_, ElementsAre("main state 2"));
  EXPECT_EQ(app_.language_file, Lang("English.lng"));
}

TEST_F(BrandControllerTest, TheFirstStartLanguageFollowsTheSystemLanguage) {
  struct Case {
    QLocale locale;
    const char* file;
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "Deutsch.lng"},
      {QLocale(QLocale::Polish, QLocale::Poland), "Polish.lng"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "English.lng"},
      // Installed language files only; Czech has none here.
      {QLocale(QLocale::Czech), "English.lng"},
      // Serbian has a code page but no first-start file.
      {QLocale(QLocale::Serbian, QLocale::Serbia), "English.lng"},
      {QLocale(QLocale::French), "English.lng"},
  };
  // Makes the Serbian file present, so that the fall to English in the Serbian case cannot be
  // explained by a missing file: the language simply has no entry for the first start. Czech is
  // the opposite case, with an entry but no file.
  WriteFile("Srpski.lng", "Language=Srpski\n");
  for (const Case& c : cases) {
    brand_->locale = c.locale;
    EXPECT_EQ(brand_->ChooseLanguageFile(), Lang(c.file)) << c.locale.name().toStdString();
  }
  // English itself is not checked: the start-up's file check reports it.
  fs::remove(lang_ / "English.lng");
  brand_->locale = QLocale(QLocale::Czech);
  // The path is returned although nothing is there. Callers must not take the result as a promise
  // that the file exists.
  EXPECT_EQ(brand_->ChooseLanguageFile(), Lang("English.lng"));
}

TEST_F(BrandControllerTest, BrandValuesOfThisBuild) {
  EXPECT_EQ(brand_->GetDataFolderName(), "\\QzTervalo II\\");
  EXPECT_EQ(brand_->GetBrandName(), "QZ");
  EXPECT_EQ(brand_->GetControllerName(), "VEXO 950");
  EXPECT_EQ(brand_->GetGasPetrolSwitchKey(), 192);

  // The fixture's controller is destroyed before the second one is made on the stack, so only one
  // at a time is tied to the program-wide DialogBox.
  brand_.reset();
  GeneralBrand general(
      app_, vexo::BrandFolders{QString::fromStdString(program_.string()), QString::fromStdString(lang_.string())},
      &boxes_);
  EXPECT_EQ(general.GetControllerName(), "");
  for (auto call :
       {&TKontrolerAplikacjiMarkiOgolny::ChooseLanguageFile, &TKontrolerAplikacjiMarkiOgolny::GetBrandName}) {
    // A plain try block instead of EXPECT_THROW, since the message is checked too: it has to say
    // "no body", which tells this error from another logic_error thrown on the way.
    try {
      (general.*call)();
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
      EXPECT_THAT(error.what(), ::testing::HasSubstr("no body"));
    }
  }
}

// The charset is found by looking for known file names inside the given text, so a full path works
// as well as a bare name, and the file need not exist: most of these do not. A text with none of
// the names gives 1. With two names the position in the text does not count:
// "Russian.lng.Czech.lng" gives 238, the Czech value, because Czech comes before Russian in the
// table.
TEST_F(BrandControllerTest, TheCharsetFollowsTheLanguageFileName) {
  const std::pair<std::string, int> cases[] = {
      {"English.lng", 0},
      {Lang("Polish.lng"), 238},
      {"Czech.lng", 238},
      {"Deutsch.lng", 0},
      {"Greek.lng", 161},
      {"lietuviu LT.lng", 186},
      {"Magyar.lng", 238},
      {"Russian.lng", 204},
      {"Srpski.lng", 238},
      {"Thai.lng", 222},
      {"Turkish.lng", 162},
      {"Chinese.lng", 134},
      {"Korean.lng", 129},
      {"Portuguese.lng", 0},
      {"Klingon.lng", 1},
      {"", 1},
      // Case-sensitive.
      {"polish.lng", 1},
      // Two names: the one earlier in the table.
      {"Russian.lng.Czech.lng", 238},
      {"Thai.lng-Greek.lng", 161},
  };
  for (const auto& [file, charset] : cases) {
    brand_->SetLanguage(file);
    EXPECT_EQ(brand_->GetCharset(), charset) << file;
  }
}

// The Polish file is in Windows-1250; its texts reach the program, and
// TranslateKey, with their diacritics.
TEST_F(BrandControllerTest, APolishFileReadsBackWithItsDiacritics) {
  app_.SetLanguageFile(Lang("Polish.lng"));
  EXPECT_EQ(brand_->Translate("10"), kPolishUtf8);
  // TranslateKey reaches the texts through the program-wide pointer, which the fixture does not
  // set. It has to be cleared again before the test ends, because the fixture owns the controller
  // and would leave the pointer dangling; with no controller TranslateKey answers "err".
  SetKontrolerAplikacjiMarki(brand_.get());
  EXPECT_EQ(TranslateKey("10"), kPolishUtf8);
  SetKontrolerAplikacjiMarki(nullptr);
  EXPECT_EQ(TranslateKey("10"), "err");
}

// Qt's own texts follow the program's language, there and back: the
// buttons of a Yes/No question (the factory-settings question, the petrol
// map's erasing) and the labels of the settings file's save dialog.
TEST_F(BrandControllerTest, QtsOwnTextsFollowTheProgramsLanguage) {
  struct Texts {
    const char* file;
    QString yes, no, save_title, look_in, file_name, file_type, save;
  };
  // Qt's Polish words for them, as Qt's translators chose.
  const Texts cases[] = {
      {"Polish.lng", "&Tak", "&Nie", "Zachowaj jako", "Szukaj w:", "Nazwa &pliku:", "Pliki rodzaju:", "&Zachowaj"},
      {"English.lng", "&Yes", "&No", "Save As", "Look in:", "File &name:", "Files of type:", "&Save"},
      {"Polish.lng", "&Tak", "&Nie", "Zachowaj jako", "Szukaj w:", "Nazwa &pliku:", "Pliki rodzaju:", "&Zachowaj"},
  };
  brand_->Init();
  for (const Texts& expected : cases) {
    SCOPED_TRACE(expected.file);
    brand_->SetLanguage(Lang(expected.file));

    QStringList buttons;
    // ShowMessageBox blocks in its own event loop, so the step that reads and closes the box is
    // queued before the call and runs inside that loop. The click ends the loop and therefore
    // comes after the texts have been collected.
    QTimer::singleShot(0, qApp, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      box->button(QMessageBox::No)->click();
    });
    // The real Qt sink is used here, not the scripted one of the fixture, because the words under
    // test are those that Qt puts on its standard buttons.
    vexo::QtMessageBoxSink sink;
    EXPECT_EQ(sink.ShowMessageBox("?", "ZORVA 517", vexo::message_box::kYesNo | vexo::message_box::kIconQuestion),
              vexo::message_box::kIdNo);
    // Compared without order, as Qt arranges the buttons of a message box by the platform's
    // layout.
    EXPECT_THAT(buttons, ::testing::UnorderedElementsAre(expected.yes, expected.no));

    std::map<QString, QString> labels;
    QString title, accept;
    QTimer::singleShot(0, qApp, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      // These are the object names inside Qt's own file dialog; a native dialog of the platform
      // has no such labels. A label that is not found leaves no entry, and the lookup below then
      // yields an empty text and fails.
      for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        if (auto* label = dialog->findChild<QLabel*>(name)) labels[name] = label->text();
      }
      if (auto* box = dialog->findChild<QDialogButtonBox*>()) accept = box->button(QDialogButtonBox::Save)->text();
      // Rejected, so the call below returns without a file name and nothing is saved.
      dialog->reject();
    });
    brand_->SaveSettingsFileAs();
    EXPECT_EQ(title, expected.save_title);
    EXPECT_EQ(labels["lookInLabel"], expected.look_in);
    EXPECT_EQ(labels["fileNameLabel"], expected.file_name);
    EXPECT_EQ(labels["fileTypeLabel"], expected.file_type);
    EXPECT_EQ(accept, expected.save);
  }
  // Qt's texts belong to the whole application, so English is put back for the tests that run
  // later in the same process.
  brand_->SetLanguage(Lang("English.lng"));
}

// Language files come from outside: bytes the code page lacks, NULs, a line
// without its end, a huge line; none of them throws.
TEST_F(BrandControllerTest, HostileLanguageFilesDoNotThrow) {
  // The explicit length lets the two NULs into the file; a string built from the bare literal
  // would end before the first. The value of key 20 is 1,048,576 bytes long and stands on a last
  // line with no line end.
  WriteFile("Polish.lng",
            std::string("Language=\x81\x83\x88\x90\x98\0\0\n10=\x98\x81", 17) + "\n20=" + std::string(1 << 20, '\xBF'));
  // In the Chinese double-byte code page \x81 and \xFE each open a two-byte character. Here the
  // second byte is a line end in one case and missing altogether in the other, so a decoder that
  // reads ahead blindly would run into the next line or past the text.
  WriteFile("Chinese.lng", "Language=\x81\n10=\xFE");
  for (const char* file : {"Polish.lng", "Chinese.lng", "Missing.lng"}) {
    EXPECT_NO_THROW(brand_->SetLanguage(Lang(file)));
    EXPECT_NO_THROW(brand_->Translate("10"));
    EXPECT_NO_THROW(brand_->Translate("20"));
    EXPECT_NO_THROW(brand_->GetCharset());
  }
}

// The key works from whichever control has the focus, and the control still
// gets it.
TEST_F(BrandControllerTest, TheGasPetrolKeyTogglesTheValveAndReachesTheFocusedControl) {
  auto* button = new vcl::Button(&main_);
  button->SetBounds(8, 40, 80, 24);
  int pressed_on_button = 0;
  // Counts presses that the button itself receives. The handler sees 192 for Qt::Key_QuoteLeft,
  // the same numbering as SetGasPetrolSwitchKey uses, not Qt's own key value.
  struct ButtonKeys {
    int& count;
    void KeyDown(QObject*, int& key, vcl::ShiftState) { count += key == 192 ? 1 : 0; }
  } button_keys{pressed_on_button};
  button->SetOnKeyDown(vcl::KeyEvent(&button_keys, &ButtonKeys::KeyDown));
  const auto model = DefaultModel();
  brand_->SetVirtualVexo(model);
  brand_->Init();
  // Needed before any key is sent: KeyOnWindow uses the native window handle, and the focus set
  // below only takes effect in a shown window.
  brand_->ShowMainForm();
  const double off = GasValve(*model);
  main_.activateWindow();

  main_.edit->setFocus();
  KeyOnWindow(Qt::Key_QuoteLeft);
  // One press flips the valve and the next, from the button, flips it back, so the checks
  // alternate between "not off" and "off". The edit's text shows at the same time that the
  // character was not swallowed by the window.
  EXPECT_NE(GasValve(*model), off);
  EXPECT_EQ(main_.edit->GetText(), "`");

  button->setFocus();
  KeyOnWindow(Qt::Key_QuoteLeft);
  EXPECT_EQ(GasValve(*model), off);

  // Other keys do nothing; another key set in the options does.
  main_.edit->setFocus();
  KeyOnWindow(Qt::Key_A);
  EXPECT_EQ(GasValve(*model), off);
  EXPECT_EQ(main_.edit->GetText(), "`a");
  brand_->SetGasPetrolSwitchKey(112);  // F1
  KeyOnWindow(Qt::Key_QuoteLeft);
  EXPECT_EQ(GasValve(*model), off);
  KeyOnWindow(Qt::Key_F1);
  EXPECT_NE(GasValve(*model), off);
  // The third character came from the backquote after the switch key had moved to F1: it was typed
  // but no longer flipped the valve. F1 itself adds nothing to the text. The button's count stays
  // at 1, its single press.
  EXPECT_EQ(main_.edit->GetText(), "`a`");
  EXPECT_EQ(pressed_on_button, 1);

  // Without a model the key only reaches the control.
  brand_->SetVirtualVexo(nullptr);
  brand_->SetGasPetrolSwitchKey(192);
  KeyOnWindow(Qt::Key_QuoteLeft);
  EXPECT_EQ(main_.edit->GetText(), "`a``");
}

// The close query tells its listeners and then the application controller's;
// a blocked close is refused once. A controller held for a firmware update
// does not change that: the update window aborts its own upload when the
// program closes it.
TEST_F(BrandControllerTest, CloseQueryWithAndWithoutAFirmwareUpdate) {
  struct Listener {
    Log& log;
    void Query() { log.push_back("close query"); }
    void Closing() { log.push_back("closing"); }
  } listener{log_};
  // Added once, because this list belongs to the application double and survives MakeBrand. The
  // controller's own close query list is new with each controller, so its listener is added inside
  // the loop.
  app_.closing.AddSimpleEvent(TSimpleEvent(&listener, &Listener::Closing));

  for (const bool held_for_update : {false, true}) {
    const auto model = DefaultModel();
    if (held_for_update) model->GetKontroler()->SetUpdateMode();
    ASSERT_EQ(model->GetKontroler()->IsUpdateMode(), held_for_update);
    MakeBrand();
    brand_->EventsMainFormCloseQuery.AddSimpleEvent(TSimpleEvent(&listener, &Listener::Query));
    brand_->SetVirtualVexo(model);
    brand_->Init();
    brand_->ShowMainForm();
    log_.clear();

    main_.Close();
    EXPECT_FALSE(main_.isVisible()) << held_for_update;
    EXPECT_THAT(log_, ElementsAre("close query", "closing"));

    brand_->ShowMainForm();
    // The block refuses one close only. The refused attempt has already told both lists, so the
    // two attempts together leave four entries; a listener must not conclude from being told that
    // the window will really close.
    brand_->BlockNextClose();
    log_.clear();
    main_.Close();
    EXPECT_TRUE(main_.isVisible()) << held_for_update;
    main_.Close();
    EXPECT_FALSE(main_.isVisible()) << held_for_update;
    EXPECT_THAT(log_, ElementsAre("close query", "closing", "close query", "closing"));
  }
}

TEST_F(BrandControllerTest, SettingsFileDialogsShareTheirFolderAndKeepTheHourglassUntilDone) {
  const fs::path first = dir_.path() / "first", second = dir_.path() / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  std::ofstream(first / "car.ust") << "x";
  app_.SetLanguageFile(Lang("English.lng"));
  brand_->Init();
  // Both dialogs get the same known folder, so that the cancelled dialog can be shown to have
  // changed neither of them.
  brand_->GetOpenDialog().SetInitialDir("/start");
  brand_->GetSaveDialog().SetInitialDir("/start");

  // Cancelled: nothing loaded, neither folder changes.
  QTimer::singleShot(0, qApp, [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
  });
  log_.clear();
  brand_->OpenSettingsFile();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(brand_->GetOpenDialog().GetInitialDir(), "/start");
  EXPECT_EQ(brand_->GetSaveDialog().GetInitialDir(), "/start");

  QTimer::singleShot(0, qApp, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->defaultSuffix(), "ust");
    EXPECT_EQ(dialog->nameFilters().size(), 2);
    dialog->setDirectory(QString::fromStdString(first.string()));
    dialog->selectFile(QString::fromStdString((first / "car.ust").string()));
    // QFileDialog keeps accept() protected while QDialog has it public. The cast only opens the
    // access; the call is virtual and still runs the file dialog's own checks.
    static_cast<QDialog*>(dialog)->accept();
  });
  brand_->OpenSettingsFile();
  EXPECT_THAT(log_, ElementsAre("LoadSettingsFile " + (first / "car.ust").string()));
  // The double recorded the cursor during the load itself. The check after it shows that no
  // override is left, so each override set has been taken back.
  EXPECT_EQ(app_.cursor_during_call, Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(brand_->GetOpenDialog().GetInitialDir().toStdString(), first.string());
  EXPECT_EQ(brand_->GetSaveDialog().GetInitialDir().toStdString(), first.string());

  // Saved under a name typed without its extension.
  QTimer::singleShot(0, qApp, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters().size(), 1);
    dialog->setDirectory(QString::fromStdString(second.string()));
    // Without an extension on purpose: the dialog's default suffix completes "new" to "new.ust",
    // the name the application is asked to save under.
    dialog->selectFile("new");
    static_cast<QDialog*>(dialog)->accept();
  });
  log_.clear();
  brand_->SaveSettingsFileAs();
  // The folder chosen for saving also becomes the starting folder for opening, just as the open
  // dialog's choice went to both above.
  EXPECT_THAT(log_, ElementsAre("SaveSettingsFile " + (second / "new.ust").string()));
  EXPECT_EQ(app_.cursor_during_call, Qt::WaitCursor);
  EXPECT_EQ(brand_->GetOpenDialog().GetInitialDir().toStdString(), second.string());
  EXPECT_EQ(brand_->GetSaveDialog().GetInitialDir().toStdString(), second.string());

  // A load that throws still gives the cursor back.
  app_.on_settings_file = [] { throw std::runtime_error("broken"); };
  QTimer::singleShot(0, qApp, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString((first / "car.ust").string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  // The exception passes through to the caller instead of being swallowed, and the cursor has been
  // restored on the way out.
  EXPECT_THROW(brand_->OpenSettingsFile(), std::runtime_error);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BrandControllerTest, MenusAndTheirWindowsAreEnabledTogether) {
  TestForm& central = AddForm(BrandForm::kFrameCentralka);
  TestForm& indicators = AddForm(BrandForm::kFrameWskazniki);
  // The box is found by its object name within the indicators frame. The second box has no name
  // and stays enabled, which also shows that the frame as a whole is not disabled: a disabled
  // parent would make isEnabled() false for both.
  auto* injectors = new QGroupBox(&indicators);
  injectors->setObjectName("GroupBoxAktyWtr");
  auto* other = new QGroupBox(&indicators);
  TestForm& adaptation = AddForm(BrandForm::kFormAutoAdaptacja);
  TestForm& corrections = AddForm(BrandForm::kFormKorekcjeWtr);
  TestForm& about = AddForm(BrandForm::kFormAboutBox);

  brand_->DisableMenus();
  EXPECT_FALSE(main_.menus_enabled);
  EXPECT_FALSE(central.GetEnabled());
  EXPECT_FALSE(injectors->isEnabled());
  EXPECT_TRUE(other->isEnabled());
  EXPECT_FALSE(adaptation.GetEnabled());
  EXPECT_FALSE(corrections.GetEnabled());
  EXPECT_TRUE(about.GetEnabled());

  brand_->EnableMenus();
  EXPECT_TRUE(main_.menus_enabled);
  EXPECT_TRUE(central.GetEnabled());
  EXPECT_TRUE(injectors->isEnabled());
  EXPECT_TRUE(adaptation.GetEnabled());
  EXPECT_TRUE(corrections.GetEnabled());
}

TEST_F(BrandControllerTest, TheMainWindowIsHiddenShownAndEnabled) {
  brand_->ShowMainForm();
  EXPECT_TRUE(main_.isVisible());
  EXPECT_TRUE(brand_->IsMainFormVisible());
  brand_->HideMainForm();
  EXPECT_FALSE(main_.isVisible());
  EXPECT_FALSE(brand_->IsMainFormVisible());
  brand_->SetMainFormEnabled(false);
  EXPECT_FALSE(main_.GetEnabled());
  brand_->SetMainFormEnabled(true);
  EXPECT_TRUE(main_.GetEnabled());
}

TEST_F(BrandControllerTest, TheServiceIntervalIsOfferedWithAQuestion) {
  app_.SetLanguageFile(Lang("English.lng"));
  TestForm& service = AddForm(BrandForm::kFormUstawCzas);
  bool shown = false;

  // Answers are queued before the call, since the scripted sink replies at once. After "No" the
  // service window must stay closed; a modal window opened here would have nobody to end it and
  // the test would hang.
  boxes_.QueueAnswer(vexo::message_box::kIdNo);
  brand_->OfferServiceInterval();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "Service due. Set the next service now?");
  // The mask keeps the low four bits, which hold the set of buttons, so the icon chosen for the
  // question is left open by this check.
  EXPECT_EQ(boxes_.last().flags & 0xF, vexo::message_box::kYesNo);

  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  // Runs inside the modal loop that OfferServiceInterval opens after "Yes". Setting the modal
  // result is what ends that loop and lets the call return.
  QTimer::singleShot(0, qApp, [&] {
    shown = service.isVisible() && service.IsModal();
    service.SetModalResult(vcl::ModalResult::Ok);
  });
  brand_->OfferServiceInterval();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(service.isVisible());
}

TEST_F(BrandControllerTest, TheControllerUpdateGoesToItsScreen) {
  struct UpdateScreen final : vexo::IControllerUpdateScreen {
    Log& log;
    explicit UpdateScreen(Log& l) : log(l) {}
    void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override {
      log.push_back(model ? "update model" : "update no model");
    }
    void ShowForm() override { log.push_back("update show"); }
  } screen(log_);
  // Without an update screen the request does nothing and does not fail; the same call after the
  // screen has been set binds the model first and shows the form second.
  brand_->ShowControllerUpdate(DefaultModel());
  EXPECT_TRUE(log_.empty());
  brand_->SetControllerUpdateScreen(&screen);
  brand_->ShowControllerUpdate(DefaultModel());
  EXPECT_THAT(log_, ElementsAre("update model", "update show"));
}

// An exception that reached the message loop is shown and ends the program:
// the program's loop returns with the failure's exit code, and so does a
// modal loop running inside it.
TEST_F(BrandControllerTest, AnExceptionInTheMessageLoopIsShownAndEndsTheProgram) {
  // Queued instead of called directly, because Qt ignores a request to leave the event loop when
  // no loop is running yet; exec() would then never return.
  QTimer::singleShot(0, qApp,
                     [&] { brand_->OnApplicationException(std::make_exception_ptr(std::runtime_error("Disk full"))); });
  EXPECT_EQ(QCoreApplication::exec(), 1);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "Disk full");
  EXPECT_EQ(boxes_.last().caption, boxes_.title);
  EXPECT_EQ(boxes_.last().flags, vexo::message_box::kOk | vexo::message_box::kIconError);

  int modal_result = 0;
  QTimer::singleShot(0, qApp, [&] {
    QEventLoop modal;
    // The second handler call happens two loops deep, in a loop started from within a timer of the
    // outer one. Both must return 1, or a program showing a modal window would stay in it after
    // the failure. The thrown value is a bare std::string this time, and its text is shown just
    // like the what() of an exception.
    QTimer::singleShot(0, qApp,
                       [&] { brand_->OnApplicationException(std::make_exception_ptr(std::string("err! x"))); });
    modal_result = modal.exec();
  });
  EXPECT_EQ(QCoreApplication::exec(), 1);
  EXPECT_EQ(modal_result, 1);
  EXPECT_EQ(boxes_.last().text, "err! x");
}

TEST_F(BrandControllerTest, TheProgramsDialogBoxLivesWithTheBrandController) {
  // Nothing in the test fills DialogBox; the fixture's controller did so when it was made, and it
  // sends the boxes to the sink given to its constructor. After the controller's end the pointer
  // is empty, so code running that late has to test it.
  ASSERT_TRUE(DialogBox);
  DialogBox->Show(TDialogBox::kInformation, "Hello", vexo::message_box::kOk);
  EXPECT_EQ(boxes_.last().text, "Hello");
  brand_.reset();
  EXPECT_FALSE(DialogBox);
}

}  // namespace
}  // namespace brand_test

namespace brand_test {
namespace {

// The application controller's operations as the brand controller asks for
// them, forwarded one to one.
TEST(BrandApplicationOfTest, ForwardsEveryOperation) {
  // Shares no base class with the real application controller: the forwarding template needs only
  // members with these names. The setters here take their strings by value while the interface
  // passes const references, and both fit.
  struct Application {
    Log log;
    TNotifyEventList EventsClosing;
    std::string GetFileVersion() { return "3.7.0.1"; }
    std::string GetLanguageFile() { return "Polish.lng"; }
    void SetLanguageFile(std::string path) { log.push_back("language " + path); }
    void LoadSettingsFile(std::string name) { log.push_back("load " + name); }
    void SaveSettingsFile(std::string name) { log.push_back("save " + name); }
  } application;
  vexo::BrandApplicationOf<Application> forward(application);
  EXPECT_EQ(forward.GetFileVersion(), "3.7.0.1");
  EXPECT_EQ(forward.GetLanguageFile(), "Polish.lng");
  forward.SetLanguageFile("/p/Lang/English.lng");
  forward.LoadSettingsFile("/cars/a.ust");
  forward.SaveSettingsFile("/cars/b.ust");
  EXPECT_THAT(application.log, ElementsAre("language /p/Lang/English.lng", "load /cars/a.ust", "save /cars/b.ust"));
  // The addresses are compared because listeners are added through the interface; a copy of the
  // list would take them and never fire them when the application closes.
  EXPECT_EQ(&forward.EventsClosing(), &application.EventsClosing);
}

}  // namespace
}  // namespace brand_test
