// A whole autocalibration of a generation-7 controller: the correction axes
// rebuilt around the idle point, the adaptation lock map read again, and the
// adaptation options offered afterwards and written when the dialog closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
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

// Where the controller image keeps the correction maps and the address
// tables of the correction map's axes (the settings start at 339).
constexpr std::size_t kRpmCorrectionImage = 339 + 308;          // 1210, 338 bytes
constexpr std::size_t kTemperatureCorrectionImage = 339 + 646;  // 1211, 26 bytes
constexpr std::size_t kTemperatureAnchorsImage = 339 + 672;     // 1215, 5 bytes
constexpr std::size_t kTimeAxisTableImage = 339 + 684;          // 705, 256 bytes
constexpr std::size_t kRpmAxisTableImage = 339 + 942;           // 706, 61 bytes

// The correction map's axes rebuilt around the idle point T = 3.0 ms, R =
// 800 rpm (the axes of the worked example). The address tables hold, per
// 0.1 ms and per 100 rpm, the axis cell the value falls into; cell k starts
// at its axis value × 10 (time) or / 100 (speed), rounded: 1.2291 ms -> 12,
// 2.2808 -> 23, 3.0 -> 30, 3.3956 -> 34, ..., 4.6502 -> 47, ..., 25.0 -> 250;
// 327.8 rpm -> 3, 608.2 -> 6, 800 -> 8, ..., 4550.7 -> 46, 5261.7 -> 53,
// 6000 -> 60.
constexpr int kTimeCellStarts[] = {0,   12,  23,  30,  34,  40,  47,  54,  62,  71,  80,  89,  99,
                                   109, 119, 130, 141, 152, 164, 175, 187, 199, 212, 224, 237, 250};
constexpr int kRpmCellStarts[] = {0, 3, 6, 8, 11, 15, 20, 26, 32, 39, 46, 53, 60};

// The table of `starts` over `entries` entries: each entry the last cell
// that starts at or before it.
std::vector<int> AddressTable(std::span<const int> starts, int entries) {
  std::vector<int> table;
  int cell = 0;
  for (int i = 0; i < entries; ++i) {
    while (cell + 1 < static_cast<int>(starts.size()) && starts[static_cast<std::size_t>(cell + 1)] <= i) ++cell;
    table.push_back(cell);
  }
  return table;
}

// The boxes shown by the time success is announced.
struct Announcement {
  void Succeeded() {
    for (const auto& box : sink->boxes()) told.push_back(box.text);
  }
  const testing_support::ScriptedMessageBoxSink* sink;
  std::vector<std::string> told;
};

TEST(Generation7, CalibratesThenOffersAndWritesTheAdaptationOptions) {
  Gen7Rig rig(testing_support::kGeneration7Firmware, {}, kModelNdr4);
  // Corrections learnt before, which the calibration must clear.
  for (std::size_t i = 0; i < 338; ++i) rig.controller.SetImageByte(kRpmCorrectionImage + i, 0x95);
  for (std::size_t i = 0; i < 26; ++i) rig.controller.SetImageByte(kTemperatureCorrectionImage + i, 0x70);
  for (std::size_t i = 0; i < 5; ++i) rig.controller.SetImageByte(kTemperatureAnchorsImage + i, 40);
  TFormMsgBoxWyborOpcjiNDQPoAutoKalibracji options;
  rig.Connect();
  options.SetVirtualVexo(rig.model);
  ASSERT_FALSE(options.isVisible());
  const double adaptation = rig.Scalar(1232).GetFirstValue();
  const double assistant = rig.Scalar(813).GetFirstValue();
  // What the installer had been told when success was announced.
  Announcement announcement{&rig.dialogs.sink, {}};
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&announcement, &Announcement::Succeeded));

  rig.ClickStart();
  rig.RunToEnd();
  rig.Run(2000);
  ASSERT_FALSE(rig.gui().IsRunning());

  EXPECT_EQ(rig.Received(0x02), std::vector<std::string>{"69 1E 78 19 3F"});
  // After the end of calibration the lock map is asked for again, once.
  EXPECT_EQ(rig.Received(0x5E).size(), 1u);
  EXPECT_FALSE(rig.controller.IsCalibrating());

  // The end request, then the corrections cleared: the engine-speed map to
  // 0 % (raw 0x80: 0 - -99.955 in steps of 0.78125), the temperature map to
  // 0 (raw 0x80, offset -128) and its anchors to -128 (raw 0), off its
  // axis; then the lock map read again.
  const std::vector<int> commands = rig.CalibrationCommands();
  const std::vector<int> ending(std::find(commands.begin(), commands.end(), 0x02), commands.end());
  EXPECT_EQ(std::vector<int>(ending.begin(), std::find(ending.begin(), ending.end(), 0x5E) + 1),
            (std::vector<int>{0x02, 0x3E, 0x3F, 0x5E}));
  std::string rpm_map, temperature_map;
  for (int i = 0; i < 338; ++i) rpm_map += i == 0 ? "80" : " 80";
  for (int i = 0; i < 26; ++i) temperature_map += "80 ";
  temperature_map += "00 00 00 00 00";
  EXPECT_EQ(rig.Received(0x3E), std::vector<std::string>{rpm_map});
  EXPECT_EQ(rig.Received(0x3F), std::vector<std::string>{temperature_map});
  for (std::size_t i = 0; i < 338; ++i) ASSERT_EQ(rig.controller.GetImageByte(kRpmCorrectionImage + i), 0x80) << i;
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(rig.controller.GetImageByte(kTemperatureAnchorsImage + i), 0) << i;

  // The axes handed to the address tables; the speed table stores 13 per
  // cell.
  const std::vector<int> time_table = AddressTable(kTimeCellStarts, 256);
  const std::vector<int> rpm_table = AddressTable(kRpmCellStarts, 61);
  for (std::size_t i = 0; i < time_table.size(); ++i) {
    EXPECT_EQ(rig.controller.GetImageByte(kTimeAxisTableImage + i), time_table[i]) << i;
    EXPECT_DOUBLE_EQ(rig.Scalar(705).GetValue(static_cast<unsigned>(i)), time_table[i]) << i;
  }
  for (std::size_t i = 0; i < rpm_table.size(); ++i) {
    EXPECT_EQ(rig.controller.GetImageByte(kRpmAxisTableImage + i), 13 * rpm_table[i]) << i;
  }
  EXPECT_FALSE(rig.Received(72).empty());
  EXPECT_FALSE(rig.Received(75).empty());

  // A controller without gas-injector banks: no "240", only the end of
  // calibration before success is announced.
  EXPECT_EQ(announcement.told, std::vector<std::string>{"The calibration is finished."});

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

// A controller with gas-injector banks (the premium type, with the OBD
// adapter): the installer is sent to check them, after the end of
// calibration and before success is announced.
TEST(Generation7, InjectorBanksAreToldOfBeforeSuccess) {
  Gen7Rig rig(testing_support::kGeneration7Firmware, {}, 6);
  rig.Connect();
  ASSERT_TRUE(rig.model->ParamExists(2011));
  Announcement announcement{&rig.dialogs.sink, {}};
  rig.gui().EventsCalibrationSucceeded.AddSimpleEvent(TSimpleEvent(&announcement, &Announcement::Succeeded));
  rig.ClickStart();
  rig.RunToEnd();
  EXPECT_EQ(announcement.told,
            (std::vector<std::string>{"The calibration is finished.",
                                      "The calibration finished successfully.\nCheck which bank each gas injector is "
                                      "assigned to (Injector corrections window)."}));
  EXPECT_EQ(rig.dialogs.sink.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kOk);
}

TEST(Generation8, EndOfCalibrationCarriesTheManifoldPressureAndAsksForTheLambdaThreshold) {
  CalibrationRig<TVexo_v8, emulator::Vexo8Controller> rig(testing_support::kGeneration8Firmware, {}, kModelNdr4);
  // A pressure correction learnt before (1216 at image 1429, its anchors
  // 1217 at 1555).
  for (std::size_t i = 0; i < 126; ++i) rig.controller.SetImageByte(1429 + i, 0x99);
  for (std::size_t i = 0; i < 10; ++i) rig.controller.SetImageByte(1555 + i, 50);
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
  // The gas-pressure correction cleared too, after the temperature one: its
  // map to 0 % (raw 0x80: 0 - -100 in steps of 0.78125), its anchors to 0.
  std::string pressure_map;
  for (int i = 0; i < 126; ++i) pressure_map += "80 ";
  for (int i = 0; i < 10; ++i) pressure_map += i == 0 ? "00" : " 00";
  EXPECT_EQ(rig.Received(0x73), std::vector<std::string>{pressure_map});
  for (std::size_t i = 0; i < 126; ++i) ASSERT_EQ(rig.controller.GetImageByte(1429 + i), 0x80) << i;
  for (std::size_t i = 0; i < 10; ++i) ASSERT_EQ(rig.controller.GetImageByte(1555 + i), 0) << i;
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
