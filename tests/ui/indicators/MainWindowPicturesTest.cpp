// The whole program (the real main window, offscreen) connected over a
// pseudo-terminal to the emulated generation-2, generation-4 and
// generation-7 controllers, on screens of 96 and 120 pixels per inch, in
// English and in Polish: at the window's smallest size and maximised on a
// 1920 x 1080 screen, the indicators column shows the controller's live
// values with every group whole, none over another and none cut off by the
// window's edge, and every text of the window is whole. Pictures of each.
//
// The link runs on the real clock: the program's refresh paces the
// requests, and each wait ends at the outcome or at a generous deadline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "core/link/AVirtualVexo.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo7Controller.h"
#include "support/EmulatedFirmware.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/indicators/FrameWskazniki.h"
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"
#include "ui/indicators/LiveFrameOffsets.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/params/LayoutChecks.h"
#include "ui/vcl/Panel.h"

namespace {

using namespace indicators_test;

struct PictureCase {
  int generation;
  int ppi;
  const char* language_file;
  const char* language;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << "generation " << c.generation << ", " << c.ppi << " ppi, " << c.language;
}

std::unique_ptr<emulator::Vexo2Controller> ControllerOf(int generation) {
  emulator::Vexo2ControllerOptions options;
  switch (generation) {
    case 4: {
      options.firmware_major = 4;
      auto controller = std::make_unique<emulator::Vexo4Controller>(options);
      controller->SetLiveFrameByte(kLoad4, 64);
      return controller;
    }
    case 7: {
      auto controller = std::make_unique<emulator::Vexo7Controller>(testing_support::kGeneration7Firmware);
      controller->SetLiveFrameByte(kLoad7, 64);
      // On board 1 the controller offers the lambda emulation, which
      // gives the second lambda its longer caption.
      controller->SetImageByte(kBoardByte, 1);
      return controller;
    }
    default:
      return std::make_unique<emulator::Vexo2Controller>(options);
  }
}

// The groups of the column that show, each whole inside the column's
// visible part of the window and none over another.
std::vector<std::string> ColumnProblems(const TFormMain& window) {
  std::vector<std::string> problems;
  const TFrameWskazniki& frame = *window.FrameWskazniki;
  const QRect shown = QRect(frame.mapTo(&window, QPoint(0, 0)), frame.size()).intersected(window.rect());
  std::vector<std::pair<std::string, QRect>> groups;
  for (QWidget* group : frame.PanelMain->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!group->isVisibleTo(&window)) continue;
    const QRect place(group->mapTo(&window, QPoint(0, 0)), group->size());
    const std::string name = group->objectName().toStdString();
    if (!shown.contains(place)) {
      problems.push_back(name + " cut off: " + std::to_string(place.bottom()) + " below " +
                         std::to_string(shown.bottom()));
    }
    for (const auto& [other, other_place] : groups) {
      if (place.intersects(other_place)) problems.push_back(name + " over " + other);
    }
    groups.emplace_back(name, place);
  }
  return problems;
}

class MainWindowPictures : public testing_support::ProgramOnPseudoTerminal<std::unique_ptr<emulator::Vexo2Controller>,
                                                                           ::testing::TestWithParam<PictureCase>> {
 protected:
  MainWindowPictures() : ProgramOnPseudoTerminal(ControllerOf(GetParam().generation)) {
    folder_.WriteSettings(std::string("Language=") + GetParam().language_file + "\n");
    // A VEXO-725 premium, with two lambda probes.
    controller_->SetImageByte(9, 6);
    controller_->SetImageByte(21, 6);
    controller_->SetLiveFrameByte(kRpmHundreds, 24);
    controller_->SetLiveFrameByte(kRpmUnits, 60);
    controller_->SetLiveFrameByte(kGasPressure + 1, 0x9A);
    controller_->SetLiveFrameByte(kSupply, 210);
    controller_->SetLiveFrameByte(kPetrol1, 45);
    controller_->SetLiveFrameByte(kGas1, 55);
    controller_->SetLiveFrameByte(kInjectors, 0x0F);
  }

  void Check(const std::string& size) {
    const PictureCase& c = GetParam();
    QApplication::processEvents();
    EXPECT_THAT(ColumnProblems(Window()), ::testing::IsEmpty()) << size;
    EXPECT_THAT(layout_test::FitProblems(Window().PanelWskazniki), ::testing::IsEmpty()) << size;
    SaveWindowPicture("main_window_indicators_generation" + std::to_string(c.generation) + "_" + size + "_" +
                      std::to_string(c.ppi) + "_" + c.language + ".png");
  }
};

TEST_P(MainWindowPictures, TheIndicatorsFitAtTheSmallestSizeAndMaximised) {
  Start(GetParam().ppi);
  TFormMain& window = Window();
  // Connected, and the column shows the live frame: 24 hundreds and 60.
  ASSERT_TRUE(testing_support::RunEventsUntil([&] {
    return program_->Application().GetVirtualVexo()->IsConnected() &&
           window.FrameWskazniki->LabelValueRPM->GetCaption() == "2460";
  })) << window.FrameWskazniki->LabelValueRPM->GetCaption().toStdString();
  // Generations 4 and 7 show the engine load, generation 2 has none.
  ASSERT_TRUE(testing_support::RunEventsUntil(
      [&] { return window.FrameWskazniki->GaugeOwner->isVisibleTo(&window) == (GetParam().generation != 2); }));

  window.resize(window.minimumSize());
  Check("smallest");
  window.resize(1920, 1080);
  Check("maximised");

  program_->Stop();
  program_.reset();
}

std::vector<PictureCase> Cases() {
  std::vector<PictureCase> cases;
  for (int generation : {2, 4, 7}) {
    for (int ppi : {96, 120}) {
      cases.push_back({generation, ppi, "English.lng", "en"});
      cases.push_back({generation, ppi, "Polish.lng", "pl"});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(GenerationsScreensAndLanguages, MainWindowPictures, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           return "generation" + std::to_string(info.param.generation) + "_" +
                                  std::to_string(info.param.ppi) + "ppi_" + info.param.language;
                         });

}  // namespace
