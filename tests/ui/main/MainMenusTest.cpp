// The port menu, the language menu and the two status panels with a real
// application controller over emulated ports, on the manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <fstream>

#include "app/ApplicationRig.h"
#include "app/IniFile.h"
#include "app/ProgramVersion.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/TestPaths.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/main/FormMain.h"
#include "ui/main/GuiLanguageMenu.h"
#include "ui/main/GuiPortMenu.h"
#include "ui/main/GuiStatusPolaczenia.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/TabControl.h"

namespace {

namespace fs = std::filesystem;
using app_test::ApplicationRig;
using app_test::Script;
using emulator::RecognitionDevice;
using ::testing::ElementsAre;

// Turns the entries from index `from` to the end into strings, adding " [x]" to checked ones, so a
// single ElementsAre compares order, text and check marks together. An entry captioned "Beta" that
// is checked gives "Beta [x]"; a `from` at or past Count() gives an empty list.
std::vector<std::string> Captions(const vcl::MenuItem* menu, int from = 0) {
  std::vector<std::string> captions;
  for (int i = from; i < menu->Count(); ++i) {
    const vcl::MenuItem* item = menu->GetItem(i);
    captions.push_back(item->GetCaption().toStdString() + (item->GetChecked() ? " [x]" : ""));
  }
  return captions;
}

// Each test prepares ports or language files, calls Start() and then, where it needs a model,
// Bind(). Both of these dereference pointers that the earlier step fills in, so the order must
// hold.
class MainMenusTest : public ::testing::Test {
 protected:
  // Kept out of the constructor so that a test can add lines, adapters and language files before
  // the window exists. The language name is set to "English" here, which matters to the tests that
  // look for a checked language.
  void Start() {
    rig_.Start();
    rig_.brand->texts["Language"] = "English";
    window_ = std::make_unique<TFormMain>(*rig_.application, QString::fromStdString(lang_.string()), QString(), 96);
  }
  ~MainMenusTest() override { window_.reset(); }

  // Hands the controller's current model to the window. Tests call it a second time after changing
  // a text, because binding also refreshes captions and the language menu.
  void Bind() { window_->SetVirtualVexo(rig_.application->GetVirtualVexo()); }
  TGuiPortMenu& Ports() { return window_->GetPortMenu(); }
  // The port entries after the fixed items.
  std::vector<std::string> PortCaptions() const { return Captions(window_->MainMenuPort, 4); }

  // Declared first and so destroyed last: the window is built on this rig's application and has to
  // go before it.
  ApplicationRig rig_;
  testing_support::TempDir dir_;
  // Must stay below dir_, since members are initialised in the order of their declaration. This
  // only names the directory; the tests that write language files create it.
  fs::path lang_ = dir_.path() / "Lang";
  std::unique_ptr<TFormMain> window_;
};

TEST_F(MainMenusTest, TheWindowStartsAtItsDesignSizeScaled) {
  Start();
  EXPECT_EQ(window_->width(), 800);
  // 590 as designed, held at the smallest height of 592.
  EXPECT_EQ(window_->height(), 592);
  // 120 ppi is 1.25 times 96, so 800 becomes 1000 and 590 becomes 737.5, expected as 737. The 592
  // that held the height above is not scaled along, as that would give 740.
  TFormMain big(*rig_.application, QString(), QString(), 120);
  EXPECT_EQ(big.width(), 1000);
  EXPECT_EQ(big.height(), 737);
  EXPECT_EQ(window_->PageControl1->GetPageCount(), 5);
}

TEST_F(MainMenusTest, PortEntriesFollowThePortsAndTheChosenOneStaysChecked) {
  rig_.AddLine("/dev/ttyUSB0", Script(RecognitionDevice::kSilence));
  rig_.AddLine("/dev/ttyUSB1", Script(RecognitionDevice::kSilence));
  rig_.AddAdapter("A1B2C3", Script(RecognitionDevice::kSilence));
  Start();
  Bind();
  EXPECT_THAT(PortCaptions(),
              ElementsAre("/dev/ttyUSB0 - emulated", "/dev/ttyUSB1 - emulated", "USB0 - FT232R USB UART"));
  // The timer has to run from binding on, because the adapter added later is noticed only through
  // a refresh.
  EXPECT_TRUE(Ports().GetRefreshTimer().GetEnabled());
  // First start: auto-search on, nothing checked.
  EXPECT_TRUE(window_->MainMenuAutoWyszukiwanie->GetChecked());
  EXPECT_EQ(Ports().GetCheckedItem(), nullptr);

  // A click checks only that entry (its own toggle overridden) and selects it.
  window_->MainMenuAutoWyszukiwanie->SetChecked(false);
  // Index 5 is the second port: the fixed items take 0 to 3 and /dev/ttyUSB0 takes 4. A new fixed
  // item would shift this index and the 4 in PortCaptions() alike.
  window_->MainMenuPort->GetItem(5)->Click();
  EXPECT_THAT(PortCaptions(),
              ElementsAre("/dev/ttyUSB0 - emulated", "/dev/ttyUSB1 - emulated [x]", "USB0 - FT232R USB UART"));
  EXPECT_EQ(Ports().GetSelected().COM_Name, "/dev/ttyUSB1");
  // A second click on the chosen entry must not uncheck it. GetItems() counts ports alone, so its
  // index 1 is menu item 5.
  window_->MainMenuPort->GetItem(5)->Click();
  EXPECT_TRUE(Ports().GetItems()[1]->IsChecked());

  // A new adapter rebuilds the list at the next refresh; the choice stays.
  rig_.AddAdapter("D4E5F6", Script(RecognitionDevice::kSilence));
  // The clock is manual, so the refresh comes due only by this step of one full interval.
  rig_.timers.Advance(TGuiPortMenu::kRefreshIntervalMs);
  EXPECT_THAT(PortCaptions(), ElementsAre("/dev/ttyUSB0 - emulated", "/dev/ttyUSB1 - emulated [x]",
                                          "USB0 - FT232R USB UART", "USB1 - FT232R USB UART"));

  // Saved and read back into a fresh menu.
  vexo::IniFile ini(QString::fromStdString((dir_.path() / "settings.ini").string()));
  Ports().SaveSettings(ini);
  // The defaults passed here and in the next check, "" and true, differ from the expected values,
  // so an entry that was never written fails the test.
  EXPECT_EQ(ini.ReadString("Port", "COM_Name", "").toStdString(), "/dev/ttyUSB1");
  EXPECT_FALSE(ini.ReadBool("Port", "AutoSearch", true));
  // Without this reset the assignment below would build the new window while the old one still
  // lived.
  window_.reset();
  window_ = std::make_unique<TFormMain>(*rig_.application, QString(), QString(), 96);
  window_->GetPortMenu().LoadSettings(ini);
  Bind();
  // The settings are read once before a model is bound and once after; the choice must stand after
  // both.
  window_->GetPortMenu().LoadSettings(ini);
  EXPECT_FALSE(window_->MainMenuAutoWyszukiwanie->GetChecked());
  EXPECT_TRUE(window_->GetPortMenu().GetItems()[1]->IsChecked());
}

TEST_F(MainMenusTest, ConnectWithoutAutoSearchAndWithoutAPortDoesNothing) {
  rig_.AddLine("/dev/ttyUSB0", Script(RecognitionDevice::kSilence));
  Start();
  Bind();
  window_->MainMenuAutoWyszukiwanie->SetChecked(false);
  // Drops whatever starting and binding logged, so that the empty log below speaks of the click
  // alone.
  rig_.log.clear();
  window_->MainMenuPolacz->Click();
  EXPECT_TRUE(rig_.log.empty());
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
}

// The command-line port is chosen when the settings name none, but is opened
// only when the listing holds it.
TEST_F(MainMenusTest, TheDefaultPortIsCheckedOnlyWhenListed) {
  rig_.AddLine("/dev/ttyUSB0", Script(RecognitionDevice::kSilence));
  Start();
  window_->GetPortMenu().SetDefaultSerialPort("/dev/pts/9");
  Bind();
  // The listing holds only /dev/ttyUSB0, so no entry matches the default. The name is still kept
  // as the selection, which is why the two checks differ.
  EXPECT_EQ(Ports().GetCheckedItem(), nullptr);
  EXPECT_EQ(Ports().GetSelected().COM_Name, "/dev/pts/9");
}

TEST_F(MainMenusTest, TheConnectionPanelFollowsTheEvents) {
  Start();
  Bind();
  TGuiStatusPolaczenia& status = window_->GetStatusPolaczenia();
  // Each row is an event with the look it must give the panel. The expected captions are the
  // translation keys themselves, as the rig has no text for them yet. The bootloader row must stay
  // last: it leaves the panel in the connected state, on which the language check after the loop
  // relies.
  const struct {
    TNotifyEventList* event;
    const char* caption;
    vcl::TColor colour;
  } steps[] = {{&rig_.application->EventsConnecting, "700_3", vcl::clYellow},
               {&rig_.application->EventsConnected, "700_1", vcl::clBtnFace},
               {&rig_.application->EventsDisconnected, "700_2", vcl::clRed},
               {&rig_.application->EventsBootloader, "700_1", vcl::clBtnFace}};
  // Before any event the panel already looks disconnected, as in the third row.
  EXPECT_EQ(window_->PanelStatus1->GetCaption(), "700_2");
  EXPECT_EQ(window_->PanelStatus1->GetColor(), vcl::clRed);
  for (const auto& step : steps) {
    step.event->Fire(nullptr);
    EXPECT_EQ(window_->PanelStatus1->GetCaption(), step.caption);
    EXPECT_EQ(window_->PanelStatus1->GetColor(), step.colour);
  }
  // A new language re-captions the panel in its state.
  rig_.brand->texts["700_1"] = "Verbunden";
  Bind();
  EXPECT_EQ(window_->PanelStatus1->GetCaption(), "Verbunden");
  EXPECT_EQ(status.GetState(), TGuiStatusPolaczenia::kConnected);
}

TEST_F(MainMenusTest, PagesChangeOnlyWhileAllowed) {
  Start();
  Bind();
  window_->MainMenuBledyClick(nullptr);
  EXPECT_EQ(window_->PageControl1->GetActivePage(), window_->TabBledy);
  window_->SetMenusEnabled(false);
  // The handler is called directly, so a disabled menu item cannot be what stops the change; the
  // page switch itself has to refuse.
  window_->MainMenuMapaClick(nullptr);
  EXPECT_EQ(window_->PageControl1->GetActivePage(), window_->TabBledy);
  EXPECT_FALSE(window_->MainMenuPort->GetEnabled());
  window_->SetMenusEnabled(true);
  EXPECT_TRUE(window_->SelectPage(window_->PageControl1, window_->TabMapa));
  EXPECT_EQ(window_->PageControl1->GetActivePage(), window_->TabMapa);
  // The map and deviation tabs always come first, the map selected.
  const std::vector<std::uint8_t> kinds = window_->GetMapTabIds();
  // Fatal on failure, because the next lines read elements 0 and 1.
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], TFormMain::kMapView);
  EXPECT_EQ(kinds[1], TFormMain::kDeviationView);
  EXPECT_EQ(window_->TabControlMapy->GetTabIndex(), 0);
  EXPECT_EQ(window_->TabControlMapy->TabCount(), static_cast<int>(kinds.size()));
  // The selection survives binding again by its kind.
  window_->TabControlMapy->SetTabIndex(static_cast<int>(kinds.size()) - 1);
  Bind();
  EXPECT_EQ(window_->GetMapTabIds(), kinds);
  EXPECT_EQ(window_->TabControlMapy->GetTabIndex(), static_cast<int>(kinds.size()) - 1);
  // Shown exactly while the model has the adaptation switch of generation 4
  // (720) or the 3-D adaptation of generation 7 (1232).
  const auto model = rig_.application->GetVirtualVexo();
  EXPECT_EQ(window_->ButtonAutoAdaptacja->GetVisible(), model->ParamExists(720) || model->ParamExists(1232));
  EXPECT_FALSE(window_->MainMenuAktualizacjaAdapteraOBD->GetVisible());
  EXPECT_EQ(window_->MainMenuAktualizacjaAdapteraOBD->GetCaption(), "???");
}

TEST(GuiLanguageMenuVersion, ShortVersion) {
  const struct {
    const char* version;
    const char* expected;
  } cases[] = {{"2.1.0.7", "2.1"}, {"1.0.0.0", "1.0"}, {"2.1", ""}, {"7", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(TGuiLanguageMenu::ShortVersion(c.version), c.expected) << c.version;
}

TEST_F(MainMenusTest, LanguageFilesOfAnotherVersionAreNamedInOneWarning) {
  fs::create_directories(lang_);
  // Taken from the program's own version, so the test keeps holding when that changes.
  const std::string version = TGuiLanguageMenu::ShortVersion(vexo::program_version::kFileVersion);
  // Spaces around the version are ignored, so a.lng matches. With a short version of "2.1", b.lng
  // would say "2.1.0" and differ, and c.lng names none. Each temporary stream closes its file at
  // the end of its statement, before Start().
  std::ofstream(lang_ / "a.lng") << "Language=Alpha\nFileVersion= " << version << " \n";
  std::ofstream(lang_ / "b.lng") << "Language=Beta\nFileVersion=" << version << ".0\n";
  std::ofstream(lang_ / "c.lng") << "Language=Gamma\n";
  Start();
  // The %s makes the file list visible in the box. The list starts with a space and puts ", "
  // after each name, hence the double space and the trailing comma expected below.
  rig_.brand->texts["841"] = "841 %s";
  Bind();
  // Files of another version are still offered. None is checked, since the language in use is
  // "English".
  EXPECT_THAT(Captions(window_->MainMenuJezyk), ElementsAre("Alpha", "Beta", "Gamma"));
  ASSERT_EQ(rig_.brand->boxes.boxes().size(), 1u);
  EXPECT_EQ(rig_.brand->boxes.last().text, "841  b.lng, c.lng, ");
  // The language in use is the only one checked.
  rig_.brand->texts["Language"] = "Beta";
  Bind();
  EXPECT_THAT(Captions(window_->MainMenuJezyk), ElementsAre("Alpha", "Beta [x]", "Gamma"));
}

TEST_F(MainMenusTest, AtMostTwentyLanguagesAreOffered) {
  fs::create_directories(lang_);
  const std::string version = TGuiLanguageMenu::ShortVersion(vexo::program_version::kFileVersion);
  for (int i = 0; i < 25; ++i) {
    // Counting from 100 keeps every name at three digits, l100 to l124. All carry the right
    // version, so the five files beyond the limit are the only thing out of the ordinary, and they
    // must raise no warning.
    std::ofstream(lang_ / std::string("l").append(std::to_string(100 + i)).append(".lng"))
        << "Language=L" << i << "\nFileVersion=" << version << "\n";
  }
  Start();
  Bind();
  EXPECT_EQ(window_->MainMenuJezyk->Count(), TGuiLanguageMenu::kMaxLanguages);
  EXPECT_EQ(window_->GetLanguageMenu().GetPaths().size(), 20u);
  EXPECT_TRUE(rig_.brand->boxes.boxes().empty());
}

}  // namespace
