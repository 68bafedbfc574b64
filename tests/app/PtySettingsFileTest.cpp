// A settings-file load cut off midway, in real time over a pseudo-terminal:
// the application connected to the emulated generation-2 controller, a file
// saved from it, and the same file loaded while the link fails after the
// controller has taken the factory reset. The installer is told, besides
// the lost connection, that the file did not go in whole and must be loaded
// again; a load that goes through tells nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PtyApplication.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/Fault.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "support/TestPaths.h"
#include "support/WaitUntil.h"

namespace app_test {
namespace {

using ::testing::ElementsAreArray;
namespace layout = emulator::vexo2;

struct CutCase {
  const char* name;
  // What the line does once the file is being loaded; none: it holds.
  std::optional<emulator::Fault> fault;
  // The boxes shown, by key.
  Strings boxes;
  // The first setting the controller ends with: the file's, or the factory
  // one the load's reset gave it.
  bool file_setting_kept;
};

const CutCase kCases[] = {
    // The controller resets, and its answer never gets through: no settings
    // block reaches it.
    {"lost_during_the_factory_reset",
     emulator::Fault::DropMidFrame().ForCommand(layout::kCmdFactorySettings),
     {"801", "90_V5"},
     false},
    // The reset is answered; the settings block never arrives.
    {"lost_before_the_settings_block",
     emulator::Fault::Silence().ForCommand(layout::kCmdSettingsBlock),
     {"801", "90_V5"},
     false},
    {"link_holds", std::nullopt, {}, true},
};

class PtySettingsFileLoad : public ::testing::TestWithParam<CutCase> {
 protected:
  void SetUp() override {
    loop_.Start();
    ASSERT_NO_FATAL_FAILURE(rig_.Start(terminal_.slave_path()));
    rig_.application->Connect();
    rig_.application->Process(nullptr);
    ASSERT_TRUE(model().IsConnected());
  }
  void TearDown() override {
    rig_.application.reset();
    loop_.Stop();
  }

  TVexo_v2& model() { return *rig_.application->GetVirtualVexo(); }
  Strings Boxes() const {
    Strings boxes;
    for (const auto& box : rig_.brand->boxes.boxes()) boxes.push_back(box.text);
    return boxes;
  }

  emulator::PseudoTerminal terminal_;
  emulator::Vexo2Controller controller_;
  emulator::EmulatorLoop loop_{terminal_, controller_};
  testing_support::TempDir folder_;
  // Gone before the loop stops.
  PtyApplication rig_;
};

TEST_P(PtySettingsFileLoad, ACutAfterTheFactoryResetIsTold) {
  const CutCase& c = GetParam();
  // The file holds a first setting other than the factory one.
  const std::uint8_t factory = controller_.GetFactorySettings()[0];
  const std::uint8_t mine = factory == 2 ? 1 : 2;
  controller_.SetImageByte(layout::kSettingsOffset, mine);
  const std::string path = folder_.File("car.ust");
  ASSERT_TRUE(rig_.application->SaveSettingsFile(path));
  ASSERT_TRUE(Boxes().empty());

  controller_.ClearRequests();
  if (c.fault) controller_.SetFault(*c.fault);
  rig_.application->LoadSettingsFile(path);
  // The program runs until the load's write is over: acknowledged whole, or
  // cut off with the link.
  TKontrolerVexo_v2& logic = *model().GetKontroler();
  EXPECT_TRUE(testing_support::WaitUntil(
      [&] {
        rig_.application->Process(nullptr);
        return !logic.IsSettingsWriteOpen();
      },
      std::chrono::seconds(60)));

  EXPECT_THAT(Boxes(), ElementsAreArray(c.boxes));
  EXPECT_EQ(model().IsConnected(), !c.fault.has_value());
  EXPECT_GE(controller_.CountRequests(layout::kCmdFactorySettings), 1u);
  EXPECT_EQ(controller_.GetImageByte(layout::kSettingsOffset), c.file_setting_kept ? mine : factory);
  // Told once: the program running on shows nothing more.
  for (int tick = 0; tick < 5; ++tick) rig_.application->Process(nullptr);
  EXPECT_EQ(Boxes().size(), c.boxes.size());
}

INSTANTIATE_TEST_SUITE_P(Link, PtySettingsFileLoad, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app_test
