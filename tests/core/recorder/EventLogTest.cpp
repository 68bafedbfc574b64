// The recorder's recordings and event log: splitting and taking lines
// apart, tying events to recordings, their descriptions and order, the grid
// rows, and removing a recording's lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <utime.h>
#include <ctime>

#include "core/foundation/DateTime.h"
#include "core/recorder/EventLog.h"
#include "support/FakeRecorder.h"
#include "support/FolderWatch.h"
#include "support/ManualClock.h"
#include "support/MountedVolume.h"
#include "support/ScopedKeyTranslator.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;
namespace recorder = vexo::recorder;
using testing_support::FakeRecorder;

TEST(RecorderSplitText, FieldsAtEveryDelimiter) {
  const struct {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {
      {"a;;b", {"a", "", "b"}}, {"a;b;", {"a", "b"}}, {";a", {"", "a"}}, {"", {}}, {"abc", {"abc"}}, {";", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(recorder::SplitText(c.text, ';'), c.fields) << c.text;
}

TEST(RecorderNames, PartAfterLastSeparatorUpToFirstBlank) {
  EXPECT_EQ(recorder::NameOfPath("E:/REJ/DANE REJ/0001 16-12-2026.OSC"), "0001");
  EXPECT_EQ(recorder::NameOfPath("E:/REJ/0001.OSC"), "");
  EXPECT_EQ(recorder::NameOfPath("A 1.OSC"), "A");
}

TEST(RecorderLogLines, WhatIsSkippedAndWhatIsRead) {
  const std::string path = ";E:/Rejestrator/Dane rejestracji/0001 x.osc;";
  const auto good = recorder::ParseEventLogLine("#16-12-2026 10:20:30" + path + "2;150;Start");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->time, vexo::EncodeDateTime(2026, 12, 16, 10, 20, 30, 0));
  EXPECT_EQ(good->path, "E:/REJESTRATOR/DANE REJESTRACJI/0001 X.OSC");
  EXPECT_EQ(good->name, "0001");
  EXPECT_EQ(good->type, 2);
  EXPECT_EQ(good->parameter, 150);
  EXPECT_TRUE(good->date_error.empty());
  // Blanks around the date and the separators are not looked at.
  EXPECT_TRUE(recorder::ParseEventLogLine("#  16/12/2026T10.20.30  " + path + "2;150;Start"));

  const char* skipped[] = {
      "16-12-2026 10:20:30;E:/a/0001 x.osc;2;150;Start",   // no "#"
      "#16-12-2026 10:20:30;E:/a/0001 x.osc;2;150",        // four fields
      "#16-12-2026 10:20:30;E:/a/0001 x.osc;2;150;   ",    // blank fifth field
      "#16-12-2026 10:20:30; ;2;150;Start",                // blank path
      "#1x-12-2026 10:20:30;E:/a/0001 x.osc;2;150;Start",  // date not a number
      "#16-12-2026;E:/a/0001 x.osc;2;150;Start",           // date cut short
      "",
      "#",
  };
  for (const char* line : skipped) EXPECT_FALSE(recorder::ParseEventLogLine(line)) << line;

  // Numbers that make no date: kept with time 0 and the conversion's text.
  const auto impossible = recorder::ParseEventLogLine("#31-13-2026 25:61:61" + path + "4;7;Mark");
  ASSERT_TRUE(impossible);
  EXPECT_EQ(impossible->time, 0);
  EXPECT_EQ(impossible->date_error, "Invalid argument to date encode");
  EXPECT_EQ(impossible->type, 4);

  // A type or parameter that is not a number reads 0; a good type stays.
  const auto bad_parameter = recorder::ParseEventLogLine("#16-12-2026 10:20:30" + path + "3;x;Text");
  ASSERT_TRUE(bad_parameter);
  EXPECT_EQ(bad_parameter->type, 3);
  EXPECT_EQ(bad_parameter->parameter, 0);
  const auto bad_type = recorder::ParseEventLogLine("#16-12-2026 10:20:30" + path + "9999;-5;Text");
  ASSERT_TRUE(bad_type);
  EXPECT_EQ(bad_type->type, 0);
  EXPECT_EQ(bad_type->parameter, -5);
}

TEST(RecorderLogLines, LineEndsOfEveryKind) {
  EXPECT_EQ(recorder::SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(recorder::SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
}

class RecordingsTest : public ::testing::Test {
 protected:
  RecordingsTest() : drive_(temp_.path() / "drive", clock_.clock()) {}

  void Recording(const std::string& file) { std::ofstream(drive_.DataFolder() / file) << "x"; }
  // The file's modification time, in local time.
  static void Stamp(const fs::path& file, int day, int hour) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
  }
  void Log(const std::vector<std::string>& lines) {
    std::ofstream out(drive_.DataFolder() / "INFO.LOG", std::ios::binary);
    for (const auto& line : lines) out << line << "\r\n";
  }
  // A log line about a file of the recorder's data folder, as the recorder
  // writes it (its own drive letter, upper and lower case as it likes).
  static std::string Line(const std::string& stamp, const std::string& file, int type, int parameter) {
    return "#" + stamp + ";E:/Rejestrator/Dane rejestracji/" + file + ";" + std::to_string(type) + ";" +
           std::to_string(parameter) + ";text";
  }
  recorder::RecordingsSource Source() {
    recorder::RecordingsSource source;
    source.root = drive_.Root();
    source.data_folder = "/Rejestrator/Dane rejestracji/";
    source.show_exception = [this](const std::string& message) { exceptions_.push_back(message); };
    return source;
  }

  testing_support::TempDir temp_;
  testing_support::ScopedManualClock clock_;
  FakeRecorder drive_;
  testing_support::ScopedKeyTranslator keys_{{"563_START", "Start"},
                                             {"563_STOP", "Stop"},
                                             {"563_2", "Ignition"},
                                             {"563_3", "Petrol"},
                                             {"563_4", "Mark at %s"}};
  std::vector<std::string> exceptions_;
};

TEST_F(RecordingsTest, EventsTiedToRecordingsOrderedOldestFirst) {
  Recording("0001 A.OSC");
  Recording("0002 B.osc");
  Recording("0003 C.OSC");
  Recording("notes.txt");
  Stamp(drive_.DataFolder() / "0003 C.OSC", 17, 12);
  Log({
      Line("16-12-2026 10:00:00", "0001 A.OSC", 2, 5), "# not an event",
      Line("16-12-2026 10:05:00", "0001 A.OSC", 4, 120), Line("16-12-2026 10:06:00", "0001 A.OSC", 4, 240),
      Line("16-12-2026 10:10:00", "0001 A.OSC", 3, 77), Line("16-12-2026 09:00:00", "0002 b.osc", 4, 10),
      Line("16-12-2026 09:30:00", "0009 GONE.OSC", 2, 1),  // no such file
  });
  const recorder::Recordings recordings = recorder::ReadRecordingList(Source());
  ASSERT_EQ(recordings.size(), 3u);
  // 0002 starts at 09:00, 0001 at 10:00; 0003 has only the file's date
  // (the 17th, later than both).
  EXPECT_EQ(recordings[0]->name, "0002");
  EXPECT_EQ(recordings[1]->name, "0001");
  EXPECT_EQ(recordings[2]->name, "0003");

  const TRekordRejestratora& first = *recordings[1];
  ASSERT_EQ(first.events.size(), 4u);
  EXPECT_EQ(first.events[0].description, "Start: Ignition");
  EXPECT_TRUE(first.events[0].first_row);
  EXPECT_EQ(first.events[1].description, "Mark at 120");
  EXPECT_EQ(first.events[2].description, "Mark at 240");
  EXPECT_EQ(first.events[3].description, "Stop: Petrol");
  EXPECT_EQ(first.events[1].line, 2u);
  EXPECT_EQ(first.last_parameter_text, "77");
  EXPECT_EQ(first.events[0].time_text, "2026-12-16 10:00:00");

  // A start by a marked event reads "Start" alone; one event has no stop.
  const TRekordRejestratora& second = *recordings[0];
  ASSERT_EQ(second.events.size(), 1u);
  EXPECT_EQ(second.events[0].description, "Start");
  EXPECT_EQ(second.last_parameter_text, "10");

  // Not in the log: one row of the file's date.
  const TRekordRejestratora& unlisted = *recordings[2];
  ASSERT_EQ(unlisted.events.size(), 1u);
  EXPECT_EQ(unlisted.events[0].type, 0);
  EXPECT_EQ(unlisted.events[0].description, "Start");
  EXPECT_EQ(unlisted.last_parameter_text, "");
  EXPECT_EQ(unlisted.events[0].time, vexo::EncodeDateTime(2026, 12, 17, 12, 0, 0, 0));
  EXPECT_EQ(unlisted.events[0].time_text, "2026-12-17 12:00:00");

  // Rows: each first event, then the later marked events.
  const auto rows = recorder::GridRows(recordings);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0]->owner->name, "0002");
  EXPECT_EQ(rows[1]->owner->name, "0001");
  EXPECT_EQ(rows[2]->parameter, 120);
  EXPECT_EQ(rows[3]->parameter, 240);
  EXPECT_EQ(rows[4]->owner->name, "0003");
  EXPECT_TRUE(exceptions_.empty());
}

TEST_F(RecordingsTest, ImpossibleDateIsShownAndTheEventKept) {
  Recording("0001 A.OSC");
  Log({Line("31-02-2026 10:00:00", "0001 A.OSC", 2, 5)});
  const recorder::Recordings recordings = recorder::ReadRecordingList(Source());
  ASSERT_EQ(recordings.size(), 1u);
  ASSERT_EQ(exceptions_.size(), 1u);
  EXPECT_EQ(exceptions_[0], "Invalid argument to date encode");
  ASSERT_EQ(recordings[0]->events.size(), 1u);
  EXPECT_EQ(recordings[0]->events[0].time, 0);
  EXPECT_EQ(recordings[0]->events[0].description, "Start: Ignition");
}

TEST_F(RecordingsTest, FileNamesWithoutBlankShareTheEmptyName) {
  Recording("A.OSC");
  Recording("B.OSC");
  Log({Line("16-12-2026 10:00:00", "B.OSC", 2, 5)});
  const recorder::Recordings recordings = recorder::ReadRecordingList(Source());
  ASSERT_EQ(recordings.size(), 2u);
  int with_log_event = 0;
  for (const auto& recording : recordings) {
    EXPECT_EQ(recording->name, "");
    if (recording->events[0].type == 2) ++with_log_event;
  }
  EXPECT_EQ(with_log_event, 1);
}

TEST_F(RecordingsTest, FolderModeLooksForTheFileInTheChosenFolder) {
  const fs::path folder = temp_.path() / "copied";
  fs::create_directories(folder);
  std::ofstream(folder / "0001 A.OSC") << "x";
  {
    std::ofstream out(folder / "INFO.LOG");
    out << Line("16-12-2026 10:00:00", "0001 A.OSC", 2, 5) << "\n";
  }
  recorder::RecordingsSource source;
  source.folder_mode = true;
  source.root = folder.string() + "/";
  const recorder::Recordings recordings = recorder::ReadRecordingList(source);
  ASSERT_EQ(recordings.size(), 1u);
  EXPECT_EQ(recordings[0]->events[0].type, 2);
  EXPECT_EQ(recordings[0]->file, source.root + "0001 A.OSC");
}

TEST_F(RecordingsTest, RemovingLinesTakesEveryLineThatContainsTheName) {
  Log({Line("16-12-2026 10:00:00", "0001 A.OSC", 2, 5), Line("16-12-2026 11:00:00", "0002 B.OSC", 2, 5),
       "#16-12-2026 12:00:00;E:/x/0003 C.OSC;2;5;copied from 0001", "plain line"});
  const std::string log = (drive_.DataFolder() / "INFO.LOG").string();
  const platform::DriveFolder folder(drive_.DataFolder().string());
  ASSERT_TRUE(recorder::RemoveLogLines(folder, "0001"));
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("0002"), std::string::npos);
  EXPECT_EQ(lines[1], "plain line\r");
  // An empty name removes nothing; a missing log is a failure.
  ASSERT_TRUE(recorder::RemoveLogLines(folder, ""));
  EXPECT_FALSE(recorder::RemoveLogLines(platform::DriveFolder(drive_.SettingsFolder().string()), "0001"));
}

TEST(RecorderEventLog, TheRewrittenLogIsOnTheDriveWhenTheRemovalReturns) {
  // The recorder reads its log from the drive itself.
  const auto volume = testing_support::MountedVolume::Ext2(2 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const std::string log = (volume->Root() / "INFO.LOG").string();
  const std::string first = "#16-12-2026 10:00:00;E:/x/0001 A.OSC;2;5;Start\r\n";
  const std::string second = "#16-12-2026 11:00:00;E:/x/0002 B.OSC;2;5;Start\r\n";
  {
    std::ofstream out(log, std::ios::binary);
    out << first << second;
  }
  ASSERT_TRUE(recorder::RemoveLogLines(platform::DriveFolder(volume->Root().string()), "0001"));
  const std::vector<std::uint8_t> on_drive = volume->ReadFromDrive("INFO.LOG");
  EXPECT_EQ(std::string(on_drive.begin(), on_drive.end()), second);
}

// A log longer than the recorder's own ever get (here a damaged stretch of
// 17 MiB, read back as one line of zero bytes, its CR the last byte of a
// block and its LF the first of the next) still lists every recording with
// its events, and a recording's lines still go: the log is read as a
// stream, and what is no event line is copied as it was.
TEST_F(RecordingsTest, ALogOfAnyLengthListsItsRecordingsAndLosesItsLines) {
  Recording("0001 A.OSC");
  Recording("0002 B.OSC");
  const fs::path log = drive_.DataFolder() / "INFO.LOG";
  const std::size_t damaged = 17 * 1024 * 1024 - 1;
  const std::string first = Line("16-12-2026 10:00:00", "0001 A.OSC", 2, 5) + "\r\n";
  const std::string mark = Line("16-12-2026 10:05:00", "0001 A.OSC", 4, 120) + "\r\n";
  const std::string second = Line("16-12-2026 09:00:00", "0002 B.OSC", 2, 5) + "\r\n";
  {
    std::ofstream out(log, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(damaged));  // a hole: zero bytes that take no room
    out << "\r\n" << first << second << mark;
  }
  const recorder::Recordings recordings = recorder::ReadRecordingList(Source());
  ASSERT_EQ(recordings.size(), 2u);
  EXPECT_EQ(recordings[0]->name, "0002");
  EXPECT_EQ(recordings[0]->events.size(), 1u);
  EXPECT_EQ(recordings[1]->name, "0001");
  ASSERT_EQ(recordings[1]->events.size(), 2u);
  EXPECT_EQ(recordings[1]->events[1].parameter, 120);
  EXPECT_EQ(recordings[1]->events[1].line, 3u);

  ASSERT_TRUE(recorder::RemoveLogLines(platform::DriveFolder(drive_.DataFolder().string()), "0001"));
  ASSERT_EQ(fs::file_size(log), damaged + 2 + second.size());
  std::string kept(fs::file_size(log), 'x');
  std::ifstream(log, std::ios::binary).read(kept.data(), static_cast<std::streamsize>(kept.size()));
  EXPECT_EQ(kept.compare(0, damaged, std::string(damaged, '\0')), 0);
  EXPECT_EQ(kept.substr(damaged), "\r\n" + second);
}

// However many lines the log has, each folder on the way to the files its
// paths name is read once for the whole log, in whatever letter case the
// paths write the folders' names; the recordings' folder, read for its
// recordings, is not read again for the lines.
TEST_F(RecordingsTest, EachFolderIsReadOnceForTheWholeLog) {
  std::vector<std::string> lines;
  for (const char* file : {"0001 A.osc", "0002 B.OSC", "0003 c.osc"}) {
    Recording(file);
    for (int hour = 10; hour < 14; ++hour) {
      lines.push_back(Line("16-12-2026 " + std::to_string(hour) + ":00:00", file, hour == 10 ? 2 : 4, hour));
    }
  }
  Log(lines);
  const struct {
    const char* what;
    fs::path folder;
  } folders[] = {
      {"the drive", drive_.Root()},
      {"the recorder's folder", drive_.DataFolder().parent_path()},
      {"the recordings' folder", drive_.DataFolder()},
  };
  std::vector<std::unique_ptr<testing_support::FolderWatch>> watches;
  for (const auto& f : folders) {
    watches.push_back(std::make_unique<testing_support::FolderWatch>(f.folder));
    if (!watches.back()->why_not.empty()) GTEST_SKIP() << watches.back()->why_not;
  }
  const recorder::Recordings recordings = recorder::ReadRecordingList(Source());
  for (std::size_t i = 0; i < watches.size(); ++i) EXPECT_EQ(watches[i]->TimesFolderOpened(), 1) << folders[i].what;
  ASSERT_EQ(recordings.size(), 3u);
  for (const auto& recording : recordings) EXPECT_EQ(recording->events.size(), 4u) << recording->name;
}

TEST_F(RecordingsTest, FolderThatWentAwayThrows) {
  drive_.Pull();
  EXPECT_THROW(recorder::ReadRecordingList(Source()), std::runtime_error);
}

}  // namespace
