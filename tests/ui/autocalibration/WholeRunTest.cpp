// A whole autocalibration against the emulated controller and its emulated
// engine, in simulated time: what goes to the controller, the order of the
// steps, the progress, and the multiplier curve the run leaves.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "core/autocalibration/IKDobranieMnoznikaNaWolnychObrotach.h"
#include "core/autocalibration/IKUstawCylindryNaGaz.h"
#include "core/autocalibration/IKWyliczenieCzasuWtrysku.h"
#include "core/autocalibration/IKZakonczenieKalibracji.h"
#include "core/autocalibration/KrokiProste.h"
#include "ui/autocalibration/CalibrationRig.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/ProgressBar.h"

namespace autocal_test {
namespace {

using Gen2Rig = CalibrationRig<TVexo_v2, emulator::Vexo2Controller>;

TEST(WholeRun, Generation2ConvergesOnTheEnginesMultiplierAndEndsCalibration) {
  Gen2Rig rig;
  rig.Connect();
  EventCount started, finished, succeeded;
  rig.gui().EventsCalibrationStarted.AddSimpleEvent(TSimpleEvent(&started, &EventCount::Count));
  rig.gui().EventsCalibrationFinished.AddSimpleEvent(TSimpleEvent(&finished, &EventCount::Count));
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&succeeded, &EventCount::Count));

  // The steps as they become current, and the progress shown meanwhile.
  std::vector<std::type_index> order;
  std::vector<int> indices;
  std::vector<int> positions;
  rig.onTick = [&] {
    TListaInstrukcji_v2& list = rig.gui().GetLista();
    if (list.GetCount() == 0 || !rig.gui().IsRunning()) return;
    if (!indices.empty() && indices.back() == list.GetCurrentIndex()) return;
    indices.push_back(list.GetCurrentIndex());
    order.push_back(std::type_index(typeid(*list.GetCurrent())));
    positions.push_back(rig.frame->ProgressBar1->GetPosition());
  };

  rig.ClickStart();
  ASSERT_TRUE(rig.gui().IsRunning());
  EXPECT_EQ(started.count, 1);
  EXPECT_EQ(rig.gui().GetLista().GetCount(), 17);
  EXPECT_EQ(rig.frame->ProgressBar1->GetMax(), 16);
  EXPECT_FALSE(rig.frame->ButtonStart->isEnabled());
  EXPECT_EQ(rig.frame->ButtonStart->GetCaption().toStdString(), "Calibrating...");

  rig.RunToEnd();
  ASSERT_FALSE(rig.gui().IsRunning());

  const std::vector<std::type_index> expected = {
      typeid(TIKStartKalibracji),
      typeid(TIKPrzelacz),
      typeid(TIKOczekiwanieNaTempReduktora),
      typeid(TIKUstawInfoOrazStatus),
      typeid(TIKPoczekaj),
      typeid(TIKPoczekaj),
      typeid(TIKWyliczenieCzasuWtrysku),
      typeid(TIKDobranieMnoznikaNaWolnychObrotach),
      typeid(TIKDobranieMnoznikaNaWolnychObrotach),
      typeid(TIKUstawInfoOrazStatus),
      typeid(TIKUstawCylindryNaGaz),
      typeid(TIKPrzelacz),
      typeid(TIKPoczekaj),
      typeid(TIKPoczekaj),
      typeid(TIKPoczekaj),
      typeid(TIKDobranieMnoznikaNaWolnychObrotach),
      typeid(TIKZakonczenieKalibracji),
  };
  EXPECT_EQ(order, expected);
  // Every step in turn, each showing its own index as the progress.
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(indices, all);
  EXPECT_EQ(positions, all);

  EXPECT_EQ(finished.count, 1);
  EXPECT_EQ(succeeded.count, 1);
  EXPECT_EQ(rig.frame->ProgressBar1->GetPosition(), 0);
  EXPECT_TRUE(rig.frame->ButtonStart->isEnabled());
  EXPECT_EQ(rig.frame->ButtonStart->GetCaption().toStdString(), "START");

  // On the wire: start; the measured reference 3.0 ms (30), its hysteresis
  // 0.1 ms (1, the measured spread being 0 and the offset 0.0) and the fixed
  // multiplier 0.90 (90); at the end the working pressure 1.05 bar (105), the
  // reference, the multiplier the controller settled on (120: the engine's
  // 1.20), the gas temperature 25 °C and the minimum pressure 0.6 × 1.05 =
  // 0.63 bar (63). No abort.
  EXPECT_EQ(rig.Received(0x25), std::vector<std::string>{""});
  EXPECT_EQ(rig.Received(0x19), std::vector<std::string>{"1E 01 5A"});
  EXPECT_EQ(rig.Received(0x02), std::vector<std::string>{"69 1E 78 19 3F"});
  EXPECT_TRUE(rig.Received(0x05).empty());
  const std::vector<int> commands = rig.CalibrationCommands();
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 3), (std::vector<int>{0x25, 0x19, 0x02}));
  // The controller has left calibration mode and keeps the results.
  EXPECT_FALSE(rig.controller.IsCalibrating());
  EXPECT_EQ(rig.controller.GetImageByte(354), 105);
  EXPECT_EQ(rig.controller.GetImageByte(355), 30);
  EXPECT_EQ(rig.controller.GetImageByte(356), 120);
  EXPECT_EQ(rig.controller.GetImageByte(357), 25);
  EXPECT_EQ(rig.controller.GetImageByte(358), 63);
  EXPECT_DOUBLE_EQ(rig.Scalar(181).GetFirstValue(), kEngineMultiplier);
  EXPECT_DOUBLE_EQ(rig.Scalar(174).GetFirstValue(), 1.0);

  // The generic curve, worked out by hand from M = 1.20 and T = 3.0 ms: flat
  // at M up to T, then straight down to M × 74.5 / 97 at 25.5 ms; handles at
  // T and at 4, 6, 8 and 10 ms; the rest parked.
  const MultiplierLine& line = rig.line;
  const double flat = MultiplierLine::Quantised(kEngineMultiplier);
  const double end = MultiplierLine::Quantised(kEngineMultiplier * 74.5 / (100.0 - kEngineTimeMs));
  for (int i = 0; i < MultiplierLine::kSamples; ++i) {
    const double expected_value = i <= 30 ? flat : flat + (end - flat) * (i - 30) / 225.0;
    EXPECT_NEAR(line.line.GetValue(static_cast<unsigned>(i)), expected_value, 1e-9) << i;
  }
  const double handles[] = {0.0, 25.5, 3.0, 4.0, 6.0, 8.0, 10.0};
  for (std::size_t i = 0; i < std::size(handles); ++i) {
    EXPECT_TRUE(line.points[i].IsActive()) << i;
    EXPECT_NEAR(line.points[i].GetX(), handles[i], 1e-9) << i;
  }
  for (std::size_t i = std::size(handles); i < line.points.size(); ++i) {
    EXPECT_FALSE(line.points[i].IsActive()) << i;
    EXPECT_DOUBLE_EQ(line.points[i].GetX(), -10.0) << i;
  }

  // The installer was told that calibration is over, nothing else.
  ASSERT_FALSE(rig.dialogs.sink.boxes().empty());
  EXPECT_EQ(rig.dialogs.sink.last().text, "The calibration is finished.");
  EXPECT_EQ(rig.dialogs.sink.boxes().size(), 1u);
}

}  // namespace
}  // namespace autocal_test
