// An autocalibration cut off by a lost link, against the emulated controller
// idling its emulated engine, in simulated time: the end is told as finished
// only once the controller holds every write of it, a cut during the end is
// told as a calibration that did not finish, and a controller left
// calibrating by a cut is made to abort at its next connection, and the
// installer told.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/autocalibration/CalibrationLabel.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo9Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/TestPaths.h"
#include "support/qt/ModalWindows.h"
#include "ui/autocalibration/CalibrationRig.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/ProgressBar.h"

namespace autocal_test::interruption {
namespace {

using Gen2Rig = CalibrationRig<TVexo_v2, emulator::Vexo2Controller>;
using Gen7Rig = CalibrationRig<TVexo_v7, emulator::Vexo7Controller>;
using Gen9Rig = CalibrationRig<TVexo_v9, emulator::Vexo9Controller>;

constexpr const char* kFinished = "The calibration is finished.";
constexpr const char* kNotFinished =
    "The calibration did not finish: not all of its results reached the controller, which may now hold only part of "
    "them.\nRun the calibration again once the controller is connected.";
constexpr const char* kEnded =
    "A calibration of this controller was interrupted when the connection was lost, and the controller was still "
    "calibrating.\nThe program has now ended that calibration and switched the controller back to petrol. Run the "
    "calibration again.";

// The commands of the writes that end a calibration (the calibration's end,
// the correction maps, the correction map's axes, the multiplier curve and
// its handles).
constexpr std::uint8_t kEnd = 0x02;
constexpr std::uint8_t kRpmCorrection = 0x3E;
constexpr std::uint8_t kTemperatureCorrection = 0x3F;
constexpr std::uint8_t kTimeAxis = 0x48;
constexpr std::uint8_t kRpmAxis = 0x4B;
constexpr std::uint8_t kPressureCorrection = 0x73;
constexpr std::uint8_t kCurve = 0x0B;
constexpr std::uint8_t kCurveHandles = 0x20;
constexpr std::uint8_t kInjectorActivity = 0x03;
constexpr std::uint8_t kAbort = 0x05;

// Where the controllers keep the calibrated multiplier and their serial
// number.
constexpr std::size_t kMultiplierByte = 356;
constexpr std::size_t kSerialByte = 26;

std::set<int> CommandsOf(const std::vector<emulator::protocol2::Request>& requests) {
  std::set<int> commands;
  for (const auto& request : requests) commands.insert(request.command);
  return commands;
}

// The gas valve bit of the injector-activity request.
bool ValveOpenIn(const std::string& payload) {
  return !payload.empty() && (std::stoi(payload.substr(0, 2), nullptr, 16) & 0x01) != 0;
}

std::vector<std::string> Texts(const testing_support::ScriptedMessageBoxSink& sink) {
  std::vector<std::string> texts;
  for (const auto& box : sink.boxes()) texts.push_back(box.text);
  return texts;
}

// ---- the end told only once the controller holds it --------------------------

// What the controller held when the installer was told that the calibration
// is finished.
template <class Rig>
void ExpectFinishedToldOnceEveryWriteIsHeld(Rig& rig, const std::set<int>& writes) {
  rig.Connect();
  std::set<int> held;
  bool queue_busy = true;
  rig.dialogs.sink.while_open = [&](const testing_support::ScriptedMessageBoxSink::Box& box) {
    if (box.text != kFinished) return;
    held = CommandsOf(rig.controller.GetRequests());
    queue_busy = rig.model->GetMainQueue()->IsWorking();
  };
  EventCount succeeded;
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&succeeded, &EventCount::Count));
  rig.ClickStart();
  rig.RunToEnd();
  ASSERT_EQ(Texts(rig.dialogs.sink), std::vector<std::string>{kFinished});
  EXPECT_FALSE(queue_busy);
  for (int command : writes) EXPECT_TRUE(held.contains(command)) << "command " << command;
  EXPECT_EQ(succeeded.count, 1);
}

TEST(FinishedTold, Generation2OnlyOnceTheControllerHoldsEveryWrite) {
  Gen2Rig rig;
  ExpectFinishedToldOnceEveryWriteIsHeld(rig, {kEnd, kRpmCorrection, kTemperatureCorrection, kCurve, kCurveHandles});
}

TEST(FinishedTold, Generation7OnlyOnceTheControllerHoldsEveryWriteWithTheAxes) {
  Gen7Rig rig(testing_support::kGeneration7Firmware, {}, kModelNdr4);
  ExpectFinishedToldOnceEveryWriteIsHeld(
      rig, {kEnd, kRpmCorrection, kTemperatureCorrection, kTimeAxis, kRpmAxis, kCurve, kCurveHandles});
}

TEST(FinishedTold, Generation9OnlyOnceTheControllerHoldsEveryWriteWithThePressureCorrection) {
  Gen9Rig rig(params_test::ControllerOptions<emulator::Vexo9Controller>(), {}, kModelNdr4);
  ExpectFinishedToldOnceEveryWriteIsHeld(rig, {kEnd, kRpmCorrection, kTemperatureCorrection, kPressureCorrection,
                                               kTimeAxis, kRpmAxis, kCurve, kCurveHandles});
}

// ---- the end cut off -----------------------------------------------------------

enum class Cut { kControllerSilent, kCablePulled };

// The controller falls silent once it has taken the end request; the cable
// is pulled once the tool has its answer.
template <class Rig>
void CutRightAfterTheEndRequest(Rig& rig, Cut cut) {
  rig.onStep = [&rig, cut] {
    if (!rig.model->IsConnected()) return;
    if (cut == Cut::kControllerSilent && rig.controller.CountRequests(kEnd) > 0 &&
        rig.controller.GetFault().kind == emulator::FaultKind::kNone) {
      rig.controller.SetFault(emulator::Fault::Silence());
    }
    if (cut == Cut::kCablePulled && rig.model->GetPacket(vexo::gen2::Packet::kEndCalibration)->WasSuccessful()) {
      rig.PullCable();
    }
  };
}

// The controller took the end request, and with it the multiplier found
// (1.20) and the times, but none of the writes that follow it: the
// installer is told that the calibration did not finish, never that it did;
// the program ends without success, the page back to its idle look.
template <class Rig>
void ExpectCutEndToldAsNotFinished(Rig& rig, Cut cut) {
  rig.Connect();
  EventCount succeeded, finished;
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&succeeded, &EventCount::Count));
  rig.gui().EventsCalibrationFinished.AddSimpleEvent(TSimpleEvent(&finished, &EventCount::Count));
  CutRightAfterTheEndRequest(rig, cut);
  rig.ClickStart();
  rig.RunToEnd();
  ASSERT_FALSE(rig.gui().IsRunning());
  EXPECT_FALSE(rig.model->IsConnected());
  EXPECT_EQ(Texts(rig.dialogs.sink), std::vector<std::string>{kNotFinished});
  EXPECT_EQ(succeeded.count, 0);
  EXPECT_EQ(finished.count, 1);
  EXPECT_EQ(rig.controller.GetImageByte(kMultiplierByte), 120);
  EXPECT_FALSE(rig.controller.IsCalibrating());
  // Out of calibration mode: nothing to end at the next connection.
  EXPECT_FALSE(rig.gui().IsCalibrationUnended(rig.model->GetKontroler()->GetSerialNumberText()));
  EXPECT_TRUE(rig.frame->ButtonStart->isEnabled());
  EXPECT_EQ(rig.frame->ProgressBar1->GetPosition(), 0);
  EXPECT_EQ(rig.frame->LabelStatusKalibracji->GetCaption().toStdString(), "Autocalibration");
  EXPECT_EQ(rig.frame->LabelInfoKalibracji->GetCaption().toStdString(), "");
  EXPECT_NE(rig.frame->LabelInfoKalibracji->GetColor(), vexo::calibration_colors::kLime);
}

class CutAtTheEnd : public ::testing::TestWithParam<Cut> {};

TEST_P(CutAtTheEnd, Generation2IsToldAsACalibrationThatDidNotFinish) {
  Gen2Rig rig;
  ExpectCutEndToldAsNotFinished(rig, GetParam());
}

TEST_P(CutAtTheEnd, Generation9IsToldAsACalibrationThatDidNotFinish) {
  Gen9Rig rig(params_test::ControllerOptions<emulator::Vexo9Controller>(), {}, kModelNdr4);
  ExpectCutEndToldAsNotFinished(rig, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutAtTheEnd, ::testing::Values(Cut::kControllerSilent, Cut::kCablePulled),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                           return info.param == Cut::kControllerSilent ? std::string("ControllerSilent")
                                                                       : std::string("CablePulled");
                         });

// ---- a controller left calibrating -------------------------------------------

// The request that puts cylinder 1 alone on gas: the valve open, injector 1.
constexpr const char* kCylinder1OnGas = "01 01";

// The calibration cut a second after cylinder 1 went on gas: the abort the
// cut makes cannot reach the controller, which goes on calibrating.
void CutWithCylinder1OnGas(Gen2Rig& rig) {
  rig.Connect();
  rig.ClickStart();
  rig.Run(300000, [&] {
    const std::vector<std::string> switches = rig.Received(kInjectorActivity);
    return std::find(switches.begin(), switches.end(), kCylinder1OnGas) != switches.end();
  });
  rig.Run(1000);
  ASSERT_TRUE(rig.gui().IsRunning());
  rig.controller.SetFault(emulator::Fault::Silence());
  rig.RunToEnd(20000);
  ASSERT_FALSE(rig.gui().IsRunning());
  ASSERT_FALSE(rig.model->IsConnected());
}

// The controller that was cut off connects again, its line sound: it takes
// the abort, leaves calibrating, and the installer is told just that.
void ExpectEndedAtTheNextConnection(Gen2Rig& rig) {
  rig.controller.ClearFault();
  rig.controller.ClearRequests();
  rig.ConnectAgain(rig.controller);
  rig.Run(3000);
  EXPECT_EQ(rig.Received(kAbort), std::vector<std::string>{"00"});
  EXPECT_FALSE(rig.controller.IsCalibrating());
  EXPECT_EQ(Texts(rig.dialogs.sink), std::vector<std::string>{kEnded});
}

TEST(CutDuringTheSteps, TheControllerIsMadeToAbortAtItsNextConnectionAndTheInstallerTold) {
  Gen2Rig rig;
  CutWithCylinder1OnGas(rig);
  const std::string serial = rig.model->GetKontroler()->GetSerialNumberText();
  EXPECT_EQ(serial, "123456789ABC");
  EXPECT_TRUE(rig.controller.IsCalibrating());
  EXPECT_TRUE(rig.gui().IsCalibrationUnended(serial));
  EXPECT_TRUE(rig.dialogs.sink.boxes().empty());

  // Connected again: the abort goes out at once, as STOP sends it.
  rig.controller.ClearFault();
  rig.controller.ClearRequests();
  rig.ConnectAgain(rig.controller);
  // The installer learns of it once the controller has taken it.
  EXPECT_TRUE(rig.dialogs.sink.boxes().empty());
  rig.Run(3000);
  EXPECT_EQ(rig.Received(kAbort), std::vector<std::string>{"00"});
  const std::vector<std::string> switches = rig.Received(kInjectorActivity);
  ASSERT_FALSE(switches.empty());
  EXPECT_FALSE(ValveOpenIn(switches.back()));
  EXPECT_FALSE(rig.controller.IsCalibrating());
  EXPECT_EQ(Texts(rig.dialogs.sink), std::vector<std::string>{kEnded});
  EXPECT_EQ(rig.dialogs.sink.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kOk);
  EXPECT_FALSE(rig.gui().IsCalibrationUnended(serial));

  // Once ended, a later connection sends nothing and tells nothing.
  rig.controller.ClearRequests();
  rig.ConnectAgain(rig.controller);
  rig.Run(3000);
  EXPECT_TRUE(rig.Received(kAbort).empty());
  EXPECT_EQ(rig.dialogs.sink.boxes().size(), 1u);
}

TEST(CutDuringTheSteps, AnotherControllerConnectingFirstIsLeftAlone) {
  Gen2Rig rig;
  CutWithCylinder1OnGas(rig);
  emulator::Vexo2Controller other;
  other.SetImageByte(kSerialByte, 0x21);
  other.AttachEngine();
  rig.ConnectAgain(other);
  rig.Run(3000);
  EXPECT_EQ(rig.model->GetKontroler()->GetSerialNumberText(), "213456789ABC");
  EXPECT_EQ(other.CountRequests(kAbort), 0u);
  EXPECT_EQ(other.CountRequests(kInjectorActivity), 0u);
  EXPECT_TRUE(rig.dialogs.sink.boxes().empty());
  EXPECT_TRUE(rig.controller.IsCalibrating());

  // The controller that was cut off still gets its abort when it connects.
  ExpectEndedAtTheNextConnection(rig);
}

// Lost again before the controller took the abort: nothing is told, and the
// abort goes out again at the connection after.
TEST(CutDuringTheSteps, AnAbortCutOffInTurnIsSentAgainAtTheConnectionAfter) {
  Gen2Rig rig;
  CutWithCylinder1OnGas(rig);
  rig.controller.ClearFault();
  rig.controller.SetFault(emulator::Fault::Silence().ForCommand(kAbort));
  rig.ConnectAgain(rig.controller);
  rig.Run(5000);
  EXPECT_FALSE(rig.model->IsConnected());
  EXPECT_TRUE(rig.controller.IsCalibrating());
  EXPECT_TRUE(rig.dialogs.sink.boxes().empty());

  ExpectEndedAtTheNextConnection(rig);
}

// ---- the two new boxes -----------------------------------------------------------

struct BoxPicture {
  const char* language;  // "English" or "Polish"
  int ppi;
};

class InterruptionBoxes : public ::testing::TestWithParam<BoxPicture> {};

// Each box as the program shows it, pictured: everything whole.
TEST_P(InterruptionBoxes, ShowTheirTextsWhole) {
  const BoxPicture& c = GetParam();
  const std::string file = std::string(c.language) == "Polish" ? params_test::PolishFile() : params_test::EnglishFile();
  params_test::LanguageKeys keys(file);
  for (const auto& [key, name] : {std::pair{"202_UNFINISHED", "unfinished"}, std::pair{"202_ENDED", "ended"}}) {
    const std::string picture =
        std::string("autocalibration_") + name + "_" + c.language + "_" + std::to_string(c.ppi) + ".png";
    testing_support::SaveCheckedPictureOfBox(
        [key = key] {
          EXPECT_EQ(DialogBox->Show(TDialogBox::kWarning, TranslateKey(key), vexo::message_box::kOk),
                    vexo::message_box::kIdOk);
        },
        testing_support::OutputDir() / picture, c.ppi,
        [key = key](QMessageBox& box) { EXPECT_EQ(box.text().toStdString(), TranslateKey(key)); });
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndDensities, InterruptionBoxes,
                         ::testing::Values(BoxPicture{"English", 96}, BoxPicture{"English", 120},
                                           BoxPicture{"Polish", 96}, BoxPicture{"Polish", 120}),
                         [](const ::testing::TestParamInfo<BoxPicture>& info) {
                           return std::string(info.param.language) + std::to_string(info.param.ppi);
                         });

}  // namespace
}  // namespace autocal_test::interruption
