// The whole program (the real main window, offscreen) connected over a
// pseudo-terminal to the emulated generation-7 controller given by --port:
// the advanced-settings tab shows the starts in failure mode and the
// reducer pressure emptying, the clear button's reset reaches the
// controller and the counter reads back as 0, and the errors tab shows
// that the car was started in failure mode.
//
// The link runs on the real clock: the program's refresh paces the
// requests, and each wait ends at the outcome or at a generous deadline.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <string>
#include <vector>

#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/Vexo7Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/HexText.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/params/FrameBledy.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/PageControl.h"

namespace {

namespace mb = vexo::message_box;

// Where the emulated generation-7 controller keeps what the test sets.
constexpr std::size_t kEmptyingPressureByte = 1395;      // raw x 0.01 + 1.5 bar, 0 off
constexpr std::size_t kEmptyingIntensityByte = 1398;     // 100 / raw per second
constexpr std::size_t kAllowedFailureStartsByte = 1404;  // 0: not limited
// Live frame byte 2, bit 3: the car was started in failure mode.
constexpr std::size_t kFailureModeByte = 2;
constexpr std::uint8_t kFailureModeBit = 0x08;
constexpr std::uint8_t kFailureStarts = 0x6A;  // sub-byte 1: the counter cleared

class ProgramGeneration7Test : public testing_support::ProgramOnPseudoTerminal<emulator::Vexo7Controller> {
 protected:
  ProgramGeneration7Test() : ProgramOnPseudoTerminal(testing_support::kGeneration7Firmware) {
    // A VEXO-725 premium (the controller model in the firmware and
    // bootloader blocks) that allows three starts in failure mode, has made
    // two, and empties the reducer above 2.0 bar at 5 pulses a second.
    controller_.SetImageByte(9, 6);
    controller_.SetImageByte(21, 6);
    controller_.SetImageByte(kEmptyingPressureByte, 50);
    controller_.SetImageByte(kEmptyingIntensityByte, 20);
    controller_.SetImageByte(kAllowedFailureStartsByte, 3);
    controller_.SetFailureStarts(2);
  }

  QString Executed() const {
    return Window().FrameTabParametry->Find<TQZVexoLabelValue>("QZVexoLabelValue1")->GetCaption();
  }
};

TEST_F(ProgramGeneration7Test, TheScreensServeTheStartsInFailureMode) {
  Start();
  ASSERT_TRUE(RunUntilConnected());
  ASSERT_TRUE(App().GetVirtualVexo()->IsConnected());

  // The advanced-settings tab has its rows, with the controller's values
  // (the counter read after the memory image).
  TFrameTabParametry& tabs = *Window().FrameTabParametry;
  tabs.PageControl1->SetActivePage(tabs.TabZaawansowane);
  ASSERT_TRUE(testing_support::RunEventsUntil([this] { return Executed() == "2"; })) << Executed().toStdString();
  EXPECT_TRUE(tabs.CheckBoxDopuszczalneUruchomieniaAwaryjne->GetChecked());
  EXPECT_EQ(tabs.RXSpinEditDopuszczalneUruchomieniaAwaryjne->GetText(), "3");
  EXPECT_TRUE(tabs.CheckBoxOproznianieCisnienia->GetChecked());
  EXPECT_EQ(tabs.RXSpinEditOproznianieCisnienia_Prog->GetText(), "2,0");
  EXPECT_EQ(tabs.RXSpinEditOproznianieCisnienia_Intensywnosc->GetText(), "5,00");
  EXPECT_TRUE(tabs.ButtonKasujWykonaneUruchAwaryjne->isVisible());

  // The clear button, confirmed: the reset carries the allowed count, the
  // controller's counter is cleared, and a later read of it shows 0.
  controller_.ClearRequests();
  Boxes().QueueAnswer(mb::kIdYes);
  testing_support::MouseClick(tabs.ButtonKasujWykonaneUruchAwaryjne);
  ASSERT_TRUE(testing_support::RunEventsUntil([this] { return controller_.CountRequests(kFailureStarts) > 0; }));
  ASSERT_FALSE(Boxes().boxes().empty());
  EXPECT_NE(Boxes().last().text.find("Clear the counter of executed starts in failure mode?"), std::string::npos);
  std::vector<std::string> resets;
  for (const auto& request : controller_.GetRequests()) {
    if (request.command == kFailureStarts) resets.push_back(testing_support::Hex(request.payload));
  }
  EXPECT_EQ(resets, std::vector<std::string>{"01 03"});
  EXPECT_EQ(controller_.GetFailureStarts(), 0);
  EXPECT_EQ(controller_.GetImageByte(kAllowedFailureStartsByte), 3);
  EXPECT_TRUE(testing_support::RunEventsUntil([this] { return Executed() == "0"; })) << Executed().toStdString();

  // The controller counts a start in failure mode: the whole image read
  // again brings the counter with it.
  controller_.SetFailureStarts(1);
  App().GetVirtualVexo()->GetPacket(vexo::gen2::Packet::kMemoryImage)->Send();
  EXPECT_TRUE(testing_support::RunEventsUntil([this] { return Executed() == "1"; })) << Executed().toStdString();

  // The car started in failure mode: the errors tab shows it.
  controller_.SetLiveFrameByte(
      kFailureModeByte, static_cast<std::uint8_t>(controller_.GetLiveFrame()[kFailureModeByte] | kFailureModeBit));
  Window().MainMenuBledyClick(nullptr);
  const QStringList started{"1. Car started in failure mode"};
  EXPECT_TRUE(testing_support::RunEventsUntil([this, &started] {
    return Window().FrameBledy->Memo3->GetLines() == started;
  })) << Window().FrameBledy->Memo3->GetLines().join('|').toStdString();

  program_->Stop();
  program_.reset();
}

}  // namespace
