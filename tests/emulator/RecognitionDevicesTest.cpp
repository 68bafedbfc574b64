/*
 * Checks the emulated devices a recognition run can meet, comparing their answers byte by byte
 * with frames built here. The parameterized suite builds a device from each standard script, plays
 * the tool's probes at 9600 and then 57600 baud through an in-process link, and keeps the answers
 * of the two speeds apart. Other tests check that the script list covers the wanted outcomes, and
 * drive single devices directly for framing, record length and probe detection. Tests of devices
 * that answer hold a manual clock for as long as the device lives.
 */
#include "emulator/RecognitionDevices.h"

#include <gtest/gtest.h>

#include <set>

#include "EmulatorTestSupport.h"
#include "emulator/InProcessLink.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo2Layout.h"
#include "support/ManualClock.h"

namespace emulator {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// RecognitionScript; failures then show the script's name instead of its raw bytes.
void PrintTo(const RecognitionScript& script, std::ostream* os) {
  *os << script.name;
}
}  // namespace emulator

namespace {

using emulator::Bytes;
using emulator::ProbeAnswer;
using emulator::RecognitionDevice;
using emulator::RecognitionScript;
using emulator::protocol2::BuildAnswer;
using emulator::protocol2::IsWellFormedAnswer;
using emulator_test::Repeat;
using emulator_test::ToBytes;

// What the tool sends while it recognises: the identification probe three
// times at 9600 baud, then the fast probe three times at 57600 baud.
struct LineRecord {
  Bytes at_9600;
  Bytes at_57600;
};

LineRecord PlayRecognition(emulator::IEmulatedController& device) {
  emulator::InProcessLink link(device);
  LineRecord record;
  link.SetBaud(9600);
  for (int copy = 0; copy < 3; ++copy) link.Write(ToBytes(emulator::kIdentificationProbe));
  // Read before the speed changes, so that answers given at 9600 cannot end up in the 57600 field.
  record.at_9600 = link.ReadAll();
  link.SetBaud(57600);
  for (int copy = 0; copy < 3; ++copy) link.Write(ToBytes(emulator::kFastProbe));
  record.at_57600 = link.ReadAll();
  return record;
}

// The single answer a script's device gives to one probe copy at its speed.
Bytes SingleAnswer(const RecognitionScript& script) {
  switch (script.device) {
    case RecognitionDevice::kController:
      return BuildAnswer(
          0xF0, 0x0C, emulator::vexo2::DefaultImage(script.generation, script.firmware_major, script.firmware_minor));
    case RecognitionDevice::kBootloader:
      return BuildAnswer(0xF0, 0x08, emulator::vexo2::DefaultBootloaderInfo());
    case RecognitionDevice::kForeignDevice:
      // The configured length counts the whole frame. Five bytes go to the four-byte head and the
      // sum, so 20 leaves 15 zero data bytes; the length must be at least 5.
      return BuildAnswer(0xAA, 0x0C, Bytes(script.foreign_answer_bytes - 5, 0x00));
    case RecognitionDevice::kFastProbeDevice:
      return ToBytes(emulator::kFastProbeAnswer);
    case RecognitionDevice::kSilence:
      return {};
  }
  // Reached only by a value outside the enumerators above; without it such a value would run off
  // the end of the function.
  return {};
}

class RecognitionScriptTest : public ::testing::TestWithParam<RecognitionScript> {
 protected:
  testing_support::ScopedManualClock clock_{100};
};

TEST_P(RecognitionScriptTest, AnswersThe9600And57600ProbesAsItsDeviceWould) {
  const RecognitionScript& script = GetParam();
  const auto device = emulator::MakeDevice(script);
  const LineRecord record = PlayRecognition(*device);

  // A generation 2 controller thus owes 1026 bytes when it answers once and 3078 when it answers
  // every copy. For silence the count does not matter, as repeating nothing gives nothing.
  const int copies = script.probe_answer == ProbeAnswer::kOnce ? 1 : 3;
  const Bytes answers = Repeat(SingleAnswer(script), copies);
  // The silent device takes the else branch: its expected answer is empty, so both speeds must
  // stay quiet.
  if (script.device == RecognitionDevice::kFastProbeDevice) {
    EXPECT_TRUE(record.at_9600.empty());
    EXPECT_EQ(record.at_57600, answers);
  } else {
    EXPECT_EQ(record.at_9600, answers);
    EXPECT_TRUE(record.at_57600.empty());
  }
}

// The script name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Standard, RecognitionScriptTest, ::testing::ValuesIn(emulator::StandardRecognitionScripts()),
                         [](const auto& info) { return info.param.name; });

TEST(RecognitionScriptsTest, CoverEveryOutcomeWithDistinctNames) {
  std::set<std::string> names;
  std::set<std::pair<int, ProbeAnswer>> generations;
  std::set<std::pair<int, int>> versions;
  std::set<std::size_t> foreign_lengths;
  std::set<RecognitionDevice> devices;
  for (const RecognitionScript& script : emulator::StandardRecognitionScripts()) {
    EXPECT_TRUE(names.insert(script.name).second) << script.name;
    devices.insert(script.device);
    if (script.device == RecognitionDevice::kController) {
      // A script whose firmware major differs from its generation counts for the versions only, so
      // it cannot stand in for a missing generation.
      if (script.firmware_major == script.generation) generations.insert({script.generation, script.probe_answer});
      versions.insert({script.firmware_major, script.firmware_minor});
    }
    if (script.device == RecognitionDevice::kForeignDevice) foreign_lengths.insert(script.foreign_answer_bytes);
  }
  EXPECT_EQ(generations.size(), 16u);  // generations 2..9, once and every copy
  // Majors below 2, boot-mode firmware 8.0 and 8.1 beside 8.2, a major above 9.
  for (const std::pair<int, int>& version : {std::pair{0, 0}, {1, 0}, {8, 0}, {8, 1}, {8, 2}, {10, 0}}) {
    EXPECT_TRUE(versions.count(version)) << version.first << "." << version.second;
  }
  // The bootloader's answer is 20 bytes long too; a foreign answer of that length differs from it
  // in the first byte, 0xAA, and the command byte, 0x0C.
  EXPECT_EQ(foreign_lengths, (std::set<std::size_t>{19, 20}));
  EXPECT_EQ(devices.size(), 5u);
}

TEST(RecognitionScriptsTest, BootModeFirmwareUsesTheGeneration8Image) {
  for (const RecognitionScript& script : emulator::StandardRecognitionScripts()) {
    if (script.name.find("boot_mode") == std::string::npos) continue;
    const Bytes answer = SingleAnswer(script);
    EXPECT_EQ(answer.size(), 1567u + 5) << script.name;
    // Index 4 is the first data byte after the head, where the image holds its firmware major.
    EXPECT_EQ(answer[4], 8);
  }
}

class BootloaderDeviceTest : public ::testing::Test {
 protected:
  // Declared before the device, so the clock is in place first and goes away last.
  testing_support::ScopedManualClock clock_;
  emulator::BootloaderDevice bootloader_;
};

TEST_F(BootloaderDeviceTest, AnswersProbeAndInfoRequestWithItsTwentyByteRecord) {
  const Bytes expected = BuildAnswer(0xF0, 0x08, bootloader_.GetRecord());
  ASSERT_EQ(expected.size(), 20u);
  EXPECT_EQ(emulator_test::Hex(Bytes(expected.begin(), expected.begin() + 4)), "F0 00 14 08");
  EXPECT_EQ(bootloader_.Exchange({0xF0, 0x0C, 0x00, 0xFC}), expected);
  EXPECT_EQ(bootloader_.Exchange({0xF0, 0x08, 0x08, 0x00}), expected);
  // The firmware is not running: its requests go unanswered.
  EXPECT_TRUE(bootloader_.Exchange({0xF0, 0x01, 0x01, 0xF2}).empty());
  // The unanswered request counts as well.
  EXPECT_EQ(bootloader_.CountRequests(), 3u);
}

TEST_F(BootloaderDeviceTest, RecordCanBeReplaced) {
  Bytes record(15);
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i + 1);
  bootloader_.SetRecord(record);
  EXPECT_EQ(bootloader_.Exchange({0xF0, 0x0C, 0x00, 0xFC}), BuildAnswer(0xF0, 0x08, record));
  EXPECT_THROW(bootloader_.SetRecord(Bytes(14)), std::invalid_argument);
}

TEST(ForeignDeviceTest, AnswerHasTheConfiguredTotalLengthAndIsWellFormed) {
  testing_support::ScopedManualClock clock;
  for (std::size_t length : {19u, 20u, 64u}) {
    emulator::ForeignDevice foreign(length);
    const Bytes answer = foreign.Exchange(ToBytes(emulator::kIdentificationProbe));
    EXPECT_EQ(answer.size(), length);
    EXPECT_EQ(answer[0], 0xAA);
    EXPECT_EQ(answer[3], 0x0C);
    EXPECT_TRUE(IsWellFormedAnswer(answer));
  }
  // A frame without data already takes 5 bytes.
  EXPECT_THROW(emulator::ForeignDevice(4), std::invalid_argument);
}

TEST(FastProbeDeviceTest, FindsTheProbeAcrossWritesAndAmongNoise) {
  testing_support::ScopedManualClock clock;
  emulator::FastProbeDevice device;
  device.OnLineBaud(57600);
  EXPECT_TRUE(device.Exchange({0x00, 0xAC, 0x00, 0x00, 0x04}).empty());
  // Completes the probe begun in the previous write, so the device must keep bytes between calls.
  EXPECT_EQ(device.Exchange({0x00, 0x00, 0xAB, 0x5B, 0x17}), ToBytes(emulator::kFastProbeAnswer));
  EXPECT_EQ(device.CountProbes(), 1u);
  device.OnLineBaud(9600);
  EXPECT_TRUE(device.Exchange(ToBytes(emulator::kFastProbe)).empty());
}

TEST(SilentDeviceTest, NeverAnswers) {
  emulator::SilentDevice device;
  EXPECT_TRUE(device.Exchange(ToBytes(emulator::kIdentificationProbe)).empty());
  Bytes out;
  device.OnIdle(out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
