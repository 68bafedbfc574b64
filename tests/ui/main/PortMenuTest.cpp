// The port menu around a recognition and a port search: its entries stay as
// they are while a recognition runs, and a port where the search finds the
// controller becomes the checked and chosen entry even when the menu did not
// list it yet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationRig.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/main/FormMain.h"
#include "ui/main/GuiPortMenu.h"
#include "ui/main/PortMenuItem.h"
#include "ui/vcl/MainMenu.h"

namespace {

using app_test::ApplicationRig;
using app_test::Script;
using emulator::RecognitionDevice;
using ::testing::ElementsAre;

class PortMenuTest : public ::testing::Test {
 protected:
  void Start() {
    rig_.Start();
    window_ = std::make_unique<TFormMain>(*rig_.application, QString(), QString(), 96);
    window_->SetVirtualVexo(rig_.application->GetVirtualVexo());
  }
  ~PortMenuTest() override { window_.reset(); }

  TGuiPortMenu& Ports() { return window_->GetPortMenu(); }
  // The entries in menu order, a checked one marked.
  std::vector<std::string> Entries() {
    std::vector<std::string> entries;
    for (const auto& item : Ports().GetItems()) {
      entries.push_back(item->GetCaption() + (item->IsChecked() ? " [x]" : ""));
    }
    return entries;
  }

  ApplicationRig rig_;
  std::unique_ptr<TFormMain> window_;
};

// A port that appears while a recognition runs on another one shows only
// after it: a refresh inside the recognition leaves the menu untouched.
TEST_F(PortMenuTest, NoRefreshWhileARecognitionRuns) {
  rig_.AddLine("/dev/ttyUSB0", Script(RecognitionDevice::kSilence));
  Start();
  window_->MainMenuAutoWyszukiwanie->SetChecked(false);
  rig_.AddLine("/dev/ttyUSB1", Script(RecognitionDevice::kSilence));

  std::vector<std::vector<std::string>> during;
  rig_.events().onPass = [&](int pass) {
    if (pass != 1) return;
    Ports().RefreshPorts();
    during.push_back(Entries());
  };
  Ports().GetItems()[0]->GetMenuItem()->Click();  // connects to it
  rig_.events().onPass = nullptr;
  ASSERT_EQ(during.size(), 1u);
  EXPECT_THAT(during[0], ElementsAre("/dev/ttyUSB0 - emulated [x]"));
  EXPECT_FALSE(rig_.application->GetInicjalizator().IsRecognising());

  Ports().RefreshPorts();
  EXPECT_THAT(Entries(), ElementsAre("/dev/ttyUSB0 - emulated [x]", "/dev/ttyUSB1 - emulated"));
}

// The search finds the controller on a port that appeared after the last
// refresh: the menu is refreshed, and that port is checked and chosen.
TEST_F(PortMenuTest, APortFoundBeforeItIsListedIsCheckedAndChosen) {
  rig_.AddLine("/dev/ttyUSB0", Script(RecognitionDevice::kSilence));
  Start();
  rig_.AddLine("/dev/ttyUSB1", Script(RecognitionDevice::kController));
  EXPECT_THAT(Entries(), ElementsAre("/dev/ttyUSB0 - emulated"));
  ASSERT_TRUE(window_->MainMenuAutoWyszukiwanie->GetChecked());

  window_->MainMenuPolacz->Click();  // a search over every port
  EXPECT_THAT(Entries(), ElementsAre("/dev/ttyUSB0 - emulated", "/dev/ttyUSB1 - emulated [x]"));
  EXPECT_TRUE(Ports().GetSelected().portTypuCOM);
  EXPECT_EQ(Ports().GetSelected().COM_Name, "/dev/ttyUSB1");
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateIdentify);

  // The next connect command tries that port first.
  rig_.Tick();
  ASSERT_TRUE(rig_.application->GetVirtualVexo()->IsConnected());
  rig_.log.clear();
  window_->MainMenuPolacz->Click();
  EXPECT_THAT(rig_.log, ::testing::Contains("SearchFound"));
  EXPECT_THAT(rig_.log, ::testing::Not(::testing::Contains("SearchStarted")));
}

}  // namespace
