// The recorder tab against a recorder drive made by the test (a folder laid
// out as the recorder's drive, an image file for its raw volume, and the
// recorder answering its mailbox), all on the manual clock: finding the
// drive once the drive list has settled, the refresh's commands and what it
// shows, the recorder's last error, a raw volume this user may not read,
// the drive pulled (also while a question is open), damaged files, opening
// a recording in the oscilloscope's playback, deleting, the folder mode, the
// firmware hand-over, and the tab and the firmware window whole, with
// nothing cut or overlapping, in both languages at 96 and 120 ppi.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRegion>
#include <unistd.h>
#include <boost/shared_ptr.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiRejestratora.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/CodePage.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/oscilloscope/CzytnikPlikuRejestratora.h"
#include "core/oscilloscope/RecorderFiles.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/recorder/RekordRejestratora.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/FakeRecorder.h"
#include "support/FileBytes.h"
#include "support/FirmwarePackage.h"
#include "support/FixedWallClock.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/MountedVolume.h"
#include "support/ReplacementFolders.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/ScreenChecks.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/controller/ControllerFixture.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/params/LayoutChecks.h"
#include "ui/recorder/FormAktualizacjaRejestratora.h"
#include "ui/recorder/FrameRejestrator.h"
#include "ui/recorder/GuiAktualizacjaRejestratora.h"
#include "ui/recorder/OscyloskopRejestratora.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/Control.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Gauge.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpeedButton.h"

namespace recorder_tab_test {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeRecorder;
using testing_support::RecorderBytes;

std::string LanguageFile(const char* name) {
  return (testing_support::SourceDir() / "Lang" / name).string();
}

// Every key answered from one of the program's language files.
class LanguageKeys final : public vexo::IKeyTranslator {
 public:
  explicit LanguageKeys(const std::string& file) : previous_(vexo::GetKeyTranslator()) {
    translator_.SetLanguageFileName(file);
    vexo::SetKeyTranslator(this);
  }
  ~LanguageKeys() override { vexo::SetKeyTranslator(previous_); }
  LanguageKeys(const LanguageKeys&) = delete;
  LanguageKeys& operator=(const LanguageKeys&) = delete;
  std::string Translate(const std::string& key) override { return translator_.Translate(key); }
  void SetFile(const std::string& file) { translator_.SetLanguageFileName(file); }

 private:
  vexo::LanguageFileDecoding decoding_;
  TQZVexoLangTranslator translator_;
  vexo::IKeyTranslator* previous_;
};

// The oscilloscope's playback as the tab sees it: it opens recorder files
// with the program's recorder-file reader and decodes their first record,
// and tells the tab what it shows as the oscilloscope does.
class PlaybackDouble final : public IOscyloskopRejestratora {
 public:
  bool LoadFromFile(const std::string& file_name) override {
    loaded.push_back(file_name);
    if (!reader_.Open(file_name)) return false;
    auto* structure = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(reader_.GetStruktura());
    if (!structure || !structure->ReadRecord(0)) return false;
    TAVirtualVexoScalarParam* rpm = nullptr;
    if (structure->GetModel()->GetScalarParam(1030, rpm) && rpm) first_rpm = rpm->GetFirstValue();
    if (frame) frame->OnRecorderFileShown();
    return true;
  }
  void StopOdtwarzania() override {
    ++stops;
    if (frame) frame->OnPlaybackStopped();
  }
  void SetPozycja(double position) override { positions.push_back(position); }

  TFrameRejestrator* frame = nullptr;
  std::vector<std::string> loaded;
  std::vector<double> positions;
  double first_rpm = -1;
  int stops = 0;

 private:
  TInicjalizatorWersji initializer_;
  TCzytnikPlikuRejestratora reader_{
      {&initializer_, [] { return std::string("ZORVA 517"); }, [] { return std::string("2.7.1"); }}};
};

// A canvas that measures text in the fonts the grid really draws with and
// writes down what a cell draws outside itself: a text cut by the cell's
// edges or by the clip it is drawn in, a fill (the arrow) beyond the cell.
class CellCanvas final : public vcl::PainterCanvas {
 public:
  explicit CellCanvas(const QFont& font) : vcl::PainterCanvas(nullptr, font) {}
  void Begin(const QRect& cell, int col, int row) {
    cell_ = cell;
    where_ = "cell " + std::to_string(col) + "," + std::to_string(row);
  }
  void FillRect(const QRect& rect) override {
    if (!cell_.contains(rect)) problems.push_back(where_ + ": a fill reaches out of the cell");
  }
  void TextOut(int x, int y, const QString& text) override { Check(cell_, x, y, text); }
  void TextRect(const QRect& clip, int x, int y, const QString& text) override { Check(clip, x, y, text); }

  std::vector<std::string> problems;

 private:
  void Check(const QRect& clip, int x, int y, const QString& text) {
    const QRect drawn(x, y, TextWidth(text), TextHeight(text));
    if (!cell_.contains(drawn) || !clip.contains(drawn)) {
      problems.push_back(where_ + ": " + layout_test::Quoted(text) + " needs " +
                         layout_test::SizeText(drawn.width(), drawn.height()) + ", the cell has " +
                         layout_test::SizeText(cell_.width(), cell_.height()));
    }
  }

  QRect cell_;
  std::string where_;
};

// What the tab shows cut or overlapping: every text whole and every control
// inside its parent, the controls of one parent clear of each other, the
// grid's columns inside the grid, and every cell's text and arrow inside
// the cell.
std::vector<std::string> TabProblems(TFrameRejestrator& frame) {
  std::vector<std::string> problems = layout_test::FitProblems(&frame);
  QList<QWidget*> parents = frame.findChildren<QWidget*>();
  parents.prepend(&frame);
  for (QWidget* parent : parents) {
    if (parent != &frame && !parent->isVisibleTo(&frame)) continue;
    std::vector<QWidget*> shown;
    for (QObject* child : parent->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget && vcl::AsControl(widget) && widget->isVisibleTo(&frame)) shown.push_back(widget);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        if (shown[i]->geometry().intersects(shown[j]->geometry())) {
          problems.push_back(layout_test::NameOf(shown[i]) + " overlaps " + layout_test::NameOf(shown[j]));
        }
      }
    }
  }
  vcl::StringGrid& grid = *frame.StringGrid;
  int columns = 0;
  for (int col = 0; col < grid.GetColCount(); ++col) columns += grid.GetColWidth(col) + grid.GetGridLineWidth();
  if (columns > grid.viewport()->width()) {
    problems.push_back("the grid's columns need " + std::to_string(columns) + " pixels, it has " +
                       std::to_string(grid.viewport()->width()));
  }
  CellCanvas canvas(grid.font());
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    for (int col = 0; col < grid.GetColCount(); ++col) {
      const QRect cell = grid.CellRect(col, row);
      if (cell.isEmpty()) continue;
      canvas.Begin(cell, col, row);
      frame.StringGridDrawCell(&grid, canvas, col, row, cell, {});
    }
  }
  problems.insert(problems.end(), canvas.problems.begin(), canvas.problems.end());
  return problems;
}

class RecorderTabTest : public ::testing::Test {
 protected:
  RecorderTabTest() : recorder_(temp_.path() / "VEXO-REJ", clock_.clock()) {
    DialogBox.reset(new TDialogBox(boxes_));
    system_.root = "/";
    system_.label = "SYSTEM";
    system_.device = "/dev/none";
    volumes_.volumes = {system_};
  }
  ~RecorderTabTest() override {
    frame_.reset();
    DialogBox.reset();
  }

  TFrameRejestrator& Make(int ppi = 96) {
    frame_ = std::make_unique<TFrameRejestrator>(nullptr, vexo::params::DesignScale(ppi), &volumes_, recorder_);
    frame_->SetOscyloskop(&playback_);
    playback_.frame = frame_.get();
    frame_->SetVirtualVexo(nullptr);
    frame_->show();
    QApplication::processEvents();
    return *frame_;
  }
  // The recorder plugged in while the tab is shown, found once the drive
  // list has stayed the same for 10 s.
  TFrameRejestrator& Connect(int ppi = 96) {
    volumes_.volumes = {system_, recorder_.Volume()};
    Make(ppi);
    frame_->Activate();
    timers_.Advance(11000);
    return *frame_;
  }
  void Tick() { timers_.Advance(1000); }

  // A recorder file of generation 2 whose first sample has `rpm`.
  void RecordingFile(const std::string& name, int rpm) {
    recorder_test::Bytes bytes = recorder_test::Header(1, 0, recorder_test::VersionBlock(2, 5));
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(rpm, 20, true)));
    recorder_test::Append(bytes, recorder_test::Record(recorder_test::Gen2Sample(rpm + 100, 21, true)));
    testing_support::WriteBytes((recorder_.DataFolder() / name).string(), bytes);
  }
  void Log(const std::vector<std::string>& lines) {
    std::ofstream out(recorder_.DataFolder() / "INFO.LOG", std::ios::binary);
    for (const auto& line : lines) out << line << "\r\n";
  }
  static std::string Line(const std::string& stamp, const std::string& file, int type, int parameter) {
    return "#" + stamp + ";E:/Rejestrator/Dane rejestracji/" + file + ";" + std::to_string(type) + ";" +
           std::to_string(parameter) + ";text";
  }
  void TwoRecordings() {
    RecordingFile("0001 16-12-2026.osc", 1500);
    RecordingFile("0002 16-12-2026.osc", 2500);
    Log({Line("16-12-2026 10:00:00", "0002 16-12-2026.osc", 2, 1),
         Line("16-12-2026 09:00:00", "0001 16-12-2026.osc", 2, 5),
         Line("16-12-2026 09:01:00", "0001 16-12-2026.osc", 4, 1),
         Line("16-12-2026 09:02:00", "0001 16-12-2026.osc", 3, 7)});
  }
  std::string Status() const { return frame_->LabelStatus->GetCaption().toStdString(); }
  std::string Firmware() const { return frame_->LabelFirmware->GetCaption().toStdString(); }
  std::string Date() const { return frame_->LabelData->GetCaption().toStdString(); }
  void Key(int qt_key) {
    QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier);
    QApplication::sendEvent(frame_->StringGrid, &press);
  }
  // The tab as it shows now: nothing in it cut or overlapping; its picture
  // is kept for a look.
  void Picture(const std::string& name, int ppi) {
    QApplication::processEvents();
    EXPECT_THAT(TabProblems(*frame_), ::testing::IsEmpty()) << name << " at " << ppi << " ppi";
    const fs::path file = testing_support::OutputDir() / ("recorder_tab_" + name + "_" + std::to_string(ppi) + ".png");
    EXPECT_TRUE(frame_->grab().save(QString::fromStdString(file.string())));
  }

  testing_support::TempDir temp_;
  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::FixedWallClock calendar_{platform::LocalDateTime{2026, 12, 16, 9, 30, 5, 0}};
  testing_support::ScriptedMessageBoxSink boxes_;
  LanguageKeys keys_{LanguageFile("English.lng")};
  FakeRecorder recorder_;
  platform::MountedVolume system_;
  testing_support::FakeVolumes volumes_;
  PlaybackDouble playback_;
  // Counts the tab's notifications.
  struct Counter {
    int count = 0;
    void Hit() { ++count; }
  };
  Counter found_;
  Counter lost_;
  std::unique_ptr<TFrameRejestrator> frame_;
};

TEST_F(RecorderTabTest, FoundTenSecondsAfterTheDriveListLastChanged) {
  Make();
  frame_->RecorderFoundEvents.AddSimpleEvent(TSimpleEvent(&found_, &Counter::Hit));
  frame_->Activate();
  EXPECT_EQ(Status(), "Not connected");
  EXPECT_FALSE(frame_->LabelStatus->GetVisible());
  // Plugged in at 3 s: the list changed, so the ten seconds start again.
  timers_.Advance(2000);
  volumes_.volumes = {system_, recorder_.Volume()};
  timers_.Advance(10000);
  EXPECT_FALSE(frame_->IsPresent());
  EXPECT_TRUE(recorder_.requests().empty()) << "nothing written before the drive was recognised";
  timers_.Advance(2000);
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(found_.count, 1);
  EXPECT_EQ(Status(), "Connected");
  EXPECT_EQ(frame_->LabelStatus->GetFontColor(), vcl::clGreen);
  EXPECT_TRUE(frame_->LabelStatus->GetVisible());
  EXPECT_EQ(Firmware(), "42.18");
  EXPECT_EQ(Date(), "2026-12-16 09:30:05");
  // File mode: version, clock, the command after the clock; the last error
  // is asked only in raw mode.
  EXPECT_EQ(recorder_.Commands(), (std::vector<std::uint8_t>{63, 1, 2}));
  EXPECT_EQ(recorder_.requests()[1].payload, (RecorderBytes{16, 12, 26, 9, 30, 5}));
  for (const auto& request : recorder_.requests()) EXPECT_TRUE(request.crc_ok);
  EXPECT_TRUE(frame_->ButtonClear->GetEnabled());
  EXPECT_TRUE(frame_->ButtonAktualizacja->GetEnabled());
  // Later ticks only look for the drive again.
  recorder_.ClearLog();
  Tick();
  EXPECT_TRUE(recorder_.requests().empty());
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(RecorderTabTest, OnlyTheRecordersLabelAndLayoutAreTaken) {
  const struct {
    const char* what;
    const char* label;
    bool remove_answer_file;
  } cases[] = {
      {"lower case", "vexo-rej", false},
      {"a character added", "VEXO-REJ1", false},
      {"a blank and more", "VEXO-REJ X", false},
      {"no answer file", "VEXO-REJ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.remove_answer_file) fs::remove(recorder_.SettingsFolder() / "SYS.OUT");
    volumes_.volumes = {system_, recorder_.Volume(c.label)};
    Make();
    frame_->Activate();
    timers_.Advance(12000);
    EXPECT_FALSE(frame_->IsPresent());
    EXPECT_TRUE(recorder_.requests().empty());
  }
}

TEST_F(RecorderTabTest, NewerFirmwareAnswersFromTheRawVolume) {
  recorder_.SetFirmware(42, 19);
  Connect();
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(Firmware(), "42.19");
  EXPECT_TRUE(frame_->GetMailbox().IsRawMode());
  // The last error is asked, now that the answers come from the raw volume.
  EXPECT_EQ(recorder_.Commands(), (std::vector<std::uint8_t>{63, 1, 2, 69}));
  EXPECT_TRUE(boxes_.boxes().empty());
  // Every answer after the version came from the configured place only.
  bool raw_seen = false;
  for (const auto& read : recorder_.reads()) {
    if (read.path != recorder_.Image()) continue;
    raw_seen = true;
    EXPECT_EQ(read.offset, FakeRecorder::kRawOffset);
    EXPECT_EQ(read.length, 512u);
  }
  EXPECT_TRUE(raw_seen);
}

TEST_F(RecorderTabTest, RawVolumeThisUserMayNotReadKeepsFileModeAndSaysWhy) {
  recorder_.SetFirmware(42, 19);
  recorder_.raw_denied = true;
  TwoRecordings();
  Connect();
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(Firmware(), "42.19");
  EXPECT_FALSE(frame_->GetMailbox().IsRawMode());
  // The answers come from the answer file: the clock is set, and the last
  // error, which only raw mode asks for, is not asked.
  EXPECT_EQ(Date(), "2026-12-16 09:30:05");
  EXPECT_EQ(recorder_.Commands(), (std::vector<std::uint8_t>{63, 1, 2}));
  EXPECT_EQ(frame_->GetGridRows().size(), 3u);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "This user may not read the recorder drive's device " + recorder_.Image() +
                                    ", where the recorder puts its answers.\nThe recorder is reached through its "
                                    "answer file instead. To read its answers, install the recorder's udev rule as "
                                    "the installer's guide describes (Documentation menu).");
  EXPECT_EQ(boxes_.last().flags & vexo::message_box::kIconMask, vexo::message_box::kIconWarning);

  // Said once while the recorder stays: not at the next tick, nor at a
  // forced refresh; again when it has been away.
  Tick();
  frame_->RefreshStatusNow();
  EXPECT_FALSE(frame_->GetMailbox().IsRawMode());
  EXPECT_EQ(boxes_.boxes().size(), 1u);
  volumes_.volumes = {system_};
  Tick();
  ASSERT_FALSE(frame_->IsPresent());
  volumes_.volumes = {system_, recorder_.Volume()};
  timers_.Advance(11000);
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(boxes_.boxes().size(), 2u);
}

TEST_F(RecorderTabTest, ErrorsOfTheRecorder) {
  const struct {
    const char* what;
    int code;
    int answer;
    const char* text;
    bool acknowledged;
  } cases[] = {
      {"code 125 is acknowledged without asking", 125, vexo::message_box::kIdOk,
       "The recorder reported error 125.\nThe error was acknowledged automatically.", true},
      {"another code asks; No leaves it", 40, vexo::message_box::kIdNo,
       "The recorder reports an error: 40/1/2/1981-1-1 0:0:1\nAcknowledge the error?", false},
      {"another code asks; Yes acknowledges it", 41, vexo::message_box::kIdYes,
       "The recorder reports an error: 41/1/2/1981-1-1 0:0:1\nAcknowledge the error?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_.SetFirmware(43, 0);
    recorder_.SetLastError(static_cast<std::uint8_t>(c.code), 1, 2, 366u * 86400u + 1u);
    recorder_.ClearLog();
    boxes_.QueueAnswer(c.answer);
    const std::size_t before = boxes_.boxes().size();
    Connect();
    ASSERT_EQ(boxes_.boxes().size(), before + 1);
    EXPECT_EQ(boxes_.last().text, c.text);
    const auto commands = recorder_.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 254), c.acknowledged ? 1 : 0);
    frame_.reset();
  }
}

TEST_F(RecorderTabTest, RecorderThatNeverAnswersLeavesDashesAndAUsableTab) {
  for (const std::uint8_t command : {1, 2, 63}) recorder_.SetAnswer(command, FakeRecorder::Answer::kSilent);
  TwoRecordings();
  Connect();
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(Firmware(), "-");
  EXPECT_EQ(Date(), "-");
  EXPECT_EQ(frame_->GetGridRows().size(), 3u);
  EXPECT_TRUE(boxes_.boxes().empty());
  frame_->SelectRow(1);
  EXPECT_TRUE(frame_->ButtonOtworz->GetEnabled());
}

TEST_F(RecorderTabTest, ReadOnlyDriveShowsItsRecordingsAndDashes) {
  TwoRecordings();
  recorder_.read_only = true;
  Connect();
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(Firmware(), "-");
  EXPECT_EQ(Date(), "-");
  EXPECT_EQ(frame_->GetGridRows().size(), 3u);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(RecorderTabTest, BadCrcVersionLeavesTheLabelAsItWas) {
  recorder_.SetAnswer(63, FakeRecorder::Answer::kBadCrc);
  recorder_.SetFirmware(43, 0);
  Connect();
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(Firmware(), "-");
  EXPECT_FALSE(frame_->GetMailbox().IsRawMode());
  EXPECT_EQ(Date(), "2026-12-16 09:30:05");
}

TEST_F(RecorderTabTest, DamagedConfigurationKeepsRawReadsAtTheStartOffset) {
  testing_support::WriteBytes(recorder_.SettingsFolder() / "CONFIG.DAT", RecorderBytes(14, 0x55));
  recorder_.SetFirmware(42, 19);
  Connect();
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(frame_->GetMailbox().GetRawOffset(), 0u);
  for (const auto& read : recorder_.reads()) {
    if (read.path == recorder_.Image()) {
      EXPECT_EQ(read.offset, 0u);
      EXPECT_EQ(read.length, 512u);
    }
  }
}

TEST_F(RecorderTabTest, PulledDriveShowsTheAbsentStateAtTheNextTick) {
  TwoRecordings();
  Connect();
  frame_->RecorderLostEvents.AddSimpleEvent(TSimpleEvent(&lost_, &Counter::Hit));
  ASSERT_TRUE(frame_->IsPresent());
  frame_->SelectRow(1);
  frame_->ButtonOtworzClick(nullptr);
  ASSERT_TRUE(frame_->PanelOscyloskop->GetVisible());
  recorder_.Pull();
  volumes_.volumes = {system_};
  Tick();
  EXPECT_FALSE(frame_->IsPresent());
  EXPECT_EQ(lost_.count, 1);
  EXPECT_EQ(Status(), "Not connected");
  EXPECT_EQ(frame_->LabelStatus->GetFontColor(), vcl::clNavy);
  EXPECT_EQ(Firmware(), "-");
  EXPECT_EQ(Date(), "-");
  EXPECT_EQ(frame_->StringGrid->GetRowCount(), 1);
  EXPECT_EQ(playback_.stops, 1);
  EXPECT_FALSE(frame_->PanelOscyloskop->GetVisible());
  EXPECT_FALSE(frame_->ButtonOtworz->GetEnabled());
  EXPECT_FALSE(frame_->ButtonClear->GetEnabled());
  // The absent status blinks every 0.3 s.
  const bool shown = frame_->LabelStatus->GetVisible();
  timers_.Advance(300);
  EXPECT_NE(frame_->LabelStatus->GetVisible(), shown);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(RecorderTabTest, DriveStillListedAfterItsFilesWentAway) {
  TwoRecordings();
  volumes_.volumes = {system_, recorder_.Volume()};
  Make();
  frame_->Activate();
  timers_.Advance(9500);
  // The drive goes while the system still lists it: it is never taken.
  recorder_.Pull();
  timers_.Advance(3000);
  EXPECT_FALSE(frame_->IsPresent());
  EXPECT_EQ(Firmware(), "-");
  EXPECT_EQ(frame_->StringGrid->GetRowCount(), 1);
  EXPECT_TRUE(recorder_.requests().empty());
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(RecorderTabTest, RecordingsOpenInThePlaybackAndMarksMoveIt) {
  TwoRecordings();
  Connect();
  ASSERT_EQ(frame_->GetGridRows().size(), 3u);
  EXPECT_EQ(frame_->StringGrid->GetRowCount(), 4);
  // 0001 starts at 09:00 with its mark; 0002 at 10:00.
  EXPECT_EQ(frame_->GetGridRows()[0]->owner->name, "0001");
  EXPECT_EQ(frame_->GetGridRows()[1]->type, TZdarzenieRekordu::kMarkedEvent);
  EXPECT_EQ(frame_->GetGridRows()[2]->owner->name, "0002");

  frame_->SelectRow(3);
  Key(Qt::Key_Return);
  ASSERT_EQ(playback_.loaded.size(), 1u);
  EXPECT_EQ(playback_.loaded[0], recorder_.Root() + "/Rejestrator/Dane rejestracji/0002 16-12-2026.osc");
  EXPECT_EQ(playback_.first_rpm, 2500);
  EXPECT_EQ(frame_->GetOpenedRow(), 3);
  EXPECT_TRUE(frame_->PanelOscyloskop->GetVisible());
  EXPECT_TRUE(frame_->ButtonZamknij->GetEnabled());

  // Another recording loads; a mark of the open recording only moves.
  frame_->SelectRow(1);
  frame_->ButtonOtworzClick(nullptr);
  ASSERT_EQ(playback_.loaded.size(), 2u);
  EXPECT_EQ(playback_.first_rpm, 1500);
  EXPECT_TRUE(playback_.positions.empty());
  frame_->SelectRow(2);
  Key(Qt::Key_Return);
  EXPECT_EQ(playback_.loaded.size(), 2u);
  EXPECT_EQ(playback_.positions, (std::vector<double>{1}));
  EXPECT_EQ(frame_->GetOpenedRow(), 2);

  frame_->ButtonZamknijClick(nullptr);
  EXPECT_FALSE(frame_->PanelOscyloskop->GetVisible());
  EXPECT_EQ(frame_->GetOpenedRow(), -1);

  // A recording the oscilloscope refuses leaves no row opened.
  testing_support::WriteBytes(recorder_.DataFolder() / "0002 16-12-2026.osc", RecorderBytes(3, 0));
  frame_->SelectRow(3);
  frame_->ButtonOtworzClick(nullptr);
  EXPECT_EQ(frame_->GetOpenedRow(), -1);
  EXPECT_TRUE(boxes_.boxes().empty());
}

// Right after the list is shown, a click with the mouse on a row selects
// it, the first row included (the grid's current row before any click):
// Open is offered and the Delete key asks about that row's recording.
TEST_F(RecorderTabTest, TheFirstClickOnARowSelectsIt) {
  const struct {
    const char* name;
    std::vector<int> clicks;  // grid rows, in order
    int selected;
    const char* question;
  } cases[] = {
      {"the first row", {1}, 1, "Delete the recording 0001?"},
      {"another row, then the first", {3, 1}, 1, "Delete the recording 0001?"},
      {"the last row", {3}, 3, "Delete the recording 0002?"},
  };
  TwoRecordings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    ASSERT_EQ(frame_->StringGrid->GetRowCount(), 4);
    ASSERT_EQ(frame_->GetSelectedRow(), -1);
    ASSERT_FALSE(frame_->ButtonOtworz->GetEnabled());
    for (int row : c.clicks) {
      const QRect cell = frame_->StringGrid->CellRect(1, row);
      ASSERT_FALSE(cell.isEmpty()) << row;
      testing_support::MouseClick(frame_->StringGrid->viewport(), cell.center());
    }
    EXPECT_EQ(frame_->GetSelectedRow(), c.selected);
    EXPECT_TRUE(frame_->ButtonOtworz->GetEnabled());
    const std::size_t shown = boxes_.boxes().size();
    boxes_.QueueAnswer(vexo::message_box::kIdNo);
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes_.boxes().size(), shown + 1);
    EXPECT_EQ(boxes_.last().text, c.question);
  }
}

TEST_F(RecorderTabTest, DeleteKeyAsksAndRemovesTheRecordingAndItsLines) {
  TwoRecordings();
  Connect();
  frame_->SelectRow(0);
  int key = 0x2E;  // Delete
  frame_->StringGridKeyDown(frame_->StringGrid, key, {});
  EXPECT_TRUE(boxes_.boxes().empty()) << "row 0 is the header";

  frame_->SelectRow(1);
  boxes_.QueueAnswer(vexo::message_box::kIdNo);
  Key(Qt::Key_Delete);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "Delete the recording 0001?");
  EXPECT_TRUE(fs::exists(recorder_.DataFolder() / "0001 16-12-2026.osc"));

  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(fs::exists(recorder_.DataFolder() / "0001 16-12-2026.osc"));
  ASSERT_EQ(frame_->GetGridRows().size(), 1u);
  EXPECT_EQ(frame_->GetGridRows()[0]->owner->name, "0002");
  std::ifstream log(recorder_.DataFolder() / "INFO.LOG");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("0001"), std::string::npos);
  EXPECT_NE(text.find("0002"), std::string::npos);
}

TEST_F(RecorderTabTest, ClearAsksWithNoAsDefaultAndDeletesEverything) {
  TwoRecordings();
  Connect();
  boxes_.QueueAnswer(vexo::message_box::kIdNo);
  frame_->ButtonClearClick(nullptr);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().flags & vexo::message_box::kDefaultButtonMask, vexo::message_box::kDefaultButton2);
  EXPECT_EQ(frame_->GetGridRows().size(), 3u);
  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  frame_->ButtonClearClick(nullptr);
  EXPECT_TRUE(frame_->GetGridRows().empty());
  EXPECT_FALSE(fs::exists(recorder_.DataFolder() / "INFO.LOG"));
  EXPECT_TRUE(fs::is_empty(recorder_.DataFolder()));
  // The mailbox files are the recorder's, never cleared.
  EXPECT_TRUE(fs::exists(recorder_.SettingsFolder() / "SYS.IN"));
}

// The recorder reads its own drive and the installer may pull it at once:
// a recording deleted, or all of them cleared, is off the drive itself
// (its folder read back by debugfs from a loop-mounted ext2 image) when the
// list no longer shows it.
TEST_F(RecorderTabTest, DeletionsAreOnTheDriveWhenTheListShowsThem) {
  const auto volume = testing_support::MountedVolume::Ext2(4 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const fs::path folder = volume->Root() / "Dane";
  fs::create_directories(folder);
  TwoRecordings();
  for (const char* name : {"0001 16-12-2026.osc", "0002 16-12-2026.osc", "INFO.LOG"}) {
    fs::copy_file(recorder_.DataFolder() / name, folder / name);
  }
  ::sync();
  const auto on_drive = [&volume] {
    const std::vector<std::string> names = volume->ListFromDrive("Dane");
    return std::set<std::string>(names.begin(), names.end());
  };
  ASSERT_EQ(on_drive(), (std::set<std::string>{"0001 16-12-2026.osc", "0002 16-12-2026.osc", "INFO.LOG"}));
  Make();
  frame_->Activate();
  frame_->SetFolderPicker([&folder] { return folder.string(); });
  frame_->ButtonFolder->click();
  Tick();
  ASSERT_TRUE(frame_->IsPresent());
  ASSERT_EQ(frame_->GetGridRows().size(), 3u);

  frame_->SelectRow(1);
  ASSERT_EQ(frame_->GetGridRows()[0]->owner->name, "0001");
  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  Key(Qt::Key_Delete);
  ASSERT_EQ(frame_->GetGridRows().size(), 1u);
  EXPECT_EQ(on_drive(), (std::set<std::string>{"0002 16-12-2026.osc", "INFO.LOG"}));

  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  frame_->ButtonClearClick(nullptr);
  EXPECT_TRUE(frame_->GetGridRows().empty());
  EXPECT_EQ(on_drive(), std::set<std::string>{});
  frame_.reset();
}

// The drive pulled while the question of a deletion is open: the refresh
// runs inside the question and frees the recordings. Yes then deletes
// nothing, says nothing, and never touches a drive the question was not
// about (the same drive mounted again at another place).
TEST_F(RecorderTabTest, DrivePulledDuringTheQuestionDeletesNothing) {
  enum class Ask { kDelete, kClear };
  const struct {
    const char* what;
    Ask ask;
    bool mounted_again;
  } cases[] = {
      {"deleting one recording, drive pulled", Ask::kDelete, false},
      {"deleting one recording, drive mounted again elsewhere", Ask::kDelete, true},
      {"clearing, drive pulled", Ask::kClear, false},
      {"clearing, drive mounted again elsewhere", Ask::kClear, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_.Lay();
    TwoRecordings();
    Connect();
    ASSERT_TRUE(frame_->IsPresent());
    ASSERT_EQ(frame_->GetGridRows().size(), 3u);
    // The same drive's files at another mount folder, as the system mounts a
    // drive again while its old folder is still busy.
    const fs::path again = temp_.path() / "VEXO-REJ1";
    const platform::MountedVolume moved{again.string() + "/", "VEXO-REJ", recorder_.Image()};
    const fs::path moved_data = again / "Rejestrator" / "Dane rejestracji";
    bool pulled = false;
    boxes_.while_open = [&](const testing_support::ScriptedMessageBoxSink::Box&) {
      if (pulled) return;
      pulled = true;
      if (c.mounted_again) fs::rename(recorder_.Root(), again);
      recorder_.Pull();
      volumes_.volumes = {system_};
      Tick();
      ASSERT_FALSE(frame_->IsPresent());
      if (c.mounted_again) {
        volumes_.volumes = {system_, moved};
        timers_.Advance(11000);
        ASSERT_TRUE(frame_->IsPresent());
        ASSERT_EQ(frame_->GetDataFolder(), moved.root + "/Rejestrator/Dane rejestracji/");
      }
    };
    const std::size_t before = boxes_.boxes().size();
    boxes_.QueueAnswer(vexo::message_box::kIdYes);
    if (c.ask == Ask::kDelete) {
      frame_->SelectRow(1);
      Key(Qt::Key_Delete);
    } else {
      frame_->ButtonClearClick(nullptr);
    }
    boxes_.while_open = nullptr;
    EXPECT_TRUE(pulled);
    EXPECT_EQ(boxes_.boxes().size(), before + 1) << "only the question";
    if (c.mounted_again) {
      EXPECT_TRUE(fs::exists(moved_data / "0001 16-12-2026.osc"));
      EXPECT_TRUE(fs::exists(moved_data / "0002 16-12-2026.osc"));
      EXPECT_TRUE(fs::exists(moved_data / "INFO.LOG"));
      std::ifstream log(moved_data / "INFO.LOG");
      const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("0001"), std::string::npos);
      EXPECT_EQ(frame_->GetGridRows().size(), 3u);
      fs::remove_all(again);
    } else {
      EXPECT_FALSE(frame_->IsPresent());
      EXPECT_TRUE(frame_->GetGridRows().empty());
    }
    frame_.reset();
    volumes_.volumes = {system_};
  }
}

TEST_F(RecorderTabTest, ImpossibleDatesAreShownAndDamagedRecordingsListed) {
  RecordingFile("0001 16-12-2026.osc", 1500);
  testing_support::WriteBytes(recorder_.DataFolder() / "0002 16-12-2026.osc", RecorderBytes(2, 7));
  Log({Line("31-02-2026 10:00:00", "0001 16-12-2026.osc", 2, 1), "#garbage;;;", Line("xx", "0002 a.osc", 2, 1)});
  Connect();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "Invalid argument to date encode");
  ASSERT_EQ(frame_->GetGridRows().size(), 2u);
  // The damaged file is listed and refused when opened; the tab goes on.
  frame_->SelectRow(2);
  frame_->ButtonOtworzClick(nullptr);
  EXPECT_EQ(frame_->GetOpenedRow(), -1);
  frame_->SelectRow(1);
  frame_->ButtonOtworzClick(nullptr);
  EXPECT_EQ(frame_->GetOpenedRow(), 1);
}

TEST_F(RecorderTabTest, ChosenFolderShowsItsRecordingsWithoutTheMailbox) {
  const fs::path folder = temp_.path() / "copy";
  fs::create_directories(folder);
  RecordingFile("0001 16-12-2026.osc", 1500);
  fs::copy_file(recorder_.DataFolder() / "0001 16-12-2026.osc", folder / "0001 16-12-2026.osc");
  Make();
  frame_->Activate();
  frame_->SetFolderPicker([&folder] { return folder.string(); });
  frame_->ButtonFolder->click();
  EXPECT_TRUE(frame_->IsFolderMode());
  Tick();
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_FALSE(frame_->ButtonAktualizacja->GetEnabled());
  ASSERT_EQ(frame_->GetGridRows().size(), 1u);
  EXPECT_TRUE(recorder_.requests().empty()) << "no recorder drive was recognised";
  EXPECT_FALSE(frame_->StartFirmwareUpdate(boost::shared_ptr<TSerializacjaDanych>(new TSerializacjaDanych)));

  // Cancel goes back to the automatic search.
  frame_->SetFolderPicker([] { return std::string(); });
  frame_->ButtonFolder->click();
  EXPECT_FALSE(frame_->IsFolderMode());
  EXPECT_TRUE(frame_->ButtonAuto->GetDown());
  EXPECT_FALSE(frame_->ButtonFolder->GetDown());
}

TEST_F(RecorderTabTest, FirmwareHandOverWritesTheImageThenStartsTheUpdate) {
  Connect();
  ASSERT_TRUE(frame_->IsPresent());
  recorder_.ClearLog();
  boost::shared_ptr<TSerializacjaDanych> image(new TSerializacjaDanych);
  RecorderBytes bytes(70000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
  image->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(frame_->StartFirmwareUpdate(image));
  EXPECT_EQ(testing_support::ReadBytes(recorder_.SettingsFolder() / "firmware.img"), bytes);
  ASSERT_FALSE(recorder_.Commands().empty());
  EXPECT_EQ(recorder_.Commands()[0], 70);
  EXPECT_FALSE(frame_->IsPresent());
  EXPECT_TRUE(frame_->IsFirmwareUpdateRunning());
  EXPECT_EQ(frame_->GetFirmwareUpdateProgress(), 1);
  clock_.Advance(5000);
  EXPECT_EQ(frame_->GetFirmwareUpdateProgress(), 50);
  timers_.Advance(5001);
  EXPECT_FALSE(frame_->IsFirmwareUpdateRunning());
  EXPECT_EQ(frame_->GetFirmwareUpdateProgress(), 100);
}

TEST_F(RecorderTabTest, FirmwareHandOverToAPulledDriveSendsNoUpdate) {
  Connect();
  recorder_.ClearLog();
  recorder_.Pull();
  boost::shared_ptr<TSerializacjaDanych> image(new TSerializacjaDanych);
  image->WriteInt(12345);
  EXPECT_FALSE(frame_->StartFirmwareUpdate(image));
  EXPECT_TRUE(recorder_.requests().empty());
  EXPECT_FALSE(frame_->IsFirmwareUpdateRunning());
}

// Any drive can carry the recorder's label, and any of the recorder's files
// and folders on it can be a symbolic link to a file or folder of the
// user's. A link on the drive counts as nothing there: finding the drive,
// listing it, deleting a recording, clearing and handing over a firmware
// image leave every file of the user's as it was, byte for byte, and list
// nothing of theirs.
TEST_F(RecorderTabTest, LinksOnTheDriveNeverLeadOffIt) {
  const struct {
    const char* what;
    // Beneath the drive's root: replaced by a link to the same place in the
    // user's folder, which is laid out as the drive is.
    const char* linked;
    // Whether the drive is still taken for the recorder.
    bool found;
  } cases[] = {
      {"the request file", "Rejestrator/Ustawienia/SYS.IN", false},
      {"the answer file", "Rejestrator/Ustawienia/SYS.OUT", false},
      {"the configuration file", "Rejestrator/Ustawienia/CONFIG.DAT", true},
      {"the firmware image", "Rejestrator/Ustawienia/firmware.img", true},
      {"the event log", "Rejestrator/Dane rejestracji/INFO.LOG", true},
      {"a recording", "Rejestrator/Dane rejestracji/0002 16-12-2026.osc", true},
      {"the recordings folder", "Rejestrator/Dane rejestracji", true},
      {"the settings folder", "Rejestrator/Ustawienia", false},
      {"the recorder's folder", "Rejestrator", false},
  };
  const fs::path drive = recorder_.Root();
  const fs::path home = temp_.path() / "home";
  // The user's raw offset: never taken from a linked configuration file.
  constexpr std::uint32_t kUsersRawOffset = 0x2000;
  RecorderBytes image(3000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A link left by the case before is removed itself, never followed.
    fs::remove_all(drive);
    recorder_.Lay();
    TwoRecordings();
    fs::remove_all(home);
    FakeRecorder user(home, clock_.clock());
    testing_support::WriteBytes(user.SettingsFolder() / "CONFIG.DAT",
                                testing_support::ConfigurationFile(1, kUsersRawOffset));
    testing_support::WriteBytes(user.SettingsFolder() / "firmware.img", RecorderBytes(700, 0x17));
    for (const char* name : {"0001 16-12-2026.osc", "0002 16-12-2026.osc", "0091 16-12-2026.osc"}) {
      testing_support::WriteBytes(user.DataFolder() / name, RecorderBytes(100, static_cast<std::uint8_t>(name[3])));
    }
    {
      std::ofstream log(user.DataFolder() / "INFO.LOG", std::ios::binary);
      for (const char* name : {"0001 16-12-2026.osc", "0091 16-12-2026.osc"}) {
        log << Line("16-12-2026 08:00:00", name, 2, 1) << "\r\n";
      }
    }
    const std::map<std::string, std::string> users = testing_support::DescribeFolder(home);
    fs::remove_all(drive / c.linked);
    fs::create_symlink(home / c.linked, drive / c.linked);

    Connect();
    EXPECT_EQ(frame_->IsPresent(), c.found);
    EXPECT_NE(frame_->GetMailbox().GetRawOffset(), kUsersRawOffset);
    const fs::path on_drive = fs::canonical(drive);
    for (const TZdarzenieRekordu* row : frame_->GetGridRows()) {
      const fs::path listed = fs::weakly_canonical(row->owner->file);
      EXPECT_EQ(listed.string().rfind(on_drive.string() + "/", 0), 0u) << row->owner->file << " is " << listed;
    }
    if (!frame_->GetGridRows().empty()) {
      frame_->SelectRow(1);
      boxes_.QueueAnswer(vexo::message_box::kIdYes);
      Key(Qt::Key_Delete);
    }
    if (frame_->IsPresent()) {
      boxes_.QueueAnswer(vexo::message_box::kIdYes);
      frame_->ButtonClearClick(nullptr);
    }
    boost::shared_ptr<TSerializacjaDanych> stream(new TSerializacjaDanych);
    stream->WriteBuffer(image.data(), static_cast<int>(image.size()));
    EXPECT_EQ(frame_->StartFirmwareUpdate(stream), c.found);
    if (c.found) {
      // The image is handed over all the same, in place of a link.
      const fs::path handed = recorder_.SettingsFolder() / "firmware.img";
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(handed)));
      EXPECT_EQ(testing_support::ReadBytes(handed), image);
    }
    EXPECT_EQ(testing_support::DescribeFolder(home), users);
    frame_.reset();
    volumes_.volumes = {system_};
  }
}

// A deletion first writes the event log anew without the recording's lines,
// and a full drive has no room for that: nothing is deleted, and the
// installer is told the system's reason, as a failed save tells it.
TEST_F(RecorderTabTest, DeleteOnAFullDriveTellsTheSystemsReason) {
  const auto volume = testing_support::MountedVolume::Ext2(2 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const fs::path folder = volume->Root() / "Dane";
  fs::create_directories(folder);
  TwoRecordings();
  for (const char* name : {"0001 16-12-2026.osc", "0002 16-12-2026.osc", "INFO.LOG"}) {
    fs::copy_file(recorder_.DataFolder() / name, folder / name);
  }
  const RecorderBytes log = testing_support::ReadBytes(folder / "INFO.LOG");
  ASSERT_TRUE(volume->FillUp());
  Make();
  frame_->Activate();
  frame_->SetFolderPicker([&folder] { return folder.string(); });
  frame_->ButtonFolder->click();
  Tick();
  ASSERT_TRUE(frame_->IsPresent());
  ASSERT_EQ(frame_->GetGridRows().size(), 3u);

  frame_->SelectRow(1);
  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  Key(Qt::Key_Delete);
  ASSERT_EQ(boxes_.boxes().size(), 2u) << "the question and the failure";
  // The data folder of a chosen folder is its path and a separator; the log
  // is the data folder, a separator and its name.
  EXPECT_EQ(boxes_.last().text, "Cannot create file \"" + folder.string() + "//INFO.LOG\". No space left on device");
  EXPECT_EQ(boxes_.last().flags & vexo::message_box::kIconMask, vexo::message_box::kIconError);
  EXPECT_TRUE(fs::exists(folder / "0001 16-12-2026.osc"));
  EXPECT_EQ(testing_support::ReadBytes(folder / "INFO.LOG"), log);
  EXPECT_EQ(frame_->GetGridRows().size(), 3u);
  frame_.reset();

  // The box as the program shows it, whole at both densities; its text is
  // the system's own, the same in either language.
  const testing_support::ScriptedMessageBoxSink::Box told = boxes_.last();
  for (const char* language : {"English", "Polish"}) {
    keys_.SetFile(LanguageFile((std::string(language) + ".lng").c_str()));
    for (const int ppi : {96, 120}) {
      QMessageBox box;
      box.setText(QString::fromStdString(told.text));
      box.setTextFormat(Qt::PlainText);
      vexo::QtMessageBoxSink::Configure(box, told.flags);
      QFont font = box.font();
      font.setPixelSize(vcl::ScaleForPixelsPerInch(11, ppi));
      box.setFont(font);
      box.show();
      testing_support::SaveCheckedPicture(
          &box, testing_support::OutputDir() /
                    ("recorder_delete_on_a_full_drive_" + std::string(language) + "_" + std::to_string(ppi) + ".png"));
    }
  }
}

// What the grid's rows area has painted, added up from its paint events.
class PaintedRegion final : public QObject {
 public:
  explicit PaintedRegion(QWidget* area) : area_(area) { area_->installEventFilter(this); }
  ~PaintedRegion() override { area_->removeEventFilter(this); }
  PaintedRegion(const PaintedRegion&) = delete;
  PaintedRegion& operator=(const PaintedRegion&) = delete;

  // What was painted since the last call, once the pending paints ran.
  QRegion Take() {
    QApplication::processEvents();
    return std::exchange(region_, QRegion());
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region_ += static_cast<QPaintEvent*>(event)->region();
    return false;
  }

 private:
  QWidget* area_;
  QRegion region_;
};

// The selected row is grey and the opened one green: every change of
// either paints the rows it changes at once, not at the next click.
TEST_F(RecorderTabTest, RowColoursAreRepaintedOnEveryChange) {
  TwoRecordings();
  Connect();
  frame_->resize(780, 520);
  ASSERT_EQ(frame_->GetGridRows().size(), 3u);
  PaintedRegion painted(frame_->StringGrid->viewport());
  const auto row_area = [this](int row) {
    QRegion area;
    for (int col = 0; col < frame_->StringGrid->GetColCount(); ++col) area += frame_->StringGrid->CellRect(col, row);
    return area;
  };
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<int> rows;  // the rows whose colour changes
  } steps[] = {
      {"a row selected", [this] { frame_->SelectRow(3); }, {3}},
      {"its recording opened", [this] { frame_->ButtonOtworzClick(nullptr); }, {3}},
      {"the recording closed", [this] { frame_->ButtonZamknijClick(nullptr); }, {3}},
      {"another row opened",
       [this] {
         frame_->SelectRow(1);
         frame_->ButtonOtworzClick(nullptr);
       },
       {1, 3}},
      {"a recording that cannot be opened",
       [this] {
         testing_support::WriteBytes(recorder_.DataFolder() / "0002 16-12-2026.osc", RecorderBytes(3, 0));
         frame_->SelectRow(3);
         frame_->ButtonOtworzClick(nullptr);
       },
       {1, 3}},
      {"the header selected", [this] { frame_->SelectRow(0); }, {3}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    painted.Take();
    step.change();
    const QRegion region = painted.Take();
    for (const int row : step.rows) EXPECT_TRUE((row_area(row) - region).isEmpty()) << "row " << row;
  }
  EXPECT_EQ(frame_->GetOpenedRow(), -1);
}

TEST_F(RecorderTabTest, SplitterPositionFromTheSettings) {
  Make();
  frame_->resize(780, 520);
  QApplication::processEvents();
  EXPECT_GE(frame_->PanelRejestrator->GetHeight(), TFrameRejestrator::kPanelMinHeight);
}

// The tab with recordings and in each of its error states, in both
// languages at 96 and 120 pixels per inch: nothing in it cut or overlapping
// (the pictures are kept for a look).
TEST_F(RecorderTabTest, NothingCutOrOverlappingInEveryState) {
  for (const char* language : {"English", "Polish"}) {
    keys_.SetFile(LanguageFile(language == std::string("English") ? "English.lng" : "Polish.lng"));
    for (const int ppi : {96, 120}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(ppi));
      const std::string suffix = std::string(language) + "_";
      const auto size = [ppi](int design) { return vcl::ScaleForPixelsPerInch(design, ppi); };

      recorder_.Lay();
      recorder_.SetFirmware(42, 18);
      TwoRecordings();
      Connect(ppi);
      frame_->resize(size(780), size(520));
      frame_->SelectRow(2);
      Picture(suffix + "recordings", ppi);

      recorder_.Pull();
      volumes_.volumes = {system_};
      Tick();
      frame_->LabelStatus->SetVisible(true);
      Picture(suffix + "no_recorder", ppi);
      frame_.reset();

      // A recorder that never answers, with a damaged log.
      recorder_.Lay();
      RecordingFile("0003 16-12-2026.osc", 1000);
      Log({Line("31-02-2026 10:00:00", "0003 16-12-2026.osc", 2, 1), "#;;;;"});
      for (const std::uint8_t command : {1, 2, 63}) recorder_.SetAnswer(command, FakeRecorder::Answer::kSilent);
      Connect(ppi);
      frame_->resize(size(780), size(520));
      Picture(suffix + "no_answer_bad_dates", ppi);
      frame_.reset();
      recorder_.Pull();
    }
  }
}

// The recorder firmware update window over the tab: the recorder images of
// the packages in the firmware folder, the hand-over and the time it takes.
class RecorderFirmwareWindowTest : public RecorderTabTest {
 protected:
  RecorderFirmwareWindowTest() {
    TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
    fs::create_directories(firmware_);
  }
  ~RecorderFirmwareWindowTest() override {
    window_.reset();
    TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  }
  static RecorderBytes Entry(int packed, int third) {
    RecorderBytes bytes(31, 0);
    const std::string header = "QZRejestratorFirmwareObraz";
    bytes[0] = static_cast<std::uint8_t>(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) bytes[1 + i] = static_cast<std::uint8_t>(header[i]);
    for (const int value : {0, packed, third, 5, 11, 2026 >> 8, 2026 & 0xFF, 8, 15, 0}) {
      bytes.push_back(static_cast<std::uint8_t>(value));
    }
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<std::uint8_t>(i + packed));
    return bytes;
  }
  TFormAktualizacjaRejestratora& Open(const std::string& language = "English.lng", int ppi = 96) {
    window_ = std::make_unique<TFormAktualizacjaRejestratora>(nullptr, *frame_, firmware_.string() + "/");
    window_->LangTranslator.SetLanguageFileName(LanguageFile(language.c_str()));
    controller_test::ScaleForScreen(window_.get(), ppi);
    window_->SetVirtualVexo(nullptr);
    return *window_;
  }
  TGuiAktualizacjaRejestratora& Gui() { return window_->GetGui(); }
  // The window made with the program, then the recorder found.
  void OpenAndConnect(const std::string& language = "English.lng", int ppi = 96) {
    volumes_.volumes = {system_, recorder_.Volume()};
    Make(ppi);
    Open(language, ppi);
    frame_->Activate();
    timers_.Advance(11000);
  }

  fs::path firmware_ = temp_.path() / "Firmware";
  std::unique_ptr<TFormAktualizacjaRejestratora> window_;
};

TEST_F(RecorderFirmwareWindowTest, ListBuiltWhenTheRecorderIsFoundAndKeptWhenLost) {
  ASSERT_TRUE(testing_support::WritePackage((firmware_ / "rec.fpg").string(),
                                            {{"a", Entry(42, 18)}, {"b", Entry(43, 2)}, {"c", Entry(42, 18)}}));
  Make();
  Open();
  EXPECT_FALSE(window_->ButtonAktualizuj->GetEnabled());
  EXPECT_TRUE(Gui().GetPackageText(2, 1).isEmpty());
  volumes_.volumes = {system_, recorder_.Volume()};
  frame_->Activate();
  timers_.Advance(11000);
  ASSERT_TRUE(frame_->IsPresent());
  EXPECT_EQ(Gui().GetInfoText(0, 1).toStdString(), "Data recorder");
  EXPECT_EQ(Gui().GetInfoText(2, 1).toStdString(), "42.18");
  EXPECT_EQ(window_->DrawGrid2->GetRowCount(), 3);
  EXPECT_EQ(Gui().GetPackageText(2, 1).toStdString(), "4.3.2");
  EXPECT_EQ(Gui().GetPackageText(2, 2).toStdString(), "4.2.18");
  EXPECT_EQ(Gui().GetPackageText(1, 1).toStdString(), "2026-11-05 08:15:00");
  EXPECT_TRUE(window_->ButtonAktualizuj->GetEnabled());

  recorder_.Pull();
  volumes_.volumes = {system_};
  Tick();
  EXPECT_FALSE(window_->ButtonAktualizuj->GetEnabled());
  EXPECT_EQ(Gui().GetPackageText(2, 1).toStdString(), "4.3.2");
}

TEST_F(RecorderFirmwareWindowTest, UpdateHandsTheWholeEntryOverAndFollowsTheTime) {
  const RecorderBytes entry = Entry(43, 2);
  ASSERT_TRUE(testing_support::WritePackage((firmware_ / "rec.fpg").string(), {{"a", entry}}));
  OpenAndConnect();
  window_->show();
  recorder_.ClearLog();
  window_->DrawGrid2->SetRow(1);
  boxes_.QueueAnswer(vexo::message_box::kIdNo);
  window_->ButtonAktualizuj->Click();
  EXPECT_EQ(boxes_.last().text, "Update the recorder to firmware version 4.3.2?");
  EXPECT_TRUE(recorder_.requests().empty());

  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  window_->ButtonAktualizuj->Click();
  EXPECT_EQ(testing_support::ReadBytes(recorder_.SettingsFolder() / "firmware.img"), entry);
  ASSERT_FALSE(recorder_.Commands().empty());
  EXPECT_EQ(recorder_.Commands()[0], 70);
  EXPECT_FALSE(window_->ButtonAktualizuj->GetEnabled());
  EXPECT_FALSE(window_->ButtonWczytajAkt->GetEnabled());
  EXPECT_TRUE(Gui().IsStepTimerOn());
  timers_.Advance(5000);
  EXPECT_NEAR(window_->CGauge1->GetProgress(), 50, 1);
  const std::size_t before = boxes_.boxes().size();
  timers_.Advance(5100);
  EXPECT_FALSE(Gui().IsStepTimerOn());
  EXPECT_EQ(window_->CGauge1->GetProgress(), 100);
  ASSERT_EQ(boxes_.boxes().size(), before + 1);
  EXPECT_EQ(boxes_.last().text, "The recorder update time has elapsed. The update is finished.");
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
}

TEST_F(RecorderFirmwareWindowTest, ClosedWindowEndsTheUpdateQuietly) {
  ASSERT_TRUE(testing_support::WritePackage((firmware_ / "rec.fpg").string(), {{"a", Entry(43, 2)}}));
  OpenAndConnect();
  window_->show();
  window_->DrawGrid2->SetRow(1);
  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  window_->ButtonAktualizuj->Click();
  window_->Close();
  const std::size_t before = boxes_.boxes().size();
  timers_.Advance(10100);
  EXPECT_EQ(boxes_.boxes().size(), before);
  EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
  EXPECT_TRUE(window_->DrawGrid2->GetEnabled());
}

TEST_F(RecorderFirmwareWindowTest, ImageThatCannotBeWrittenStartsNoUpdate) {
  ASSERT_TRUE(testing_support::WritePackage((firmware_ / "rec.fpg").string(), {{"a", Entry(43, 2)}}));
  OpenAndConnect();
  recorder_.ClearLog();
  recorder_.Pull();
  window_->DrawGrid2->SetRow(1);
  boxes_.QueueAnswer(vexo::message_box::kIdYes);
  window_->ButtonAktualizuj->Click();
  EXPECT_EQ(boxes_.last().text,
            "The update failed or was not carried out.\nCheck the connection with the device and try again.");
  EXPECT_TRUE(recorder_.requests().empty());
  EXPECT_FALSE(Gui().IsStepTimerOn());
  EXPECT_TRUE(window_->ButtonWczytajAkt->GetEnabled());
}

TEST_F(RecorderFirmwareWindowTest, EveryTextWholeInBothLanguagesAndScreens) {
  ASSERT_TRUE(
      testing_support::WritePackage((firmware_ / "rec.fpg").string(), {{"a", Entry(42, 18)}, {"b", Entry(43, 2)}}));
  for (const char* language : {"English.lng", "Polish.lng"}) {
    keys_.SetFile(LanguageFile(language));
    for (const int ppi : {96, 120}) {
      recorder_.Lay();
      OpenAndConnect(language, ppi);
      window_->DrawGrid2->SetRow(1);
      window_->show();
      QApplication::processEvents();
      const fs::path file =
          testing_support::OutputDir() /
          ("recorder_firmware_window_" + std::string(language).substr(0, std::string(language).find('.')) + "_" +
           std::to_string(ppi) + ".png");
      EXPECT_THAT(layout_test::FitProblems(window_.get()), ::testing::IsEmpty()) << file.filename();
      EXPECT_TRUE(window_->grab().save(QString::fromStdString(file.string())));
      window_.reset();
      frame_.reset();
    }
  }
}

}  // namespace
}  // namespace recorder_tab_test
