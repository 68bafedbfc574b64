// The whole program (the real main window, offscreen) connected over a
// pseudo-terminal to the emulated generation-7 controller given by --port,
// which has 3-D adaptation and the adaptation assistant on and has not yet
// collected its petrol map: the box about the map opens by itself while the
// main window waits disabled, its link brings the maps page forward with
// the map-collection view, and after a new connection it opens once more.
//
// The link runs on the real clock: the program's refresh paces the
// requests, and each wait ends at the outcome or at a generous deadline.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "emulator/Vexo7Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "support/qt/WidgetDriver.h"
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/PageControl.h"

namespace {

// The emulated generation-7 controller's flag byte: bit 0 3-D adaptation
// on, bit 5 set while the adaptation assistant is off.
constexpr std::size_t kFlagsByte = 1393;
constexpr std::uint8_t kAdaptationOn = 0x01;
constexpr std::uint8_t kAssistantOff = 0x20;
constexpr std::uint8_t kLiveFrame = 0x01;

class ProgramMapBoxTest : public testing_support::ProgramOnPseudoTerminal<emulator::Vexo7Controller> {
 protected:
  ProgramMapBoxTest() : ProgramOnPseudoTerminal(testing_support::kGeneration7Firmware) {
    // A VEXO-725 NDR4 (the controller model in the firmware and bootloader
    // blocks) with both adaptation switches on; its maps are empty and it
    // reports the petrol map not collected.
    controller_.SetImageByte(9, 3);
    controller_.SetImageByte(21, 3);
    const auto flags = controller_.GetImageByte(kFlagsByte);
    controller_.SetImageByte(kFlagsByte, static_cast<std::uint8_t>((flags | kAdaptationOn) & ~kAssistantOff));
    controller_.SetMapStatus(false, false);
  }

  TFormMsgBoxMapaNieZebrana& Box() const { return program_->MapaNieZebrana(); }
};

TEST_F(ProgramMapBoxTest, OpensByItselfOncePerConnectionAndLinksToTheMapCollectionView) {
  Start();
  ASSERT_TRUE(RunUntilConnected());
  ASSERT_FALSE(Box().isVisible());

  // The live frames stream the petrol map; its fifth chunk opens the box,
  // and the main window waits disabled.
  ASSERT_TRUE(testing_support::RunEventsUntil([this] { return Box().isVisible(); }));
  EXPECT_TRUE(Box().GetShownText().startsWith("The petrol map is not collected.\n"));
  EXPECT_EQ(Box().GetCaption(), "Information");
  EXPECT_EQ(Box().LabelLink->GetCaption(), "Show the state of the petrol map");
  EXPECT_FALSE(Window().isEnabled());
  ASSERT_NE(Window().PageControl1->GetActivePage(), Window().TabMapa);

  // The link: the box closes, the main window is enabled again and shows
  // the maps page with the map-collection view.
  testing_support::MouseClick(Box().LabelLink);
  EXPECT_FALSE(Box().isVisible());
  EXPECT_TRUE(Window().isEnabled());
  EXPECT_EQ(Window().PageControl1->GetActivePage(), Window().TabMapa);
  EXPECT_TRUE(GuiWykresMap()->ZmianaWidoku().IsCollectionStateView());

  // While the connection lasts it does not open by itself again.
  const auto frames = [this] { return controller_.CountRequests(kLiveFrame); };
  const std::size_t seen = frames();
  ASSERT_TRUE(testing_support::RunEventsUntil([&] { return frames() >= seen + 10; }));
  EXPECT_FALSE(Box().isVisible());

  // Disconnected and connected again: the new connection's map opens it
  // once more; OK closes it.
  Window().MainMenuRozlacz->Click();
  ASSERT_TRUE(RunUntilDisconnected());
  Window().MainMenuPolacz->Click();
  ASSERT_TRUE(RunUntilConnected());
  ASSERT_TRUE(testing_support::RunEventsUntil([this] { return Box().isVisible(); }));
  EXPECT_FALSE(Window().isEnabled());
  testing_support::MouseClick(Box().ButtonOK);
  EXPECT_FALSE(Box().isVisible());
  EXPECT_TRUE(Window().isEnabled());

  program_->Stop();
  program_.reset();
}

}  // namespace
