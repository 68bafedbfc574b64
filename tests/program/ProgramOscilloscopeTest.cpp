// The whole program against the emulated generation-2 controller on a
// pseudo-terminal: the oscilloscope records one sample per completed data
// cycle, each sample holding what the controller's live frame carried at
// the time (decoded here by hand from the frame's layout), nothing while the
// link is paused; the recording saved with the Rec button plays back through
// the Eject button with the same values; a copy of a recorder file that
// cannot be written is told and the program goes on. Pictures of the
// oscilloscope page, live and in playback, in English and Polish at 96 and
// 120 pixels per inch.
//
// Everything runs in real time, as the installed program does; waits end at
// the outcome or at a bound that only stops a broken test from hanging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/RecorderFiles.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Fault.h"
#include "emulator/Vexo2Controller.h"
#include "support/FileBytes.h"
#include "support/MountedVolume.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "support/qt/WidgetDriver.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/MainMenu.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Screen.h"

namespace {

namespace fs = std::filesystem;
namespace osc = vexo::oscilloscope;
using Live = TStrukturaPlikuOscyloskopu_VexoOscV2_v14;

// The generation-2 live frame (68 data bytes): engine speed with its
// hundreds in byte 38 and its units in byte 39, the reducer temperature in
// degrees as a signed byte 44.
constexpr std::size_t kRpmHundreds = 38;
constexpr std::size_t kRpmUnits = 39;
constexpr std::size_t kReducerTemperature = 44;

struct Frame {
  int rpm;
  int reducer;
};

class ProgramOscilloscopeTest : public testing_support::ProgramOnPseudoTerminal<> {
 protected:
  ProgramOscilloscopeTest() { SetFrame({2530, 40}); }
  // The program goes before the file name its dialogs read.
  ~ProgramOscilloscopeTest() override { program_.reset(); }

  void Make(int ppi) {
    ProgramOnPseudoTerminal::Make(ppi);
    Gui().SetDialogRunner([this](bool save) {
      if (chosen_.empty()) return false;
      (save ? static_cast<vcl::FileDialog&>(Gui().GetSaveDialog()) : Gui().GetOpenDialog())
          .SetFileName(QString::fromStdString(chosen_));
      return true;
    });
  }
  void StartConnected() {
    ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
    ASSERT_TRUE(RunUntilConnected());
    // The autocalibration page shows the oscilloscope under its own frame.
    ASSERT_TRUE(Window().SelectPage(Window().PageControl1, Window().TabAutoKalibracja));
    ASSERT_EQ(Window().FrameOscyloskop->parentWidget(), static_cast<QWidget*>(Window().Panel3));
  }

  TGuiOscyloskop& Gui() const { return Window().FrameOscyloskop->GetGui(); }

  void SetFrame(Frame frame) {
    controller_.SetLiveFrameByte(kRpmHundreds, static_cast<std::uint8_t>(frame.rpm / 100));
    controller_.SetLiveFrameByte(kRpmUnits, static_cast<std::uint8_t>(frame.rpm % 100));
    controller_.SetLiveFrameByte(kReducerTemperature,
                                 static_cast<std::uint8_t>(static_cast<std::int8_t>(frame.reducer)));
  }
  // Samples in the live recording so far.
  int Recorded() const {
    return static_cast<int>((Gui().GetStrukturaLive().buffer.GetSize() - header_bytes_) / Live::kRecordBytes);
  }
  bool RunUntilRecorded(int count) {
    return testing_support::RunEventsUntil([&] { return Recorded() >= count; });
  }
  void Save(const std::string& name) const {
    Window().FrameOscyloskop->ChartOscyloskop->ReplotNow();
    SaveWindowPicture(name);
  }

  std::string chosen_;
  // The size of a recording without samples.
  std::int64_t header_bytes_ = 0;
};

TEST_F(ProgramOscilloscopeTest, RecordsTheLiveFramesWithAGapWhereTheLinkPaused) {
  Make(96);
  StartConnected();
  // Play starts the recording afresh.
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonPlay);
  header_bytes_ = Gui().GetStrukturaLive().buffer.GetSize();
  ASSERT_EQ(Recorded(), 0);
  ASSERT_TRUE(RunUntilRecorded(4));
  SetFrame({3170, -5});
  const int before_b = Recorded();
  ASSERT_TRUE(RunUntilRecorded(before_b + 5));

  // The controller falls silent for a moment: nothing is recorded.
  controller_.SetFault(emulator::Fault::Silence());
  testing_support::RunEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  const int paused_at = Recorded();
  testing_support::RunEventsUntil([] { return false; }, std::chrono::milliseconds(600));
  EXPECT_EQ(Recorded(), paused_at);
  SetFrame({4020, 77});
  controller_.ClearFault();
  ASSERT_TRUE(RunUntilRecorded(paused_at + 4));
  ASSERT_TRUE(App().GetVirtualVexo()->IsConnected());
  Save("program_oscilloscope_live_96_en.png");

  // Saved with Rec, read back: every sample is one of the three frames, in
  // order, the last frame before the pause followed directly by the first
  // after it.
  chosen_ = folder_.dir().File("drive.osc");
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonRec);
  ASSERT_TRUE(fs::exists(chosen_)) << (Boxes().boxes().empty() ? "" : Boxes().last().text);
  TCzytnikPlikuOscyloskopu reader;
  ASSERT_TRUE(reader.LoadFromFile(chosen_));
  auto* saved = dynamic_cast<Live*>(reader.GetStruktura());
  ASSERT_NE(saved, nullptr);
  ASSERT_GE(saved->rpm.size(), static_cast<std::size_t>(paused_at + 4));
  const Frame frames[] = {{2530, 40}, {3170, -5}, {4020, 77}};
  std::vector<int> phase;
  for (std::size_t i = 0; i < saved->rpm.size(); ++i) {
    int which = -1;
    for (int f = 0; f < 3; ++f) {
      if (saved->rpm[i] == frames[f].rpm && saved->reducerTemperature[i] == frames[f].reducer) which = f;
    }
    ASSERT_NE(which, -1) << "sample " << i << ": " << saved->rpm[i] << " rpm, " << saved->reducerTemperature[i];
    if (phase.empty() || phase.back() != which) phase.push_back(which);
  }
  EXPECT_EQ(phase, (std::vector<int>{0, 1, 2}));
  // The samples of the second frame all came before the pause.
  int second = 0;
  for (double rpm : saved->rpm) second += rpm == 3170 ? 1 : 0;
  EXPECT_LE(before_b + second, paused_at);

  // The recording plays back with the same values.
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  charts::Series& rpm = *Window().FrameOscyloskop->Wykresy[osc::kWykresRPM];
  ASSERT_EQ(rpm.Count(), static_cast<int>(saved->rpm.size()));
  for (int i = 0; i < rpm.Count(); ++i) EXPECT_NEAR(rpm.YValue(i), saved->rpm[i] * 0.001, 1e-9) << i;
  Gui().SetPozycja(2);
  Save("program_oscilloscope_playback_96_en.png");
  ChooseLanguage("Polski");
  Save("program_oscilloscope_playback_96_pl.png");
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonPlay);
  ASSERT_FALSE(Gui().IsOdtwarzanie());
  ASSERT_TRUE(RunUntilRecorded(3));
  Save("program_oscilloscope_live_96_pl.png");
}

// What the message loop returns when nothing ended it.
constexpr int kLoopGoesOn = 42;

// Clicks `widget` from inside the program's message loop and then ends the
// loop with kLoopGoesOn; the loop returns another exit code when a handler
// (the program's own for an exception that reaches the loop) ended it.
int ClickInTheMessageLoop(QWidget* widget) {
  QTimer::singleShot(0, qApp, [widget] {
    testing_support::MouseClick(widget);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(kLoopGoesOn); });
  });
  return QCoreApplication::exec();
}

// The application's exception display shows its boxes in `boxes` while
// this lives.
class ExceptionDisplayIn {
 public:
  explicit ExceptionDisplayIn(vexo::IMessageBoxSink& boxes)
      : app_(*vcl::Application::Instance()), old_(app_.GetExceptionDisplay()) {
    app_.SetExceptionDisplay(&boxes);
  }
  ~ExceptionDisplayIn() { app_.SetExceptionDisplay(old_); }
  ExceptionDisplayIn(const ExceptionDisplayIn&) = delete;
  ExceptionDisplayIn& operator=(const ExceptionDisplayIn&) = delete;

 private:
  vcl::Application& app_;
  vexo::IMessageBoxSink* old_;
};

// A recorder file shown in the oscilloscope, copied with Rec where the copy
// cannot be written: the system's own reason is shown, nothing is left
// under the chosen name, and the program goes on (the recording still
// shown, the next copy whole).
TEST_F(ProgramOscilloscopeTest, ACopyOfARecorderFileThatCannotBeWrittenIsToldAndTheProgramGoesOn) {
  Make(96);
  StartConnected();
  recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
  for (int i = 0; i < 150; ++i) {
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(1000 + 10 * i, 40, i % 2 == 1)));
  }
  const std::string source = folder_.dir().File("recorder.osc");
  testing_support::WriteBytes(source, bytes);
  chosen_ = source;
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonEject);
  ASSERT_TRUE(Gui().IsPlikRejestratora());

  struct Case {
    std::string name;
    std::string target;
    std::string reason;  // the system's text for the failure
  };
  std::vector<Case> cases = {{"folder gone", folder_.dir().File("gone") + "/copy.osc", "No such file or directory"}};
  // A drive that fills: a small memory file system of the test's own.
  const auto drive = testing_support::MountedVolume::Tmpfs(64 * 1024);
  if (drive->why_not.empty() && drive->FillUp()) {
    cases.push_back({"drive full", (drive->Root() / "copy.osc").string(), "No space left on device"});
  } else {
    std::cout << "no full drive here: " << drive->why_not << "\n";
  }
  ExceptionDisplayIn display(Boxes());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chosen_ = c.target;
    const std::size_t shown = Boxes().boxes().size();
    EXPECT_EQ(ClickInTheMessageLoop(Window().FrameOscyloskop->ButtonRec), kLoopGoesOn);
    ASSERT_EQ(Boxes().boxes().size(), shown + 1);
    EXPECT_EQ(Boxes().last().text, "Cannot create file \"" + c.target + "\". " + c.reason + ".");
    EXPECT_EQ(Boxes().last().flags, vexo::message_box::kOk | vexo::message_box::kIconError);
    EXPECT_FALSE(fs::exists(c.target));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Gui().IsPlikRejestratora());
  }
  chosen_ = folder_.dir().File("copy.osc");
  EXPECT_EQ(ClickInTheMessageLoop(Window().FrameOscyloskop->ButtonRec), kLoopGoesOn);
  EXPECT_EQ(testing_support::ReadBytes(chosen_), bytes);
}

TEST_F(ProgramOscilloscopeTest, PicturesAt120PixelsPerInch) {
  const QFont old_font = QApplication::font();
  QFont font = old_font;
  font.setPixelSize(vcl::ScaleForPixelsPerInch(QFontInfo(old_font).pixelSize(), 120));
  QApplication::setFont(font);
  Make(120);
  StartConnected();
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonPlay);
  header_bytes_ = Gui().GetStrukturaLive().buffer.GetSize();
  ASSERT_TRUE(RunUntilRecorded(8));
  Save("program_oscilloscope_live_120_en.png");
  chosen_ = folder_.dir().File("drive.osc");
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonRec);
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  Save("program_oscilloscope_playback_120_en.png");
  ChooseLanguage("Polski");
  Save("program_oscilloscope_playback_120_pl.png");
  testing_support::MouseClick(Window().FrameOscyloskop->ButtonPlay);
  header_bytes_ = Gui().GetStrukturaLive().buffer.GetSize();
  ASSERT_TRUE(RunUntilRecorded(4));
  Save("program_oscilloscope_live_120_pl.png");
  QApplication::setFont(old_font);
}

}  // namespace
