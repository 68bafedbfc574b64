// The whole program (the real main window, offscreen) connected over a
// pseudo-terminal to the emulated generation-7 controller with the OBD
// adapter: the auto-adaptation window stays hidden while the OBD link is
// down, shows itself when the live frames report it up, stays closed once
// the installer closes it, and shows itself again after the application
// controller reports the next connection.
//
// The link runs on the real clock: the program's refresh paces the
// requests, and each wait ends at the outcome or at a generous deadline.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "core/foundation/TranslateKey.h"
#include "emulator/Vexo7Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/MainMenu.h"

namespace {

// The live-frame request.
constexpr std::uint8_t kAutoShowLiveFrameCommand = 0x01;
// The controller model with the OBD adapter, in the firmware's and the
// bootloader's identification.
constexpr std::uint8_t kAutoShowPremiumModel = 6;

class ProgramAutoShowTest : public testing_support::ProgramOnPseudoTerminal<emulator::Vexo7Controller> {
 protected:
  ProgramAutoShowTest() : ProgramOnPseudoTerminal(testing_support::kGeneration7Firmware) {
    controller_.SetImageByte(9, kAutoShowPremiumModel);
    controller_.SetImageByte(21, kAutoShowPremiumModel);
  }

  // Runs the program until the controller has answered `count` more live
  // frames.
  bool RunLiveFrames(std::size_t count) {
    const std::size_t seen = controller_.CountRequests(kAutoShowLiveFrameCommand);
    return testing_support::RunEventsUntil(
        [&] { return controller_.CountRequests(kAutoShowLiveFrameCommand) >= seen + count; });
  }
};

TEST_F(ProgramAutoShowTest, ShowsItselfWhenObdComesUpOncePerConnection) {
  Start();
  ASSERT_TRUE(RunUntilConnected());
  ASSERT_NE(FormAutoAdaptacja, nullptr);
  TFormAutoAdaptacja& adaptation = *FormAutoAdaptacja;

  // The OBD link down: the window stays hidden.
  ASSERT_TRUE(RunLiveFrames(5));
  EXPECT_FALSE(adaptation.isVisible());

  // The live frames report the link up: it shows itself with "1925_1".
  controller_.SetObdLink({.active = true});
  ASSERT_TRUE(testing_support::RunEventsUntil([&] { return adaptation.isVisible(); }));
  EXPECT_EQ(adaptation.LabelStatus->GetCaption(), QString::fromStdString(TranslateKey("1925_1")));

  // Closed by the installer, it stays closed while the connection lasts,
  // also when the link goes down and comes up again.
  adaptation.Close();
  ASSERT_TRUE(RunLiveFrames(5));
  EXPECT_FALSE(adaptation.isVisible());
  controller_.SetObdLink({});
  ASSERT_TRUE(testing_support::RunEventsUntil(
      [&] { return adaptation.LabelStatus->GetCaption().toStdString() == TranslateKey("1925_2"); }));
  controller_.SetObdLink({.active = true});
  ASSERT_TRUE(testing_support::RunEventsUntil(
      [&] { return adaptation.LabelStatus->GetCaption().toStdString() == TranslateKey("1925_1"); }));
  ASSERT_TRUE(RunLiveFrames(5));
  EXPECT_FALSE(adaptation.isVisible());

  // Disconnected and connected again: the application controller's
  // connection notice re-arms it, and the first frames with the link up
  // show it.
  Window().MainMenuRozlacz->Click();
  ASSERT_TRUE(RunUntilDisconnected());
  EXPECT_FALSE(adaptation.isVisible());
  Window().MainMenuPolacz->Click();
  ASSERT_TRUE(RunUntilConnected());
  ASSERT_TRUE(testing_support::RunEventsUntil([&] { return adaptation.isVisible(); }));
  EXPECT_TRUE(GuiAutoAdaptacja()->IsAutoShown());

  program_->Stop();
  program_.reset();
}

}  // namespace
