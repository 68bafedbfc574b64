// The application controller's settings-file front over the emulated
// controller on the RS-232 port: what every load result shows, the second
// attempt at a file of another controller type, saving and the factory
// reset, and files that must leave the controller untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "ApplicationRig.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/Fault.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "support/FileBytes.h"
#include "support/ProcessFiles.h"

namespace app_test {
namespace {

using emulator::RecognitionDevice;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kLine = "/dev/ttyEMU0";

// Commands the controller changes its memory on.
constexpr std::uint8_t kCmdFactorySettings = 0x26;
constexpr std::uint8_t kCmdSettingsBlock = 0x1A;

// Offsets in a current-format file: header 11 bytes, class tag 51, family,
// reserved byte, identity records of 9 bytes (two counts and one byte)
// except the build year's 10; the controller model is the ninth record, the
// board version the eleventh; the body follows the thirteenth.
constexpr std::size_t kFamilyOffset = 62;
constexpr std::size_t kModelByteOffset = 64 + 4 * 9 + 10 + 3 * 9 + 8;  // 145
constexpr std::size_t kBoardByteOffset = kModelByteOffset + 2 * 9;     // 163
constexpr std::size_t kBodyOffset = kModelByteOffset + 1 + 4 * 9;      // 182

std::int32_t Int32At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                   static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void PutInt32(Bytes& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Every parameter record of a model: equal snapshots, an unchanged model.
Bytes Snapshot(TVexo_v2& model) {
  TSerializacjaDanych stream;
  model.SaveParams(stream);
  Bytes bytes(static_cast<std::size_t>(stream.GetSize()));
  stream.SetPosition(0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

// The program started with the emulated generation-2 controller (a VEXO-614,
// controller model 2) on its line; the message texts carry their argument.
class SettingsFileFront : public ::testing::Test {
 protected:
  SettingsFileFront() {
    emulator::RecognitionScript script;
    script.device = RecognitionDevice::kController;
    script.firmware_major = 2;
    controller_ = static_cast<emulator::Vexo2Controller*>(&rig_.AddLine(kLine, script));
  }

  void Start() {
    rig_.Start();
    rig_.brand->texts["806"] = "806 %s";
    rig_.brand->texts["90_V3"] = "90_V3 %s";
  }
  void Connect() {
    Start();
    rig_.rs232().SelectDevice(kLine);
    rig_.application->Connect();
    rig_.Tick();
    ASSERT_TRUE(model().IsConnected());
    LetWaitsMoveTheClock();
    Settle();
    controller_->ClearRequests();
    rig_.log.clear();
  }
  // Runs the program until the model's main queue has nothing left to do.
  void Settle() {
    for (int ms = 0; ms < 10000 && model().GetMainQueue()->IsWorking(); ++ms) Step();
    ASSERT_FALSE(model().GetMainQueue()->IsWorking());
  }
  // One millisecond: the port's pass over the line, then the clock with the
  // process timer.
  void Step() {
    rig_.rs232().ProcessChannels();
    rig_.timers.Advance(1);
  }
  // The program's waits run on the real clock; here every pass of a wait is
  // one millisecond of the port's work, so exchanges end and a silent
  // controller ends the wait.
  void LetWaitsMoveTheClock() {
    model().SetWaitStep([this] {
      rig_.rs232().ProcessChannels();
      rig_.clock.Advance(1);
    });
  }

  TVexo_v2& model() { return *rig_.application->GetVirtualVexo(); }
  TKontrolerVexo_v2& logic() { return *model().GetKontroler(); }
  // The boxes of the dialog box as "text [caption]".
  Strings Boxes() const {
    Strings boxes;
    for (const auto& box : rig_.brand->boxes.boxes()) boxes.push_back(box.text + " [" + box.caption + "]");
    return boxes;
  }
  // A file saved by the front itself from the connected controller.
  Bytes SavedFile() {
    const std::string path = folder_.File("saved.ust");
    EXPECT_TRUE(rig_.application->SaveSettingsFile(path));
    return testing_support::ReadBytes(path);
  }
  std::string Write(const Bytes& bytes, const std::string& name = "file.ust") {
    const std::string path = folder_.File(name);
    testing_support::WriteBytes(path, bytes);
    return path;
  }
  std::size_t MemoryWrites() const {
    return controller_->CountRequests(kCmdFactorySettings) + controller_->CountRequests(kCmdSettingsBlock);
  }

  ApplicationRig rig_;
  testing_support::TempDir folder_;
  emulator::Vexo2Controller* controller_ = nullptr;
};

// ---- load results --------------------------------------------------------------

// Box lines read "<text> [<caption key>]": 1401 error, 1402 information,
// 1403 question.
struct LoadCase {
  const char* name;
  // Changes the saved file; `newest` is the newest family the program
  // reads (its newest generation).
  std::function<void(Bytes&, int newest)> edit;
  Strings boxes;  // with "<file>" for the file's path
  bool loaded;
};

const LoadCase kLoadCases[] = {
    {"loaded", [](Bytes&, int) {}, {}, true},
    {"foreign_header", [](Bytes& file, int) { file[1] = 'X'; }, {"90_V2 [1402]"}, false},
    {"wrong_class_tag", [](Bytes& file, int) { file[12] = 'X'; }, {"90_V2 [1402]"}, false},
    {"empty_file", [](Bytes& file, int) { file.clear(); }, {"90_V2 [1402]"}, false},
    // A later generation's file: its trailing records stay unread.
    {"newest_family",
     [](Bytes& file, int newest) { file[kFamilyOffset] = static_cast<std::uint8_t>(newest); },
     {},
     true},
    {"family_newer_than_the_program",
     [](Bytes& file, int newest) { file[kFamilyOffset] = static_cast<std::uint8_t>(newest + 1); },
     {"90_V4 [1402]"},
     false},
    {"family_10_is_too_new", [](Bytes& file, int) { file[kFamilyOffset] = 10; }, {"90_V4 [1402]"}, false},
    {"missing_file", nullptr, {"806 <file> [1401]"}, false},
};

class LoadResult : public SettingsFileFront, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadResult, ShowsItsMessageAndLoadsOnlyWhenAccepted) {
  const LoadCase& c = GetParam();
  Connect();
  Bytes file = SavedFile();
  ASSERT_EQ(file.size() > kBodyOffset, true);
  std::string path = folder_.File("missing.ust");
  if (c.edit) {
    c.edit(file, static_cast<int>(rig_.application->GetInicjalizator().GetMaxVersion()));
    path = Write(file);
  }
  controller_->ClearRequests();
  const int refreshes = rig_.brand->processCount;
  rig_.brand->model.reset();

  rig_.application->LoadSettingsFile(path);

  Strings expected;
  for (std::string box : c.boxes) {
    const std::size_t at = box.find("<file>");
    if (at != std::string::npos) box.replace(at, 6, path);
    expected.push_back(box);
  }
  EXPECT_THAT(Boxes(), ElementsAreArray(expected));
  // A load resets the controller and hands the model to the screens again
  // (a request may be sent twice when a live frame crosses it).
  EXPECT_EQ(controller_->CountRequests(kCmdFactorySettings) > 0, c.loaded);
  EXPECT_EQ(rig_.brand->model != nullptr, c.loaded);
  EXPECT_EQ(rig_.brand->processCount > refreshes, c.loaded);
  Settle();
  EXPECT_EQ(controller_->CountRequests(kCmdSettingsBlock) > 0, c.loaded);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, LoadResult, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A good file followed by far more than any settings file holds (64 MiB,
// sparse: holes that take no room) is no settings file: refused as one,
// before it is read into memory.
TEST_F(SettingsFileFront, AFileFarLargerThanAnySettingsFileIsRefusedUnread) {
  Connect();
  const std::string path = Write(SavedFile());
  constexpr std::uintmax_t kSize = 64 * 1024 * 1024;
  std::filesystem::resize_file(path, kSize);
  controller_->ClearRequests();
  const std::optional<std::uint64_t> before = testing_support::BytesReadSoFar();
  if (!before) GTEST_SKIP() << "the system does not count the bytes read (/proc/self/io)";

  rig_.application->LoadSettingsFile(path);
  EXPECT_LT(*testing_support::BytesReadSoFar() - *before, kSize / 64);
  EXPECT_THAT(Boxes(), ElementsAre("90_V2 [1402]"));
  Settle();
  EXPECT_EQ(MemoryWrites(), 0u);
}

// The settings the file carries reach the controller: the first body record
// is parameter 101, whose byte is the first of the controller's settings.
TEST_F(SettingsFileFront, ALoadedFileReachesTheController) {
  Connect();
  Bytes file = SavedFile();
  ASSERT_EQ(Int32At(file, kBodyOffset), 0);      // no bits
  ASSERT_EQ(Int32At(file, kBodyOffset + 4), 1);  // one byte
  const std::uint8_t wanted = controller_->GetImageByte(emulator::vexo2::kSettingsOffset) == 2 ? 1 : 2;
  file[kBodyOffset + 8] = wanted;
  rig_.application->LoadSettingsFile(Write(file));
  Settle();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(controller_->GetImageByte(emulator::vexo2::kSettingsOffset), wanted);
}

// ---- another controller type ---------------------------------------------------

// A file written for a VEXO-725 plus (controller model 3), not this one.
Bytes ForeignTypeFile(Bytes file) {
  file[kModelByteOffset] = 3;
  return file;
}

TEST_F(SettingsFileFront, AnotherTypeAnsweredNoLoadsNothing) {
  Connect();
  const std::string path = Write(ForeignTypeFile(SavedFile()));
  controller_->ClearRequests();
  const Bytes before = Snapshot(model());
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdNo);

  rig_.application->LoadSettingsFile(path);
  EXPECT_THAT(Boxes(), ElementsAre("90_V3 VEXO-725 plus [1403]"));
  EXPECT_EQ(rig_.brand->boxes.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kYesNo);
  EXPECT_EQ(Snapshot(model()), before);
  EXPECT_EQ(MemoryWrites(), 0u);
  EXPECT_FALSE(logic().IsTypeMismatchAllowed());

  // The second attempt's flag is gone: the next load asks again.
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdNo);
  rig_.application->LoadSettingsFile(path);
  EXPECT_THAT(Boxes(), ElementsAre("90_V3 VEXO-725 plus [1403]", "90_V3 VEXO-725 plus [1403]"));
}

TEST_F(SettingsFileFront, AnotherTypeAnsweredYesLoadsItOnce) {
  Connect();
  const std::string path = Write(ForeignTypeFile(SavedFile()));
  controller_->ClearRequests();
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdYes);

  rig_.application->LoadSettingsFile(path);
  EXPECT_THAT(Boxes(), ElementsAre("90_V3 VEXO-725 plus [1403]"));
  EXPECT_GE(controller_->CountRequests(kCmdFactorySettings), 1u);
  EXPECT_FALSE(logic().IsTypeMismatchAllowed());  // spent by that one load
  Settle();
  EXPECT_GE(controller_->CountRequests(kCmdSettingsBlock), 1u);

  // The permission served one load: the same file is asked about again.
  controller_->ClearRequests();
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdNo);
  rig_.application->LoadSettingsFile(path);
  EXPECT_EQ(Boxes().size(), 2u);
  Settle();
  EXPECT_EQ(MemoryWrites(), 0u);
}

// Without a controller the file's description is taken and the file tried
// once more without a question; a description the program cannot take
// leaves the mismatch, which the second attempt only reports.
TEST_F(SettingsFileFront, AnotherTypeWithoutAControllerIsTriedOnceMore) {
  Connect();
  Bytes file = SavedFile();
  rig_.application->Disconnect();
  rig_.Tick();
  ASSERT_FALSE(model().IsConnected());
  rig_.log.clear();

  // Controller model 1 on board 10: the first VEXO-725 plus, a type the
  // program cannot give a model without a controller.
  file[kModelByteOffset] = 1;
  file[kBoardByteOffset] = 10;
  const Bytes before = Snapshot(model());
  rig_.application->LoadSettingsFile(Write(file));
  EXPECT_THAT(Boxes(), ElementsAre("90_V3 VEXO-725 plus [1402]"));
  EXPECT_EQ(Snapshot(model()), before);

  // A VEXO-9 (controller model 5) is taken over and loads.
  file[kModelByteOffset] = 5;
  file[kBoardByteOffset] = 0;
  rig_.application->LoadSettingsFile(Write(file));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(logic().GetTypSterownika(), 4);  // VEXO-9
}

// ---- files that must change nothing ------------------------------------------

TEST_F(SettingsFileFront, AHostileOrTruncatedFileLeavesTheControllerUnwritten) {
  Connect();
  const Bytes good = SavedFile();
  // Where the body's records stand: 101 to 104, 150 to 153, then the
  // gas-level record.
  const std::size_t secondRecord = kBodyOffset + 9;
  struct Hostile {
    const char* name;
    Bytes file;
  };
  std::vector<Hostile> files;
  files.push_back({"cut inside the identity", Bytes(good.begin(), good.begin() + 100)});
  files.push_back({"cut before the body", Bytes(good.begin(), good.begin() + kBodyOffset)});
  files.push_back({"cut inside the body", Bytes(good.begin(), good.begin() + kBodyOffset + 300)});
  files.push_back({"last byte missing", Bytes(good.begin(), good.end() - 1)});
  Bytes negative = good;
  PutInt32(negative, secondRecord, -1);
  files.push_back({"negative bit count", negative});
  Bytes beyond = good;
  PutInt32(beyond, secondRecord + 4, 0x7FFFFFF0);
  files.push_back({"byte count beyond the file", beyond});
  Bytes huge = good;
  PutInt32(huge, kBodyOffset, 0x7FFFFFFF);
  PutInt32(huge, kBodyOffset + 4, 0x7FFFFFFF);
  files.push_back({"counts that overflow", huge});
  Bytes olderShort(699, 0);
  const std::string older = "\x09VexoUstV2";
  std::copy(older.begin(), older.end(), olderShort.begin());
  olderShort[11] = 2;
  files.push_back({"older format one byte short", olderShort});

  for (const Hostile& hostile : files) {
    SCOPED_TRACE(hostile.name);
    const emulator::Bytes image = controller_->GetImage();
    const Bytes before = Snapshot(model());
    const std::size_t boxes = Boxes().size();
    rig_.application->LoadSettingsFile(Write(hostile.file));
    EXPECT_EQ(Boxes().size(), boxes + 1);
    EXPECT_EQ(Boxes().back(), "90_V2 [1402]");
    EXPECT_EQ(Snapshot(model()), before);
    Settle();
    EXPECT_EQ(MemoryWrites(), 0u);
    EXPECT_EQ(controller_->GetImage(), image);
  }
}

// ---- saving ----------------------------------------------------------------

TEST_F(SettingsFileFront, SavingReadsTheControllerFirst) {
  Connect();
  const std::string path = folder_.File("car.ust");
  ASSERT_TRUE(rig_.application->SaveSettingsFile(path));
  EXPECT_TRUE(Boxes().empty());
  const Bytes file = testing_support::ReadBytes(path);
  ASSERT_GT(file.size(), kBodyOffset + 9);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 10), "\x09NoweUstV2");
  // The controller's own setting, read by the save.
  EXPECT_EQ(file[kBodyOffset + 8], controller_->GetImageByte(emulator::vexo2::kSettingsOffset));
  EXPECT_EQ(file[kModelByteOffset], 2);
}

TEST_F(SettingsFileFront, ASaveThatCannotReadTheControllerWritesNoFile) {
  Connect();
  controller_->SetFault(emulator::Fault::Silence());
  const std::string path = folder_.File("silent.ust");
  EXPECT_FALSE(rig_.application->SaveSettingsFile(path));
  // The silence also ends the connection, which is reported first.
  EXPECT_THAT(Boxes(), ElementsAre("801 [1400]", "804 [1401]"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsFileFront, AFileThatCannotBeWrittenIsReported) {
  Connect();
  const std::string path = folder_.File("no such folder/car.ust");
  EXPECT_FALSE(rig_.application->SaveSettingsFile(path));
  EXPECT_THAT(Boxes(), ElementsAre("804 [1401]"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsFileFront, WithoutAControllerTheModelsSettingsAreSaved) {
  Start();
  const std::string path = folder_.File("offline.ust");
  EXPECT_TRUE(rig_.application->SaveSettingsFile(path));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(testing_support::ReadBytes(path).size() > kBodyOffset, true);
}

// ---- factory settings --------------------------------------------------------

TEST_F(SettingsFileFront, FactorySettingsAreRestoredOnlyOnYes) {
  Connect();
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdNo);
  rig_.application->RestoreFactorySettings();
  EXPECT_THAT(Boxes(), ElementsAre("92_V1 [1403]"));
  EXPECT_EQ(rig_.brand->boxes.last().flags & vexo::message_box::kButtonsMask, vexo::message_box::kYesNo);
  EXPECT_EQ(controller_->CountRequests(kCmdFactorySettings), 0u);

  // The controller's factory settings differ from what it holds now.
  emulator::Bytes factory = controller_->GetFactorySettings();
  factory[0] = controller_->GetImageByte(emulator::vexo2::kSettingsOffset) == 2 ? 1 : 2;
  controller_->SetFactorySettings(factory);
  const int refreshes = rig_.brand->processCount;
  const int passes = rig_.pendingEventPasses;
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdYes);
  rig_.application->RestoreFactorySettings();
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_GE(controller_->CountRequests(kCmdFactorySettings), 1u);  // a live frame may cross it
  EXPECT_GT(rig_.pendingEventPasses, passes);
  EXPECT_GT(rig_.brand->processCount, refreshes);
  EXPECT_EQ(controller_->GetImageByte(emulator::vexo2::kSettingsOffset), factory[0]);
  // The model holds what the controller now holds.
  const Bytes saved = SavedFile();
  EXPECT_EQ(saved[kBodyOffset + 8], factory[0]);
}

// A reset the controller does not answer ends within the request's bounds;
// the silence ends the connection, which is reported.
TEST_F(SettingsFileFront, AFactoryResetTheControllerDoesNotAnswerEnds) {
  Connect();
  controller_->SetFault(emulator::Fault::Silence());
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdYes);
  rig_.application->RestoreFactorySettings();
  EXPECT_THAT(Boxes(), ElementsAre("92_V1 [1403]", "801 [1400]"));
  EXPECT_GE(controller_->CountRequests(kCmdFactorySettings), 1u);
}

TEST_F(SettingsFileFront, FactoryResetWithoutAControllerSendsNothing) {
  Start();
  const int refreshes = rig_.brand->processCount;
  rig_.brand->boxes.QueueAnswer(vexo::message_box::kIdYes);
  rig_.application->RestoreFactorySettings();
  EXPECT_THAT(Boxes(), ElementsAre("92_V1 [1403]"));
  EXPECT_EQ(controller_->CountRequests(kCmdFactorySettings), 0u);
  EXPECT_GT(rig_.brand->processCount, refreshes);
}

}  // namespace
}  // namespace app_test
