// Settings files and a connected controller (emulated): the factory reset
// before the file's values, the settings block afterwards, the controller
// type check with its once-only permission, and files that must change
// nothing at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/settings/SettingsRig.h"
#include "emulator/Fault.h"
#include "support/TestPaths.h"

namespace settings_test {
namespace {

using kontroler2_test::EventCounter;

constexpr std::uint8_t kCmdFactorySettings = 0x26;
constexpr std::uint8_t kCmdSettingsBlock = 0x1A;

// The body's 10-byte gas-level record (the body starts at kBodyOffset with
// record 1, parameter 101).
constexpr std::size_t kGasLevelOffset = 256;

class SettingsEmulatorTest : public EmulatedControllerTest {
 protected:
  // A file written for controller model `model` with board `board`.
  static Bytes FileFor(std::uint8_t model, std::uint8_t board) {
    Bytes file = SavedOfflineFile();
    file[kModelByteOffset] = model;
    file[kBoardByteOffset] = board;
    return file;
  }
  std::size_t Requests() { return controller_.GetRequests().size(); }
};

TEST_F(SettingsEmulatorTest, LoadResetsTheControllerThenSendsTheFile) {
  Bytes file = SavedOfflineFile();
  file[kBodyOffset + 8] = 2;  // 101, cylinders per coil: code 2
  EventCounter written(logic().EventSettingsWritten);
  Identity identity{};
  ASSERT_EQ(Load(file, identity), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(controller_.CountRequests(kCmdFactorySettings), 1u);
  EXPECT_TRUE(logic().IsSettingsSendPending());
  EXPECT_EQ(written.count, 0);  // only once the controller has the settings

  Settle();
  EXPECT_EQ(controller_.CountRequests(kCmdSettingsBlock), 1u);
  EXPECT_FALSE(logic().IsSettingsSendPending());
  EXPECT_EQ(written.count, 1);
  // The factory reset came first.
  const std::vector<emulator::protocol2::Request> requests = controller_.GetRequests();
  std::size_t reset = requests.size();
  std::size_t block = requests.size();
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (requests[i].command == kCmdFactorySettings && reset == requests.size()) reset = i;
    if (requests[i].command == kCmdSettingsBlock) block = i;
  }
  EXPECT_LT(reset, block);
  EXPECT_EQ(controller_.GetImageByte(emulator::vexo2::kSettingsOffset), 2);
}

TEST_F(SettingsEmulatorTest, UnacknowledgedSettingsLeaveTheSendPending) {
  EventCounter written(logic().EventSettingsWritten);
  controller_.SetFault(emulator::Fault::Silence().ForCommand(kCmdSettingsBlock));
  Identity identity{};
  ASSERT_EQ(Load(SavedOfflineFile(), identity), TKontrolerVexo_v2::kSettingsLoaded);
  Settle(20000);
  EXPECT_GE(controller_.CountRequests(kCmdSettingsBlock), 1u);
  EXPECT_TRUE(logic().IsSettingsSendPending());
  EXPECT_EQ(written.count, 0);
}

// What the firmware update does around an upload: the settings go to the
// backup file, and after the update the backup is loaded back into the
// controller, whatever type it now reports, until the controller has them.
TEST_F(SettingsEmulatorTest, BackupFileRestoresTheSettings) {
  testing_support::TempDir folder;
  const std::string backup = folder.File(vexo::settings::kBackupFileName);
  EXPECT_EQ(std::string(vexo::settings::kBackupFileName), "settingsBackup.ust");
  // The installer's setting (101, cylinders per coil: code 2), read from the
  // controller by the save.
  controller_.SetImageByte(emulator::vexo2::kSettingsOffset, 0x02);
  ASSERT_NE(controller_.GetFactorySettings()[0], 0x02);
  {
    TSerializacjaDanych stream;
    ASSERT_TRUE(model_->SaveSettings(stream));
    ASSERT_TRUE(stream.SaveToFile(backup));
  }
  controller_.SetImageByte(emulator::vexo2::kSettingsOffset, 0x01);  // the update changed it

  TSerializacjaDanych stream;
  ASSERT_TRUE(stream.LoadFromFile(backup));
  EventCounter written(logic().EventSettingsWritten);
  logic().AllowTypeMismatchOnce();
  EXPECT_TRUE(model_->LoadSettings(stream));
  Settle();
  EXPECT_EQ(written.count, 1);
  EXPECT_EQ(controller_.GetImageByte(emulator::vexo2::kSettingsOffset), 0x02);
}

TEST_F(SettingsEmulatorTest, TypeCheck) {
  const struct {
    const char* name;
    std::uint8_t model;
    std::uint8_t board;
    int result;
  } kCases[] = {
      {"same type (725 plus)", 3, 0, 0},
      {"725 plus early into 725 plus", 1, 10, 0},
      {"VEXO-614", 2, 0, 3},
      {"VEXO-9", 5, 0, 3},
  };
  for (const auto& c : kCases) {
    const std::size_t before = Requests();
    Identity identity{};
    EXPECT_EQ(Load(FileFor(c.model, c.board), identity), c.result) << c.name;
    EXPECT_EQ(identity[vexo::settings::kIdModel], c.model) << c.name;
    if (c.result != 0) {
      EXPECT_EQ(Requests(), before) << c.name;
    }
    Settle();
  }
}

TEST_F(SettingsEmulatorTest, TypeMismatchIsAcceptedOnceWhenAllowed) {
  const Bytes file = FileFor(2, 0);  // VEXO-614
  Identity identity{};
  ASSERT_EQ(Load(file, identity), TKontrolerVexo_v2::kSettingsOtherType);
  EXPECT_EQ(controller_.CountRequests(kCmdFactorySettings), 0u);

  logic().AllowTypeMismatchOnce();
  EXPECT_EQ(Load(file, identity), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_FALSE(logic().IsTypeMismatchAllowed());
  Settle();
  EXPECT_EQ(controller_.CountRequests(kCmdSettingsBlock), 1u);

  EXPECT_EQ(Load(file, identity), TKontrolerVexo_v2::kSettingsOtherType);
}

Bytes OlderFile() {
  Bytes older(700, 0);
  const std::string header("\x09VexoUstV2", 10);
  std::copy(header.begin(), header.end(), older.begin());
  older[11] = 2;
  return older;
}

TEST_F(SettingsEmulatorTest, OlderFormatOnlyForControllersWithExtendedFeatures) {
  const Bytes older = OlderFile();
  EventCounter written(logic().EventSettingsWritten);
  Identity identity{};
  // A permission is not needed here, and stays for the next load.
  logic().AllowTypeMismatchOnce();
  EXPECT_EQ(Load(older, identity), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_TRUE(logic().IsTypeMismatchAllowed());
  EXPECT_EQ(written.count, 1);  // at once, before the block has gone out
  EXPECT_EQ(controller_.CountRequests(kCmdFactorySettings), 1u);
  Settle();
  EXPECT_EQ(controller_.CountRequests(kCmdSettingsBlock), 1u);
}

TEST_F(SettingsEmulatorTest, OlderFormatIntoAControllerWithoutExtendedFeatures) {
  emulator::Bytes image = controller_.GetImage();
  image[emulator::vexo2::kFirmwareModelOffset] = 2;  // VEXO-614
  image[emulator::vexo2::kBootloaderBlockOffset + kBootloaderModelInBlock] = 2;
  controller_.SetImage(image);
  ASSERT_TRUE(model_->ReadMemoryImage());
  model_->Process();
  controller_.ClearRequests();
  ASSERT_FALSE(logic().IsTypeWithExtendedFeatures());

  Identity identity{};
  EXPECT_EQ(Load(OlderFile(), identity), TKontrolerVexo_v2::kSettingsOtherType);
  EXPECT_EQ(identity[vexo::settings::kIdModel], 1);
  EXPECT_EQ(identity[vexo::settings::kIdType], 0);
  EXPECT_EQ(identity[vexo::settings::kIdBoard], 11);
  EXPECT_EQ(Requests(), 0u);

  logic().AllowTypeMismatchOnce();
  EXPECT_EQ(Load(OlderFile(), identity), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_FALSE(logic().IsTypeMismatchAllowed());
  EXPECT_EQ(controller_.CountRequests(kCmdFactorySettings), 1u);
}

// Every way a file can be cut short or lie about its records: refused as
// not a settings file before anything reaches the controller or the model.
TEST_F(SettingsEmulatorTest, DamagedFilesChangeNothing) {
  const Bytes good = SavedOfflineFile();
  std::vector<std::pair<std::string, Bytes>> files;
  for (std::size_t cut : {std::size_t{63}, std::size_t{64}, std::size_t{100}, kBodyOffset, kBodyOffset + 5,
                          kGasLevelOffset + 3, good.size() / 2, good.size() - 9, good.size() - 1}) {
    files.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut));
  }
  auto patched = [&good](std::size_t offset, std::vector<std::uint8_t> bytes) {
    Bytes file = good;
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    return file;
  };
  files.emplace_back("negative bit count in the body", patched(kBodyOffset, {0xFF, 0xFF, 0xFF, 0xFF}));
  files.emplace_back("negative byte count in the body", patched(kBodyOffset + 4, {0xF7, 0xFF, 0xFF, 0xFF}));
  files.emplace_back("byte count beyond the file", patched(kBodyOffset + 4, {0x00, 0x00, 0x01, 0x00}));
  files.emplace_back("huge counts", patched(kBodyOffset, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}));
  files.emplace_back("negative count in the identity", patched(64, {0x00, 0x00, 0x00, 0x80}));
  files.emplace_back("last record longer than the file", patched(good.size() - 5, {0x02, 0x00, 0x00, 0x00}));
  files.emplace_back("older format cut short", [] {
    Bytes older(699, 0);
    const std::string header("\x09VexoUstV2", 10);
    std::copy(header.begin(), header.end(), older.begin());
    older[11] = 2;
    return older;
  }());
  files.emplace_back("header longer than its field", Bytes(300, 0xFF));

  const Bytes image = controller_.GetImage();
  const Bytes model = Snapshot(*model_);
  EventCounter written(logic().EventSettingsWritten);
  for (const auto& [name, file] : files) {
    Identity identity{};
    EXPECT_EQ(Load(file, identity), TKontrolerVexo_v2::kSettingsNotAFile) << name;
    EXPECT_EQ(Requests(), 0u) << name;
    EXPECT_TRUE(model_->GetMainQueue()->IsEmpty()) << name;
    EXPECT_EQ(Snapshot(*model_) == model, true) << name;
  }
  EXPECT_EQ(controller_.GetImage(), image);
  EXPECT_EQ(written.count, 0);
  EXPECT_TRUE(model_->IsConnected());
}

TEST_F(SettingsEmulatorTest, SaveWritesNothingWhenTheControllerCannotBeRead) {
  TSerializacjaDanych stream;
  ASSERT_TRUE(logic().SaveSettings(stream));
  EXPECT_GT(stream.GetSize(), 0);

  controller_.SetFault(emulator::Fault::Silence());
  const platform::Tick start = clock_.NowMs();
  TSerializacjaDanych failed;
  EXPECT_FALSE(logic().SaveSettings(failed));
  EXPECT_EQ(failed.GetSize(), 0);
  // The wait ended by the request's own time-outs and attempts.
  EXPECT_LT(platform::ElapsedMs(start, clock_.NowMs()), 60000u);
}

TEST_F(SettingsEmulatorTest, LoadOnASilentLinkEnds) {
  const Bytes file = SavedOfflineFile();
  controller_.SetFault(emulator::Fault::Silence());
  const platform::Tick start = clock_.NowMs();
  Identity identity{};
  Load(file, identity);
  // Each wait ended by the requests' own time-outs and attempts.
  EXPECT_LT(platform::ElapsedMs(start, clock_.NowMs()), 60000u);
}

// ---- a write cut off after the factory reset -----------------------------------

// What the logic tells of a load's link, in order.
class LinkEvents {
 public:
  explicit LinkEvents(TKontrolerVexo_v2& logic) : logic_(logic) {
    logic_.EventConnectionLost.AddEvent(this, &LinkEvents::Lost);
    logic_.EventSettingsWriteCut.AddEvent(this, &LinkEvents::Cut);
  }
  ~LinkEvents() {
    logic_.EventConnectionLost.RemoveEvent(this, &LinkEvents::Lost);
    logic_.EventSettingsWriteCut.RemoveEvent(this, &LinkEvents::Cut);
  }
  LinkEvents(const LinkEvents&) = delete;
  LinkEvents& operator=(const LinkEvents&) = delete;

  std::vector<std::string> seen;

 private:
  void Lost() { seen.push_back("lost"); }
  void Cut() { seen.push_back("cut"); }
  TKontrolerVexo_v2& logic_;
};

struct WriteCutCase {
  const char* name;
  bool older_format;
  bool watched;
  // A watched load refused before the reset (not a settings file) comes
  // first: the watch goes with it.
  bool refused_load_first;
  std::optional<emulator::Fault> fault;
  std::vector<std::string> events;
};

// The link lost after the factory reset: its answer, or the settings block.
const emulator::Fault kResetAnswerLost = emulator::Fault::DropMidFrame().ForCommand(kCmdFactorySettings);
const emulator::Fault kBlockLost = emulator::Fault::Silence().ForCommand(kCmdSettingsBlock);

const WriteCutCase kWriteCutCases[] = {
    {"block_never_arrives", false, true, false, kBlockLost, {"lost", "cut"}},
    {"reset_answer_lost", false, true, false, kResetAnswerLost, {"lost", "cut"}},
    {"older_format_block_never_arrives", true, true, false, kBlockLost, {"lost", "cut"}},
    // A load nobody watches (the update window's restore) tells only the
    // lost link.
    {"not_watched", false, false, false, kBlockLost, {"lost"}},
    {"watch_spent_by_a_refused_load", false, true, true, kBlockLost, {"lost"}},
    {"written_whole", false, true, false, std::nullopt, {}},
    {"older_format_written_whole", true, true, false, std::nullopt, {}},
};

class SettingsWriteCut : public SettingsEmulatorTest, public ::testing::WithParamInterface<WriteCutCase> {};

TEST_P(SettingsWriteCut, IsToldAfterTheLostLinkOnlyForAWatchedLoad) {
  const WriteCutCase& c = GetParam();
  LinkEvents events(logic());
  Identity identity{};
  if (c.refused_load_first) {
    logic().WatchNextSettingsWrite();
    ASSERT_EQ(Load(Bytes(10, 0), identity), TKontrolerVexo_v2::kSettingsNotAFile);
  }
  if (c.fault) controller_.SetFault(*c.fault);
  if (c.watched && !c.refused_load_first) logic().WatchNextSettingsWrite();
  ASSERT_EQ(Load(c.older_format ? OlderFile() : SavedOfflineFile(), identity), TKontrolerVexo_v2::kSettingsLoaded);
  Settle(20000);
  EXPECT_FALSE(logic().IsSettingsWriteOpen());
  EXPECT_EQ(model_->IsConnected(), !c.fault.has_value());
  EXPECT_EQ(events.seen, c.events);
  // Once: what runs on after it tells nothing more.
  for (int tick = 0; tick < 5; ++tick) model_->Process();
  EXPECT_EQ(events.seen, c.events);
}

INSTANTIATE_TEST_SUITE_P(Load, SettingsWriteCut, ::testing::ValuesIn(kWriteCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace settings_test
