// The trouble-code and freeze-frame windows against the emulated
// generation-4 controller with its OBD adapter, on a pseudo-terminal: the
// lists and their descriptions in both languages, the clear with its
// question, the freeze frames with values and units, failures, the layout
// and pictures of both windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/MessageBoxSink.h"
#include "core/obd/Organised1WireTransmission.h"
#include "core/obd/VXAdapterOBDPacket.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "emulator/Fault.h"
#include "emulator/Vexo4Controller.h"
#include "support/qt/ScreenChecks.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/obd/FormBledyOBD.h"
#include "ui/obd/FormRamkaZamrozona.h"
#include "ui/params/LayoutChecks.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Image.h"

namespace {

using emulator::Bytes;
using emulator::ObdAdapter;
using params_test::EnglishFile;
using params_test::PolishFile;

// Two bytes of a trouble code as the adapter sends it.
Bytes Code(std::uint8_t high, std::uint8_t low) {
  return {high, low};
}

class ObdWindows {
 public:
  explicit ObdWindows(int ppi = 96)
      : ramka(nullptr, vexo::params::DesignScale(ppi)), bledy(nullptr, &ramka, vexo::params::DesignScale(ppi)) {}
  TFormRamkaZamrozona ramka;
  TFormBledyOBD bledy;
};

class ObdWindowsTest : public ::testing::Test {
 protected:
  ObdWindowsTest() {
    params_test::PrepareController(controller_);
    controller_.SetAdapterPresent(true);
  }
  void SetUp() override {
    rig_.Connect();
    windows_ = std::make_unique<ObdWindows>();
    Bind(*windows_, EnglishFile());
  }
  void TearDown() override { windows_.reset(); }

  void Bind(ObdWindows& windows, const std::string& language) {
    keys_.SetLanguageFile(language);
    windows.ramka.SetVirtualVexo(rig_.Shared());
    windows.bledy.SetVirtualVexo(rig_.Shared());
    windows.bledy.SetLanguageFileName(language);
  }

  // Application ticks until `done` holds.
  void RunUntil(const std::function<bool()>& done) {
    for (int guard = 0; guard < 400000; ++guard) {
      rig_.Tick();
      if (done()) return;
      rig_.Step();
      rig_.timers_.RunDue();
    }
    FAIL() << "never done";
  }
  // A read or clear of the window runs to its end (the pending list's step
  // enables the buttons again).
  void RunRead(TFormBledyOBD& bledy) {
    RunUntil([&] { return bledy.ButtonRefresh->GetEnabled(); });
  }
  void RunFrameRead(TFormRamkaZamrozona& ramka) {
    RunUntil([&] { return !ramka.ImageLupka->GetVisible(); });
  }

  std::vector<QString> Row(vcl::StringGrid* grid, int row) const {
    std::vector<QString> cells;
    for (int col = 0; col < grid->GetColCount(); ++col) cells.push_back(grid->GetCell(col, row));
    return cells;
  }

  TFormBledyOBD& bledy() { return windows_->bledy; }
  TFormRamkaZamrozona& ramka() { return windows_->ramka; }

  emulator::Vexo4Controller controller_{params_test::ControllerOptions<emulator::Vexo4Controller>()};
  params_test::ScreenRig<TVexo_v4, emulator::Vexo4Controller> rig_{controller_};
  params_test::LanguageKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  std::unique_ptr<ObdWindows> windows_;
};

TEST_F(ObdWindowsTest, ListsStoredAndPendingCodesWithTheirTextsInBothLanguages) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) {
    // Stored: P0133, an empty slot, U0100, a manufacturer code P1234 and
    // P0A00; pending: P0171.
    adapter.stored_codes = {0x01, 0x33, 0x00, 0x00, 0xC1, 0x00, 0x12, 0x34, 0x0A, 0x00};
    adapter.pending_codes = {0x01, 0x71};
  });
  // The controller with its adapter has the adapter's device type, which the
  // main window's OBD-adapter item shows.
  TAVirtualVexoParamWithString* type = nullptr;
  ASSERT_TRUE(rig_.model->GetParamWithString(2100, type));
  EXPECT_EQ(type->GetText(), "VEXO-OBD Adapter");

  bledy().RefreshCodes();
  EXPECT_FALSE(bledy().ButtonKasujBledy->GetEnabled()) << "no clear while a read runs";
  EXPECT_FALSE(bledy().StringGridBledyZarejestrowane->GetEnabled());
  EXPECT_TRUE(bledy().ImageLupkaBledyZarejestrowane->GetVisible());
  RunRead(bledy());

  vcl::StringGrid* stored = bledy().StringGridBledyZarejestrowane;
  vcl::StringGrid* pending = bledy().StringGridBledyOczekujace;
  EXPECT_TRUE(stored->GetEnabled());
  EXPECT_FALSE(bledy().ImageLupkaBledyZarejestrowane->GetVisible());
  EXPECT_FALSE(bledy().ZnakZapytania1->GetVisible());
  // Each title over its column: the codes' and the descriptions'.
  EXPECT_EQ(Row(stored, 0), (std::vector<QString>{"", "Code", "Description"}));
  EXPECT_EQ(Row(pending, 0), (std::vector<QString>{"", "Code", "Description"}));
  EXPECT_EQ(Row(stored, 1), (std::vector<QString>{"43h", "P0133", "Oxygen sensor - slow response, Bank 1 Sensor 1"}));
  EXPECT_EQ(Row(stored, 2), (std::vector<QString>{"43h", "U0100", "Lost communication with engine control module A"}));
  EXPECT_EQ(Row(stored, 3), (std::vector<QString>{"43h", "P1234", ""})) << "not in the generic table";
  EXPECT_EQ(Row(stored, 4), (std::vector<QString>{"43h", "P0A00", ""})) << "a code without an index";
  EXPECT_EQ(Row(stored, 5), (std::vector<QString>{"", "", ""}));
  // Both lists take the header of the stored-codes answer.
  EXPECT_EQ(Row(pending, 1), (std::vector<QString>{"43h", "P0171", "System too lean, Bank 1"}));

  // Polish.lng in any folder gives the Polish table at the next read.
  bledy().SetLanguageFileName("/somewhere/else/Polish.lng");
  EXPECT_EQ(stored->GetCell(2, 1), "Oxygen sensor - slow response, Bank 1 Sensor 1") << "kept until the next read";
  bledy().RefreshCodes();
  RunRead(bledy());
  EXPECT_EQ(stored->GetCell(2, 1), QString::fromUtf8("Sonda lambda - zbyt wolna reakcja, Bank 1, czujnik 1"));
  EXPECT_EQ(stored->GetCell(2, 2), QString::fromUtf8("Utrata komunikacji ze sterownikiem silnika A"));
  EXPECT_EQ(pending->GetCell(2, 1), QString::fromUtf8("Za uboga mieszanka, Bank 1"));

  // Only "Polish.lng" exactly: the lower-case name is English.
  bledy().SetLanguageFileName("/somewhere/polish.lng");
  bledy().RefreshCodes();
  RunRead(bledy());
  EXPECT_EQ(stored->GetCell(2, 1), "Oxygen sensor - slow response, Bank 1 Sensor 1");
}

TEST_F(ObdWindowsTest, ShowsTheFirstFourteenOfMoreCodes) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) {
    adapter.stored_codes.clear();
    for (int i = 1; i <= 20; ++i) {
      const Bytes code = Code(0x03, static_cast<std::uint8_t>(i));  // P0301 .. P0320 (0x14 = "14")
      adapter.stored_codes.insert(adapter.stored_codes.end(), code.begin(), code.end());
    }
  });
  bledy().RefreshCodes();
  RunRead(bledy());
  vcl::StringGrid* stored = bledy().StringGridBledyZarejestrowane;
  EXPECT_EQ(stored->GetRowCount(), 15);
  EXPECT_EQ(stored->GetCell(1, 1), "P0301");
  EXPECT_EQ(stored->GetCell(2, 1), "Misfire detected, Cylinder 1");
  EXPECT_EQ(stored->GetCell(1, 14), "P030E") << "the fourteenth code";
  EXPECT_EQ(stored->GetCell(2, 14), "") << "a hexadecimal digit: no index";
  EXPECT_EQ(stored->GetCell(1, 9), "P0309");
  EXPECT_EQ(stored->GetCell(2, 9), "Misfire detected, Cylinder 9");
}

TEST_F(ObdWindowsTest, FailedReadShowsTheQuestionMarks) {
  // A queue that holds the line (as while the warranty notice is open)
  // refuses the read: the logic reports the end at once, with no lists.
  rig_.model->GetMainQueue()->Pause();
  bledy().RefreshCodes();
  rig_.model->GetMainQueue()->Resume();
  EXPECT_TRUE(bledy().ZnakZapytania1->GetVisible());
  EXPECT_TRUE(bledy().ZnakZapytania2->GetVisible());
  EXPECT_FALSE(bledy().ImageLupkaBledyZarejestrowane->GetVisible());
  EXPECT_FALSE(bledy().StringGridBledyZarejestrowane->GetEnabled());
  EXPECT_FALSE(bledy().StringGridBledyOczekujace->GetEnabled());
  EXPECT_TRUE(bledy().ButtonKasujBledy->GetEnabled()) << "the buttons come back whatever the result";
  EXPECT_TRUE(dialogs_.sink.boxes().empty()) << "no message";
  // The next read hides the question marks and shows the lists.
  bledy().RefreshCodes();
  EXPECT_FALSE(bledy().ZnakZapytania1->GetVisible());
  RunRead(bledy());
  EXPECT_FALSE(bledy().ZnakZapytania1->GetVisible());
  EXPECT_TRUE(bledy().StringGridBledyZarejestrowane->GetEnabled());
}

TEST_F(ObdWindowsTest, RefreshTwiceFillsOncePerEvent) {
  TKontrolerVexo_v4& logic = *rig_.model->GetKontroler4();
  bledy().RefreshCodes();
  RunRead(bledy());
  bledy().RefreshCodes();
  RunRead(bledy());
  EXPECT_EQ(logic.EventTroubleCodes.GetCount(), 2) << "stored and pending, each once";
}

TEST_F(ObdWindowsTest, ClearAsksFirstWhileTheEngineRuns) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) {
    adapter.stored_codes = {0x01, 0x33};
    adapter.pending_codes = {0x01, 0x71};
  });
  bledy().RefreshCodes();
  RunRead(bledy());
  // The engine turns: the live frame's engine speed.
  controller_.SetLiveFrameByte(38, 7);
  controller_.SetLiveFrameByte(39, 50);
  rig_.ReadLiveFrame();
  ASSERT_GT(rig_.Scalar(TFormBledyOBD::kParEngineSpeed).GetFirstValue(), 0);

  dialogs_.sink.QueueAnswer(vexo::message_box::kIdNo);
  bledy().ButtonKasujBledy->click();
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_EQ(dialogs_.sink.last().text, TranslateKey("1952_1"));
  EXPECT_EQ(dialogs_.sink.last().flags & vexo::message_box::kYesNo, vexo::message_box::kYesNo);
  EXPECT_TRUE(bledy().ButtonRefresh->GetEnabled()) << "No leaves everything as it was";
  EXPECT_EQ(bledy().StringGridBledyZarejestrowane->GetCell(1, 1), "P0133");
  EXPECT_EQ(controller_.CountAdapterRequests(ObdAdapter::kSubClearCodes), 0);

  dialogs_.sink.QueueAnswer(vexo::message_box::kIdYes);
  bledy().ButtonKasujBledy->click();
  EXPECT_FALSE(bledy().ButtonRefresh->GetEnabled());
  RunRead(bledy());
  EXPECT_EQ(controller_.CountAdapterRequests(ObdAdapter::kSubClearCodes), 1);
  EXPECT_EQ(bledy().StringGridBledyZarejestrowane->GetCell(1, 1), "") << "the car's codes are gone";
  EXPECT_TRUE(bledy().StringGridBledyZarejestrowane->GetEnabled());

  // With the engine stopped no question is asked.
  controller_.SetLiveFrameByte(38, 0);
  controller_.SetLiveFrameByte(39, 0);
  rig_.ReadLiveFrame();
  ASSERT_EQ(rig_.Scalar(TFormBledyOBD::kParEngineSpeed).GetFirstValue(), 0);
  bledy().ButtonKasujBledy->click();
  RunRead(bledy());
  EXPECT_EQ(dialogs_.sink.boxes().size(), 2u);
  EXPECT_EQ(controller_.CountAdapterRequests(ObdAdapter::kSubClearCodes), 2);
}

// A clear whose link is lost reads no list after it: neither list may show
// the codes of the read before, both show their question marks. The cable
// is pulled at the clear request, or right after the clear's answer; the
// link is found lost while the car's pauses run, before the lists are asked
// for, and the logic disconnects its model.
TEST_F(ObdWindowsTest, AClearCutOffShowsNeitherListOfTheReadBefore) {
  constexpr std::uint8_t kRelay = TVXAdapterOBDPacket::kRelayCommand;
  // Before the clear a sequence sends the opening request and the probe twice.
  constexpr int kRequestsBeforeTheClear = 3;
  const struct {
    const char* name;
    bool at_the_request;
  } kCuts[] = {{"at the clear request", true}, {"after the clear's answer", false}};
  bool first = true;
  for (const auto& cut : kCuts) {
    SCOPED_TRACE(cut.name);
    controller_.ClearFault();
    rig_.controller_silent = false;
    controller_.ConfigureAdapter([](ObdAdapter& adapter) {
      adapter.stored_codes = {0x01, 0x33};   // P0133
      adapter.pending_codes = {0x04, 0x20};  // P0420
    });
    if (!std::exchange(first, false)) {
      // The cut before ended the connection: connected again, to a new
      // model, as every connection makes one.
      const std::unique_ptr<TVexo_v4> old = rig_.Reconnect();
      Bind(*windows_, EnglishFile());
    }
    bledy().RefreshCodes();
    RunRead(bledy());
    ASSERT_EQ(bledy().StringGridBledyZarejestrowane->GetCell(1, 1), "P0133");
    ASSERT_EQ(bledy().StringGridBledyOczekujace->GetCell(1, 1), "P0420");

    const std::size_t relayed = controller_.CountRequests(kRelay);
    const int clears = controller_.CountAdapterRequests(ObdAdapter::kSubClearCodes);
    if (cut.at_the_request) {
      // The clear request is the first the controller leaves unanswered.
      controller_.SetFault(emulator::Fault::Silence().ForCommand(kRelay).After(kRequestsBeforeTheClear));
      bledy().ClearCodes();
      RunUntil([&] { return controller_.CountRequests(kRelay) == relayed + kRequestsBeforeTheClear + 1; });
    } else {
      bledy().ClearCodes();
      RunUntil([&] { return controller_.CountAdapterRequests(ObdAdapter::kSubClearCodes) == clears + 1; });
    }
    // The cable is pulled: nothing answers any more.
    controller_.SetFault(emulator::Fault::Silence());
    rig_.controller_silent = true;
    // The clear has ended, answered or not: the sequence runs the first of
    // the car's pauses (its entries so far: the three requests before the
    // clear, the clear), and the link is found lost.
    const TOrganised1WireTransmission& sequence = *rig_.model->GetKontroler4()->GetOwnSequencer();
    RunUntil([&] { return sequence.GetPosition() == kRequestsBeforeTheClear + 2; });
    ASSERT_TRUE(sequence.IsRunning());
    rig_.model->Disconnect();
    RunRead(bledy());
    for (vcl::StringGrid* grid : {bledy().StringGridBledyZarejestrowane, bledy().StringGridBledyOczekujace}) {
      EXPECT_FALSE(grid->GetEnabled()) << grid->objectName().toStdString();
      EXPECT_EQ(Row(grid, 1), (std::vector<QString>(3))) << grid->objectName().toStdString();
    }
    EXPECT_TRUE(bledy().ZnakZapytania1->GetVisible());
    EXPECT_TRUE(bledy().ZnakZapytania2->GetVisible());
    EXPECT_TRUE(bledy().ButtonRefresh->GetEnabled());
  }
}

// One frame of three PIDs: the coolant temperature, the engine speed and
// the vehicle speed.
void OneFrame(ObdAdapter& adapter) {
  ObdAdapter::FreezeFrame frame;
  // PID 0x05 is bit 3 of the first byte, 0x0C and 0x0D bits 4 and 3 of the
  // second; no next bitmap.
  frame.pids[0x00] = {0x08, 0x18, 0x00, 0x00};
  frame.pids[0x05] = {0x7B};        // 123 - 40 = 83 C
  frame.pids[0x0C] = {0x1A, 0xF8};  // 6904 / 4 = 1726 rpm
  frame.pids[0x0D] = {0x32};        // 50 km/h
  adapter.freeze_frames = {frame};
}

TEST_F(ObdWindowsTest, FreezeFrameShowsValuesAndUnits) {
  controller_.ConfigureAdapter(OneFrame);
  ramka().ReadFrame();
  EXPECT_FALSE(ramka().StringGridParametry->GetEnabled());
  EXPECT_TRUE(ramka().ImageLupka->GetVisible());
  RunFrameRead(ramka());
  vcl::StringGrid* grid = ramka().StringGridParametry;
  EXPECT_TRUE(grid->GetEnabled());
  EXPECT_FALSE(ramka().ZnakZapytania->GetVisible());
  ASSERT_EQ(grid->GetRowCount(), 5) << "title, three PIDs and one empty row";
  EXPECT_EQ(Row(grid, 0), (std::vector<QString>{"Frame", "Status", "PID", "Name", "Value", "Unit"}));
  EXPECT_EQ(Row(grid, 1), (std::vector<QString>{"0", "42h", "05h", "Engine coolant temperature", "83", "C\n"}));
  EXPECT_EQ(Row(grid, 2), (std::vector<QString>{"0", "42h", "0Ch", "Engine RPM", "1726", "rpm\n"}));
  EXPECT_EQ(Row(grid, 3), (std::vector<QString>{"0", "42h", "0Dh", "Vehicle speed", "50", "km/h\n"}));
  EXPECT_EQ(Row(grid, 4), (std::vector<QString>(6)));

  // The trouble-code window passes its language on: Polish names.
  bledy().SetLanguageFileName(PolishFile());
  ramka().ReadFrame();
  RunFrameRead(ramka());
  EXPECT_EQ(grid->GetCell(3, 1), QString::fromUtf8("Temperatura chłodziwa silnika"));
  EXPECT_EQ(grid->GetCell(3, 2), QString::fromUtf8("Prędkość obrotowa silnika"));
  EXPECT_EQ(grid->GetCell(3, 3), QString::fromUtf8("Prędkość pojazdu"));
}

// A PID answered with another number of bytes than its definition holds was
// not read: its value shows "?", never the value of zero bytes; the PID
// answered whole beside them keeps its value.
TEST_F(ObdWindowsTest, FreezeFramePidOfTheWrongLengthShowsAQuestionMark) {
  struct Case {
    std::uint8_t pid;
    const char* pid_text;
    Bytes data;
    const char* value;  // shown; from zero bytes it would read as the comment says
  };
  const Case kCases[] = {
      {0x05, "05h", {0x7B, 0x00}, "?"},  // one byte defined: coolant -40 C
      {0x06, "06h", {}, "?"},            // one byte defined: trim -100,0 %
      {0x0C, "0Ch", {0x1A}, "?"},        // two bytes defined: 0 rpm
      {0x0D, "0Dh", {0x32}, "50"},       // whole: 50 km/h
  };
  controller_.ConfigureAdapter([&](ObdAdapter& adapter) {
    ObdAdapter::FreezeFrame frame;
    // PIDs 0x05 and 0x06 are bits 3 and 2 of the first byte, 0x0C and 0x0D
    // bits 4 and 3 of the second; no next bitmap.
    frame.pids[0x00] = {0x0C, 0x18, 0x00, 0x00};
    for (const Case& c : kCases) frame.pids[c.pid] = c.data;
    adapter.freeze_frames = {frame};
  });
  ramka().ReadFrame();
  RunFrameRead(ramka());
  vcl::StringGrid* grid = ramka().StringGridParametry;
  ASSERT_TRUE(grid->GetEnabled());
  ASSERT_EQ(grid->GetRowCount(), static_cast<int>(std::size(kCases)) + 2);
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const int row = static_cast<int>(i) + 1;
    SCOPED_TRACE(row);
    EXPECT_EQ(grid->GetCell(2, row), QString(kCases[i].pid_text));
    EXPECT_EQ(grid->GetCell(4, row), QString(kCases[i].value));
  }
}

TEST_F(ObdWindowsTest, FreezeFrameWithoutRecordsAndExitDuringTheRead) {
  // A completed read with no PID records: the title row and one empty row.
  ramka().ReadFrame();
  RunFrameRead(ramka());
  EXPECT_TRUE(rig_.model->GetKontroler4()->IsFreezeFrameOk());
  EXPECT_EQ(ramka().StringGridParametry->GetRowCount(), 2);
  EXPECT_TRUE(ramka().StringGridParametry->GetEnabled());
  EXPECT_FALSE(ramka().ZnakZapytania->GetVisible());

  // Exit while the read runs: the logic aborts at its next step and the
  // closed window is left under the question mark.
  controller_.ConfigureAdapter(OneFrame);
  ramka().ReadFrame();
  ASSERT_TRUE(rig_.model->GetKontroler4()->IsFreezeFrameReading());
  ramka().ButtonExit->click();
  RunFrameRead(ramka());
  EXPECT_FALSE(rig_.model->GetKontroler4()->IsFreezeFrameReading());
  EXPECT_FALSE(rig_.model->GetKontroler4()->IsFreezeFrameOk());
  EXPECT_TRUE(ramka().ZnakZapytania->GetVisible());
  EXPECT_FALSE(ramka().StringGridParametry->GetEnabled());
}

TEST_F(ObdWindowsTest, DesignLayoutAndMagnifierPath) {
  EXPECT_DOUBLE_EQ(bledy().GetScale(), 1.0);
  for (vcl::StringGrid* grid : {bledy().StringGridBledyZarejestrowane, bledy().StringGridBledyOczekujace}) {
    EXPECT_EQ(grid->GetDefaultRowHeight(), 27);
    EXPECT_EQ(grid->GetColWidth(0), 57);
    EXPECT_EQ(grid->GetColWidth(1), 57);
    EXPECT_EQ(grid->GetColWidth(2), 249);
  }
  EXPECT_EQ(bledy().ImageLupkaBledyZarejestrowane->GetLeft(), 160);
  EXPECT_EQ(bledy().ImageLupkaBledyZarejestrowane->GetTop(), 190);
  EXPECT_EQ(bledy().GetPathLeft(), (std::vector<int>{160, 163, 166, 163, 157}));
  EXPECT_EQ(bledy().GetPathTop(), (std::vector<int>{190, 193, 196, 199, 196}));
  const int widths[] = {56, 56, 56, 308, 176, 93};
  for (int col = 0; col < 6; ++col) EXPECT_EQ(ramka().StringGridParametry->GetColWidth(col), widths[col]) << col;
  EXPECT_EQ(ramka().GetPathLeft(), (std::vector<int>{390, 393, 396, 393, 387}));
  EXPECT_EQ(ramka().GetPathTop(), (std::vector<int>{200, 203, 206, 209, 206}));

  // The magnifiers walk their path every 200 ms while a read runs.
  bledy().RefreshCodes();
  rig_.timers_.Advance(TFormBledyOBD::kAnimateIntervalMs);
  rig_.timers_.Advance(TFormBledyOBD::kAnimateIntervalMs);
  EXPECT_EQ(bledy().ImageLupkaBledyOczekujace->GetLeft(), 163);
  EXPECT_EQ(bledy().ImageLupkaBledyOczekujace->GetTop(), 193);
  RunRead(bledy());
}

// A new model while a read runs: the old logic's end never reaches the
// window, which goes back to idle and reads from the new model.
TEST_F(ObdWindowsTest, ANewModelDuringAReadLeavesTheWindowIdle) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) {
    adapter.stored_codes = {0x01, 0x33};
    OneFrame(adapter);
  });
  TKontrolerVexo_v4& logic = *rig_.model->GetKontroler4();
  bledy().RefreshCodes();
  ASSERT_FALSE(bledy().ButtonRefresh->GetEnabled());
  bledy().SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>());
  EXPECT_TRUE(bledy().ButtonRefresh->GetEnabled());
  EXPECT_FALSE(bledy().ImageLupkaBledyZarejestrowane->GetVisible());
  EXPECT_EQ(logic.EventTroubleCodes.GetCount(), 0);
  // The old read ends without the window.
  RunUntil([&] { return !logic.GetOwnSequencer()->IsRunning(); });

  ramka().ReadFrame();
  ASSERT_TRUE(ramka().ImageLupka->GetVisible());
  ramka().SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>());
  EXPECT_FALSE(ramka().ImageLupka->GetVisible());
  EXPECT_EQ(logic.EventFreezeFrame.GetCount(), 0);
  RunUntil([&] { return !logic.IsFreezeFrameReading(); });

  // Bound again, they read anew.
  Bind(*windows_, EnglishFile());
  bledy().RefreshCodes();
  RunRead(bledy());
  EXPECT_EQ(bledy().StringGridBledyZarejestrowane->GetCell(1, 1), "P0133");
  ramka().ReadFrame();
  RunFrameRead(ramka());
  EXPECT_EQ(ramka().StringGridParametry->GetRowCount(), 5);
}

// An earlier generation has no OBD adapter: the windows do nothing.
TEST_F(ObdWindowsTest, WithoutAGeneration4ModelNothingRuns) {
  ObdWindows windows;
  windows.bledy.SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>());
  windows.ramka.SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>());
  windows.bledy.RefreshCodes();
  windows.bledy.ClearCodes();
  windows.ramka.ReadFrame();
  EXPECT_TRUE(windows.bledy.ButtonRefresh->GetEnabled());
  EXPECT_FALSE(windows.bledy.ImageLupkaBledyZarejestrowane->GetVisible());
  EXPECT_FALSE(windows.ramka.ImageLupka->GetVisible());
}

// Both windows with codes and a frame, shown as the installer sees them, at
// 96 and 120 pixels per inch, in English and Polish.
TEST_F(ObdWindowsTest, Pictures) {
  controller_.ConfigureAdapter([](ObdAdapter& adapter) {
    adapter.stored_codes = {0x01, 0x33, 0x03, 0x00, 0x04, 0x20, 0xC1, 0x00, 0x01, 0x71};
    adapter.pending_codes = {0x01, 0x71, 0x21, 0x35, 0x02, 0x51, 0x23, 0x60};
    OneFrame(adapter);
    // The vehicle speed answered with a byte too many: shown as not read.
    adapter.freeze_frames[0].pids[0x0D] = {0x32, 0x00};
  });
  struct Case {
    int ppi;
    std::string language;
    const char* suffix;
  };
  for (const Case& c : {Case{96, EnglishFile(), ""}, Case{120, EnglishFile(), ""}, Case{96, PolishFile(), "_pl"},
                        Case{120, PolishFile(), "_pl"}}) {
    windows_.reset();
    ObdWindows windows(c.ppi);
    Bind(windows, c.language);
    // Showing a window starts its read.
    windows.bledy.show();
    RunRead(windows.bledy);
    // Every text whole, in the controls and in the lists' cells, and no
    // control on another.
    const auto check = [](vcl::Form& window, std::initializer_list<vcl::DrawGrid*> grids) {
      QApplication::processEvents();
      EXPECT_THAT(layout_test::FitProblems(&window), ::testing::IsEmpty());
      EXPECT_THAT(testing_support::OverlappingControls(&window), ::testing::IsEmpty());
      for (vcl::DrawGrid* grid : grids) EXPECT_THAT(testing_support::CutCellTexts(*grid), ::testing::IsEmpty());
    };
    SCOPED_TRACE(std::to_string(c.ppi) + " " + c.language);
    check(windows.bledy, {windows.bledy.StringGridBledyZarejestrowane, windows.bledy.StringGridBledyOczekujace});
    params_test::SavePicture(&windows.bledy, std::string("FormBledyOBD") + c.suffix, c.ppi);
    windows.ramka.show();
    RunFrameRead(windows.ramka);
    check(windows.ramka, {windows.ramka.StringGridParametry});
    params_test::SavePicture(&windows.ramka, std::string("FormRamkaZamrozona") + c.suffix, c.ppi);
    windows.ramka.hide();
    windows.bledy.hide();
    // The grids' columns follow the window's scale.
    EXPECT_EQ(windows.bledy.StringGridBledyZarejestrowane->GetDefaultRowHeight(), c.ppi == 96 ? 27 : 33);
  }
}

}  // namespace
