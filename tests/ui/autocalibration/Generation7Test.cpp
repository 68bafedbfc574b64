// A whole autocalibration of a generation-7 controller: the correction axes
// rebuilt around the idle point, the adaptation lock map read again, and the
// adaptation options offered afterwards and written when the dialog closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "support/EmulatedFirmware.h"
#include "ui/autocalibration/CalibrationRig.h"
#include "ui/autocalibration/FormMsgBoxWyborOpcjiNDQPoAutoKalibracji.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoLabel.h"

namespace autocal_test {
namespace {

using Gen7Rig = CalibrationRig<TVexo_v7, emulator::Vexo7Controller>;

constexpr int kAdaptationSwitches = 0x4D;  // [0, 0, 0, 0, 0, 813, 1232, 720]
constexpr int kAssistantBit = 0x04;
constexpr int kAdaptationBit = 0x02;

TEST(Generation7, CalibratesThenOffersAndWritesTheAdaptationOptions) {
  Gen7Rig rig(testing_support::kGeneration7Firmware, {}, kModelNdr4);
  TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji options;
  rig.Connect();
  options.SetVirtualVexo(rig.model);
  ASSERT_FALSE(options.isVisible());
  const double adaptation = rig.Scalar(1232).GetFirstValue();
  const double assistant = rig.Scalar(813).GetFirstValue();

  rig.ClickStart();
  rig.RunToEnd();
  rig.Run(2000);
  ASSERT_FALSE(rig.gui().IsRunning());

  EXPECT_EQ(rig.Received(0x02), std::vector<std::string>{"69 1E 78 19 3F"});
  // After the end of calibration the lock map is asked for again, once.
  EXPECT_EQ(rig.Received(0x5E).size(), 1u);
  EXPECT_FALSE(rig.controller.IsCalibrating());

  // The dialog shows the switches as the controller holds them.
  ASSERT_TRUE(options.isVisible());
  EXPECT_EQ(options.CheckBoxAutoAdaptacja->GetChecked(), adaptation != 0.0);
  EXPECT_EQ(options.CheckBoxAsystentAdaptacji->GetChecked(), assistant != 0.0);

  // The installer turns both on and applies.
  options.CheckBoxAutoAdaptacja->SetChecked(true);
  options.CheckBoxAsystentAdaptacji->SetChecked(true);
  rig.controller.ClearRequests();
  options.QZVexoBitBtn1->click();
  EXPECT_FALSE(options.isVisible());
  rig.Run(2000);
  const std::vector<std::string> switches = rig.Received(kAdaptationSwitches);
  ASSERT_FALSE(switches.empty());
  const int written = std::stoi(switches.back().substr(0, 2), nullptr, 16);
  // 3-D adaptation on: its bit set; the assistant on: its bit clear (the
  // controller keeps that switch inverted).
  EXPECT_EQ(written & (kAssistantBit | kAdaptationBit), kAdaptationBit);
  EXPECT_DOUBLE_EQ(rig.Scalar(1232).GetFirstValue(), 1.0);
  EXPECT_DOUBLE_EQ(rig.Scalar(813).GetFirstValue(), 1.0);
}

TEST(Generation8, EndOfCalibrationCarriesTheManifoldPressureAndAsksForTheLambdaThreshold) {
  CalibrationRig<TVexo_v8, emulator::Vexo8Controller> rig(testing_support::kGeneration8Firmware, {}, kModelNdr4);
  rig.Connect();
  rig.ClickStart();
  rig.RunToEnd();
  rig.Run(2000);
  ASSERT_FALSE(rig.gui().IsRunning());
  // Generation 8 appends the manifold pressure at calibration, 0.35 bar.
  EXPECT_EQ(rig.Received(0x02), std::vector<std::string>{"69 1E 78 19 3F 23"});
  EXPECT_DOUBLE_EQ(rig.Scalar(194).GetFirstValue(), 0.35);
  // Then the lambda-probe threshold and the lock map are asked for again,
  // the threshold first.
  const std::vector<int> commands = rig.CalibrationCommands();
  const auto end = std::find(commands.begin(), commands.end(), 0x02);
  ASSERT_NE(end, commands.end());
  const std::vector<int> after(end + 1, commands.end());
  const auto threshold = std::find(after.begin(), after.end(), 0x71);
  const auto lock_map = std::find(after.begin(), after.end(), 0x5E);
  ASSERT_NE(threshold, after.end());
  ASSERT_NE(lock_map, after.end());
  EXPECT_LT(threshold - after.begin(), lock_map - after.begin());
  EXPECT_FALSE(rig.controller.IsCalibrating());
}

TEST(Generation7, OptionsDialogStaysShutOnGeneration2) {
  CalibrationRig<TVexo_v2, emulator::Vexo2Controller> rig;
  TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji options;
  rig.Connect();
  options.SetVirtualVexo(rig.model);
  rig.ClickStart();
  rig.RunToEnd();
  EXPECT_FALSE(options.isVisible());
}

struct DialogPicture {
  const char* language;
  int ppi;
};

class OptionsDialogPictures : public ::testing::TestWithParam<DialogPicture> {};

TEST_P(OptionsDialogPictures, ShownAfterCalibrationFitsItsTexts) {
  const DialogPicture& c = GetParam();
  const std::string file = std::string(c.language) == "Polish" ? params_test::PolishFile() : params_test::EnglishFile();
  Gen7Rig rig(testing_support::kGeneration7Firmware, {}, kModelNdr4, c.ppi, file);
  TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji options(nullptr, vexo::params::DesignScale(c.ppi));
  options.LangTranslator.SetLanguageFileName(file);
  rig.Connect();
  options.SetVirtualVexo(rig.model);
  options.OnCalibrationSucceeded();
  ASSERT_TRUE(options.isVisible());
  params_test::SavePicture(&options, std::string("adaptation_options_") + c.language, c.ppi);
  for (QLabel* label : {static_cast<QLabel*>(options.QZVexoLabel1), static_cast<QLabel*>(options.QZVexoLabel2)}) {
    EXPECT_FALSE(label->text().isEmpty());
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
        << label->text().toStdString();
  }
  EXPECT_LE(QFontMetrics(options.QZVexoBitBtn1->font()).horizontalAdvance(options.QZVexoBitBtn1->text()),
            options.QZVexoBitBtn1->width());
  options.Close();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndDensities, OptionsDialogPictures,
                         ::testing::Values(DialogPicture{"English", 96}, DialogPicture{"English", 120},
                                           DialogPicture{"Polish", 96}, DialogPicture{"Polish", 120}),
                         [](const ::testing::TestParamInfo<DialogPicture>& info) {
                           return std::string(info.param.language) + std::to_string(info.param.ppi);
                         });

}  // namespace
}  // namespace autocal_test
