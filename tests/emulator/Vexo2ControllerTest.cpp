/*
 * Checks the emulated controller from the outside: a test sends request frames and compares the
 * answers, the memory image and the live frame with expected bytes. The tables of reads and writes
 * run one request per case against a fresh generation 2 controller, while the later suites build
 * controllers with other generations or probe behaviour. Image, live frame and request log belong
 * to one controller object, so the steps within a test depend on their order. Time comes from a
 * manual clock that moves only when a test advances it.
 */
#include "emulator/Vexo2Controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "EmulatorTestSupport.h"
#include "emulator/RecognitionDevices.h"
#include "emulator/Vexo2Layout.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::ProbeAnswer;
using emulator::Vexo2Controller;
using emulator::Vexo2ControllerOptions;
using emulator::protocol2::BuildAnswer;
using emulator::protocol2::IsWellFormedAnswer;
using emulator_test::AnswerData;
using emulator_test::Hex;
using emulator_test::Request;
namespace vexo2 = emulator::vexo2;

// Each test gets its own controller with default options, so no setting or logged request carries
// over. The clock is declared first and therefore outlives the controller.
class Vexo2ControllerTest : public ::testing::Test {
 protected:
  Bytes Ask(const Bytes& request) { return controller_.Exchange(request); }
  // Strips head and sum from the answer and leaves the bare image, so an index into the result is
  // an image offset. It sends a real request, which also enters the controller's log.
  Bytes ReadImage() { return AnswerData(Ask(Request(0x0C, {0x00}))); }

  testing_support::ScopedManualClock clock_{1000};
  Vexo2Controller controller_;
};

// Each read the controller answers: the request, the answer's head and its
// data length.
struct ReadCase {
  const char* name;
  Bytes request;
  // The first four answer bytes as Hex spells them, in upper case with single spaces: start byte,
  // total length with the high byte first, command.
  const char* head;
  // Without the 5 bytes of framing. The length in the head includes them: 1021 gives 1026, which
  // is 04 02, and 68 gives 73, which is 00 49.
  std::size_t data_bytes;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

// Joins the controller fixture with the parameter interface, so a test body can use both Ask and
// GetParam.
class Vexo2ReadTest : public Vexo2ControllerTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Vexo2ReadTest, AnswerHasTheHeadLengthAndSumOfItsLayout) {
  const Bytes answer = Ask(GetParam().request);
  // An assertion that ends the test, because the next line takes four bytes and would read past
  // the end of an empty answer.
  ASSERT_TRUE(IsWellFormedAnswer(answer)) << Hex(answer);
  EXPECT_EQ(Hex(Bytes(answer.begin(), answer.begin() + 4)), GetParam().head);
  EXPECT_EQ(answer.size(), GetParam().data_bytes + 5);
}

// The last byte of each written-out request is the low byte of the sum of those before it: F0 + 0C
// + 00 gives FC, and F0 + 26 gives 116, of which 16 is kept. Reads and plain acknowledgements
// share the table; an acknowledgement has no data and so a total length of 5.
INSTANTIATE_TEST_SUITE_P(
    Reads, Vexo2ReadTest,
    ::testing::Values(ReadCase{"memory_image", {0xF0, 0x0C, 0x00, 0xFC}, "F0 04 02 0C", 1021},
                      ReadCase{"memory_image_keep_resets", {0xF0, 0x0C, 0x01, 0xFD}, "F0 04 02 0C", 1021},
                      ReadCase{"abort_calibration", {0xF0, 0x05, 0x00, 0xF5}, "F0 04 02 05", 1021},
                      ReadCase{"factory_settings", {0xF0, 0x26, 0x16}, "F0 04 02 26", 1021},
                      ReadCase{"live_frame", {0xF0, 0x01, 0x01, 0xF2}, "F0 00 49 01", 68},
                      ReadCase{"bootloader_info", {0xF0, 0x08, 0x08, 0x00}, "F0 00 14 08", 15},
                      ReadCase{"information_area", Request(0x3B, Bytes(255, 0)), "F0 01 04 3B", 255},
                      ReadCase{"settings_block", Request(0x1A, Bytes(682, 0)), "F0 00 05 1A", 0},
                      ReadCase{"clear_errors", {0xF0, 0x10, 0x00, 0x00}, "F0 00 05 10", 0},
                      ReadCase{"start_calibration", {0xF0, 0x25, 0x15}, "F0 00 05 25", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vexo2ControllerTest, ImageAnswerCarriesTheImageAndIdentity) {
  const Bytes image = ReadImage();
  EXPECT_EQ(image, controller_.GetImage());
  EXPECT_EQ(image[vexo2::kFirmwareMajorOffset], 2);
  EXPECT_EQ(image[vexo2::kFirmwareMinorOffset], 0);
  EXPECT_EQ(Hex(Bytes(image.begin() + 4, image.begin() + 6)), "07 DC");  // build year 2012, high byte first
  EXPECT_EQ(image[vexo2::kErrorListOffset], vexo2::kErrorListEnd);       // no earlier errors
  // The same image for the calibration abort; sub-byte 1 leaves the reset counter alone.
  controller_.SetImageByte(vexo2::kResetCounterOffset, 3);
  EXPECT_EQ(AnswerData(Ask(Request(0x05, {0x00}))), controller_.GetImage());
  EXPECT_EQ(AnswerData(Ask(Request(0x0C, {0x01})))[vexo2::kResetCounterOffset], 3);
  EXPECT_EQ(ReadImage()[vexo2::kResetCounterOffset], 3);
}

TEST_F(Vexo2ControllerTest, LiveFrameByteZeroIsTheStartConnectionCode) {
  Bytes frame = AnswerData(Ask(Request(0x01, {0x01})));
  EXPECT_EQ(frame[0], controller_.GetImageByte(vexo2::kStartConnectionCodeOffset));
  // A controller that restarted reports a new code in both places.
  controller_.SetImageByte(vexo2::kStartConnectionCodeOffset, 0x77);
  frame = AnswerData(Ask(Request(0x01, {0x01})));
  EXPECT_EQ(frame[0], 0x77);
  EXPECT_EQ(frame, controller_.GetLiveFrame());
  // Byte 0 of the frame cannot be set by itself. It is changed through the image, as above, so the
  // two places cannot disagree.
  EXPECT_THROW(controller_.SetLiveFrameByte(0, 1), std::out_of_range);
  controller_.SetLiveFrameByte(38, 30);
  EXPECT_EQ(AnswerData(Ask(Request(0x01, {0x01})))[38], 30);
}

TEST_F(Vexo2ControllerTest, LiveFrameReportsNoErrors) {
  const Bytes frame = controller_.GetLiveFrame();
  // The error flags read "no error" when set.
  EXPECT_EQ(frame[46], 0xFF);
  // Only the lower four bits of this byte are error flags, so the upper four are masked out.
  EXPECT_EQ(frame[47] & 0x0F, 0x0F);
  EXPECT_EQ(frame[48], 0xFF);
}

TEST_F(Vexo2ControllerTest, BootloaderInfoIsTheImagesBootloaderBlock) {
  const Bytes info = AnswerData(Ask(Request(0x08, {0x08})));
  const Bytes image = controller_.GetImage();
  ASSERT_EQ(info.size(), 15u);
  // The block covers image offsets 12 to 25, which is 14 bytes; the fifteenth byte of the answer
  // is not part of this comparison.
  EXPECT_EQ(Bytes(info.begin(), info.begin() + 14), Bytes(image.begin() + 12, image.begin() + 26));
}

// Writes of single settings: the request's payload and what it must change
// in the image (offset -> new value), nothing else.
struct WriteCase {
  const char* name;
  std::uint8_t command;
  Bytes payload;
  // An empty map means that the request is acknowledged but must leave the whole image as it was.
  std::map<std::size_t, std::uint8_t> changes;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class Vexo2WriteTest : public Vexo2ControllerTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Vexo2WriteTest, ChangesExactlyItsImageBytesAndIsAcknowledged) {
  const WriteCase& c = GetParam();
  // Start from a known image so every change is visible.
  Bytes before = controller_.GetImage();
  // Clears the 682 setting bytes from offset 339 to the end and keeps the part before them. With
  // the flag bytes at zero, a bit write leaves just its own bit, such as 0x08 for turbo.
  std::fill(before.begin() + 339, before.end(), 0x00);
  controller_.SetImage(before);

  // The acknowledgement repeats the command and carries no data.
  EXPECT_EQ(Ask(Request(c.command, c.payload)), BuildAnswer(0xF0, c.command, {}));

  Bytes expected = before;
  // Everything not listed keeps its old value in the expected image, so a write that strays to
  // another offset fails the comparison below.
  for (const auto& [offset, value] : c.changes) expected[offset] = value;
  const Bytes after = ReadImage();
  // Compared one by one, so that a failure names the image offset instead of printing two whole
  // images.
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]) << "image byte " << i;
}

// Changes for payload bytes that land next to each other in the image: Run(343, {1, 2, 3, 4,
// 0x03}) expects 1 at offset 343 and so on up to 3 at offset 347.
std::map<std::size_t, std::uint8_t> Run(std::size_t offset, const Bytes& values) {
  std::map<std::size_t, std::uint8_t> changes;
  for (std::size_t i = 0; i < values.size(); ++i) changes[offset + i] = values[i];
  return changes;
}

// Values go up by one and wrap after 255. Counting(338, 3) reaches 0 at index 253 and ends with
// 84, so neighbours always differ and a shifted copy shows.
Bytes Counting(std::size_t count, std::uint8_t first) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// Payload bytes need not stay together: the delay 1, 44 goes to offsets 633 and 360, which as high
// and low byte make 300. Some ranges overlap: the end of calibration writes 354 to 358, whose
// first and last bytes the working pressure and the minimum pressure also write alone. Flags share
// bytes 352 and 630, one bit each. Most take bit 0 of their payload, but synchronous switching
// takes bit 1, so 0x02 sets 0x04.
INSTANTIATE_TEST_SUITE_P(
    Writes, Vexo2WriteTest,
    ::testing::Values(
        WriteCase{"cylinders_per_coil", 0x0A, {5}, {{339, 5}}}, WriteCase{"cylinders", 0x1B, {2}, {{340, 2}}},
        WriteCase{"switch_speed_hundreds_then_units", 0x40, {25, 50}, {{341, 25}, {1016, 50}}},
        WriteCase{"max_speed", 0x41, {61, 7}, {{342, 61}, {1017, 7}}},
        WriteCase{"min_speed", 0x42, {9, 99}, {{642, 9}, {1018, 99}}},
        WriteCase{"led_thresholds_and_level_sensor", 0x0D, {1, 2, 3, 4, 0x03}, Run(343, {1, 2, 3, 4, 0x03})},
        WriteCase{"reducer_sensor", 0x13, {6}, {{348, 6}}}, WriteCase{"gas_temperature_sensor", 0x18, {7}, {{349, 7}}},
        WriteCase{"gas_pressure_sensor", 0x12, {4}, {{350, 4}}},
        WriteCase{"manifold_pressure_sensor", 0x27, {4}, {{351, 4}}},
        WriteCase{"reducer_threshold", 0x0F, {40}, {{353, 40}}},
        WriteCase{"working_pressure", 0x2B, {110}, {{354, 110}}},
        WriteCase{"end_of_calibration", 0x02, {1, 2, 3, 4, 5}, Run(354, {1, 2, 3, 4, 5})},
        WriteCase{"min_pressure", 0x1E, {70}, {{358, 70}}}, WriteCase{"pressure_error_time", 0x1F, {9}, {{359, 9}}},
        WriteCase{"switch_delay_high_then_low", 0x22, {1, 44}, {{633, 1}, {360, 44}}},
        WriteCase{"injector_switch_time", 0x23, {8}, {{361, 8}}},
        WriteCase{"injector_open_close_time", 0x24, {12}, {{362, 12}}},
        WriteCase{"injector_type", 0x0E, {11}, {{363, 11}}},
        WriteCase{"map_points", 0x20, Counting(10, 1), Run(364, Counting(10, 1))},
        WriteCase{"multiplier_map", 0x0B, Counting(256, 0), Run(374, Counting(256, 0))},
        WriteCase{"injector_off_delay", 0x2F, {3}, {{631, 3}}}, WriteCase{"limitation_start", 0x30, {4}, {{632, 4}}},
        WriteCase{"injector_corrections", 0x35, Counting(8, 120), Run(634, Counting(8, 120))},
        WriteCase{"min_gas_temperature", 0x37, {0xF6}, {{643, 0xF6}}},
        WriteCase{"limitation_duty", 0x38, {200}, {{644, 200}}}, WriteCase{"lambda_kind", 0x39, {2}, {{645, 2}}},
        WriteCase{"speed_detection", 0x3A, {17}, {{646, 17}}},
        WriteCase{"speed_correction_map", 0x3E, Counting(338, 3), Run(647, Counting(338, 3))},
        WriteCase{"temperature_correction", 0x3F, Counting(31, 100), Run(985, Counting(31, 100))},
        WriteCase{"control_type", 0x43, {2}, {{1019, 2}}}, WriteCase{"heating_time", 0x44, {25}, {{1020, 25}}},
        WriteCase{"synchronous_switching", 0x03, {0x02, 0x00}, {{352, 0x04}}},
        WriteCase{"strong_speed_signal", 0x17, {0x01}, {{352, 0x02}}}, WriteCase{"turbo", 0x21, {0x01}, {{352, 0x08}}},
        WriteCase{"continuous_signal", 0x28, {0x01}, {{352, 0x20}}},
        WriteCase{"map_locked", 0x29, {0x01}, {{352, 0x40}}},
        WriteCase{"petrol_injectors_by_plus", 0x2D, {0x01}, {{352, 0x80}}},
        WriteCase{"off_at_first_pressure_error", 0x2E, {0x01}, {{630, 0x01}}},
        WriteCase{"cng", 0x33, {0x01}, {{630, 0x02}}}, WriteCase{"renix", 0x3D, {0x01}, {{630, 0x04}}},
        WriteCase{"heater_on", 0x45, {0x01}, {{630, 0x08}}},
        WriteCase{"start_calibration_changes_nothing", 0x25, {}, {}},
        WriteCase{"calibration_values_change_nothing", 0x19, {1, 2, 3}, {}},
        WriteCase{"erase_map_changes_nothing", 0x2A, {0x01}, {}},
        WriteCase{"fast_level_reading_changes_nothing", 0x31, {0x01}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vexo2ControllerTest, BitWriteClearsItsBitAndKeepsTheOthers) {
  // With all bits set, clearing turbo must take away 0x08 alone and leave 0xF7. The second write
  // has every payload bit set except bit 0; if any nonzero value meant on, the byte would go back
  // to 0xFF.
  controller_.SetImageByte(352, 0xFF);
  Ask(Request(0x21, {0x00}));  // turbo off
  EXPECT_EQ(controller_.GetImageByte(352), 0xF7);
  Ask(Request(0x21, {0xFE}));  // only bit 0 of the payload counts
  EXPECT_EQ(controller_.GetImageByte(352), 0xF7);
}

TEST_F(Vexo2ControllerTest, WriteTablesStayInsideTheirPayloadsAndTheSettingsPart) {
  std::set<std::size_t> bytes_written;
  for (const vexo2::ByteWrite& write : vexo2::SettingByteWrites()) {
    const auto payload = emulator::protocol2::RequestPayloadLength(write.command);
    // Ends the test for a command without a known payload length, since the result is dereferenced
    // next.
    ASSERT_TRUE(payload) << int(write.command);
    // A write may end exactly at the end of the payload: one byte at payload offset 1 fits a
    // payload of two.
    EXPECT_LE(write.payload_offset + write.bytes, *payload) << int(write.command);
    EXPECT_GE(write.image_offset, vexo2::kSettingsOffset) << int(write.command);
    // The end is exclusive. With 682 setting bytes from offset 339 it is 1021, the length of the
    // generation 2 image.
    EXPECT_LE(write.image_offset + write.bytes, vexo2::kSettingsOffset + vexo2::kSettingsBytes) << int(write.command);
  }
  for (const vexo2::BitWrite& write : vexo2::SettingBitWrites()) {
    const auto payload = emulator::protocol2::RequestPayloadLength(write.command);
    ASSERT_TRUE(payload) << int(write.command);
    // Strictly less, as this is the index of a single byte and not an end.
    EXPECT_LT(write.payload_byte, *payload) << int(write.command);
    EXPECT_TRUE(write.image_offset == 352 || write.image_offset == 630) << int(write.command);
  }
}

TEST_F(Vexo2ControllerTest, SettingsBlockLandsOnImageOffsets339To1020) {
  Bytes block(682);
  // Steps of 7 run through all 256 byte values before they repeat, so a block stored at a slightly
  // wrong offset cannot match.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const Bytes before = controller_.GetImage();
  const Bytes information(before.begin(), before.begin() + 339);

  EXPECT_EQ(Ask(Request(0x1A, block)), BuildAnswer(0xF0, 0x1A, {}));
  const Bytes image = ReadImage();
  EXPECT_EQ(Bytes(image.begin() + 339, image.end()), block);
  // The part before offset 339 does not belong to the block and must come through unchanged.
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 339), information);
  EXPECT_EQ(controller_.GetSettings(), block);
}

TEST_F(Vexo2ControllerTest, FactorySettingsRestoreTheSettingsPartOnly) {
  const Bytes factory = controller_.GetFactorySettings();
  // Two changes with different fates: the cylinder setting must go back to its factory value,
  // while the reset counter must keep its 9.
  Ask(Request(0x1B, {1}));
  controller_.SetImageByte(vexo2::kResetCounterOffset, 9);
  const Bytes image = AnswerData(Ask(Request(0x26, {})));
  EXPECT_EQ(Bytes(image.begin() + 339, image.end()), factory);
  EXPECT_EQ(image[vexo2::kResetCounterOffset], 9);
  // The answer shows the image after the restore, not the one before it.
  EXPECT_EQ(image, controller_.GetImage());

  Bytes custom(682, 0x42);
  controller_.SetFactorySettings(custom);
  EXPECT_EQ(controller_.GetSettings(), factory);  // nothing changes until the request
  Ask(Request(0x26, {}));
  EXPECT_EQ(controller_.GetSettings(), custom);
  // One byte short of the 682 that the settings part holds.
  EXPECT_THROW(controller_.SetFactorySettings(Bytes(681)), std::invalid_argument);
}

TEST_F(Vexo2ControllerTest, InformationAreaTakesTheToolsRecordsAndAnswersTheArea) {
  // The tool's request: 143 data bytes, then 112 bytes of padding.
  Bytes payload(255, 0x00);
  for (std::size_t i = 0; i < 143; ++i) payload[i] = static_cast<std::uint8_t>(i + 1);
  // Offset 200 lies where the padding would land if all 255 payload bytes were copied: the data
  // ends at 42 + 143 = 185, the area at 42 + 255 = 297. The 0x5C must survive.
  controller_.SetImageByte(200, 0x5C);  // rest of the area, which the tool does not hold

  const Bytes answer = AnswerData(Ask(Request(0x3B, payload)));
  const Bytes image = controller_.GetImage();
  EXPECT_EQ(Bytes(image.begin() + 42, image.begin() + 185), Bytes(payload.begin(), payload.begin() + 143));
  EXPECT_EQ(image[200], 0x5C);
  // The answer is the area as the image now holds it, so it differs from the payload where the
  // padding was not stored.
  EXPECT_EQ(answer, Bytes(image.begin() + 42, image.begin() + 297));
}

TEST_F(Vexo2ControllerTest, ClearErrorsClearsTheFlagsAndTheErrorList) {
  controller_.SetLiveFrameByte(46, 0x00);
  // Clearing sets the four flag bits and keeps the rest: 0xA0 becomes 0xAF, not 0xFF.
  controller_.SetLiveFrameByte(47, 0xA0);  // upper bits are not error flags
  controller_.SetLiveFrameByte(48, 0x7E);
  controller_.SetImageByte(vexo2::kErrorListOffset, 3);
  controller_.SetImageByte(vexo2::kErrorListOffset + 1, 0xFF);

  EXPECT_EQ(Ask(Request(0x10, {0x00})), BuildAnswer(0xF0, 0x10, {}));
  const Bytes frame = AnswerData(Ask(Request(0x01, {0x01})));
  EXPECT_EQ(frame[46], 0xFF);
  EXPECT_EQ(frame[47], 0xAF);
  EXPECT_EQ(frame[48], 0xFF);
  const Bytes image = ReadImage();
  // The whole list, 40 bytes from 299 to 338, is filled and not just its first entry; the settings
  // begin right after it.
  EXPECT_TRUE(std::all_of(image.begin() + 299, image.begin() + 339, [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(Vexo2ControllerTest, ValveAndInjectorSwitchesShowInTheLiveFrame) {
  // One request feeds two places. Bit 0 of the first payload byte shows in frame byte 2 and the
  // second payload byte in frame byte 4, while bit 1 of the first goes to the image as flag 0x04.
  // Here bit 0 is on and bit 1 off; the next request swaps them, so each is seen both set and
  // cleared.
  EXPECT_EQ(Ask(Request(0x03, {0x01, 0xA5})), BuildAnswer(0xF0, 0x03, {}));
  Bytes frame = controller_.GetLiveFrame();
  EXPECT_EQ(frame[2] & 0x01, 0x01);
  EXPECT_EQ(frame[2] & 0x02, 0x02);  // automatic mode untouched
  EXPECT_EQ(frame[4], 0xA5);
  EXPECT_EQ(controller_.GetImageByte(352) & 0x04, 0);
  Ask(Request(0x03, {0x02, 0x0F}));
  frame = controller_.GetLiveFrame();
  EXPECT_EQ(frame[2] & 0x01, 0x00);
  EXPECT_EQ(controller_.GetImageByte(352) & 0x04, 0x04);
}

TEST_F(Vexo2ControllerTest, UnknownSubBytesAreNotAnswered) {
  // Unanswered, but still a request: it is well formed and enters the log, which makes it the one
  // that the count at the end finds.
  EXPECT_TRUE(Ask(Request(0x0C, {0x02})).empty());
  EXPECT_TRUE(Ask(Request(0x01, {0x00})).empty());
  EXPECT_TRUE(Ask(Request(0x05, {0x01})).empty());
  EXPECT_TRUE(Ask(Request(0x08, {0x00})).empty());
  EXPECT_TRUE(Ask(Request(0x10, {0x01})).empty());
  EXPECT_TRUE(Ask({0xF0, 0x0C, 0x00, 0xFD}).empty());  // wrong sum
  EXPECT_EQ(controller_.CountRequests(0x0C), 1u);      // the bad frame never was a request
}

TEST_F(Vexo2ControllerTest, RequestLogKeepsEveryRequestInOrder) {
  Ask(Request(0x01, {0x01}));
  // Two frames in one write have to be split into two requests, which gives three in all.
  Ask(emulator_test::Repeat(Request(0x0C, {0x00}), 2));
  const auto requests = controller_.GetRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].command, 0x01);
  EXPECT_EQ(controller_.CountRequests(0x0C), 2u);
  controller_.ClearRequests();
  EXPECT_TRUE(controller_.GetRequests().empty());
}

TEST_F(Vexo2ControllerTest, SetImageRefusesAnotherLength) {
  // A generation 2 image has 1021 bytes: 1020 is one too few, and offset 1021 is the first past
  // the end.
  EXPECT_THROW(controller_.SetImage(Bytes(1020)), std::invalid_argument);
  EXPECT_THROW(controller_.SetImageByte(1021, 0), std::out_of_range);
}

// The identification answer of each generation: the image length the tool
// expects of it, and the firmware version in its first two bytes.
struct GenerationCase {
  int generation;
  std::size_t image_bytes;
};

void PrintTo(const GenerationCase& c, std::ostream* os) {
  *os << "generation " << c.generation;
}

// Holds only the clock, because the controller needs the generation of the case and is built in
// the test body.
class Vexo2GenerationTest : public ::testing::TestWithParam<GenerationCase> {
 protected:
  testing_support::ScopedManualClock clock_;
};

TEST_P(Vexo2GenerationTest, IdentificationAnswerHasTheGenerationsImageLength) {
  const auto [generation, image_bytes] = GetParam();
  Vexo2ControllerOptions options;
  options.generation = generation;
  // Set along with the generation, since the answer reports the firmware major and the check below
  // expects it to equal the generation.
  options.firmware_major = static_cast<std::uint8_t>(generation);
  options.firmware_minor = 3;
  Vexo2Controller controller(options);

  const Bytes answer = controller.Exchange(emulator_test::ToBytes(emulator::kIdentificationProbe));
  ASSERT_TRUE(IsWellFormedAnswer(answer));
  EXPECT_EQ(answer.size(), image_bytes + 5);
  // The length is sent high byte first and counts the whole frame: 1346 image bytes make 1351,
  // sent as 05 47.
  EXPECT_EQ(answer[1] << 8 | answer[2], static_cast<int>(image_bytes + 5));
  EXPECT_EQ(answer[3], 0x0C);
  // Data starts at index 4, so this and the next byte are the first two of the image.
  EXPECT_EQ(answer[4], generation);
  EXPECT_EQ(answer[5], 3);
  EXPECT_EQ(vexo2::ImageBytes(generation), image_bytes);
}

INSTANTIATE_TEST_SUITE_P(Generations, Vexo2GenerationTest,
                         ::testing::Values(GenerationCase{2, 1021}, GenerationCase{3, 1021}, GenerationCase{4, 1346},
                                           GenerationCase{5, 1347}, GenerationCase{6, 1350}, GenerationCase{7, 1429},
                                           GenerationCase{8, 1567}, GenerationCase{9, 1567}),
                         [](const auto& info) { return "generation" + std::to_string(info.param.generation); });

// Both neighbours of the valid range must throw instead of giving a length.
TEST(Vexo2LayoutTest, NoGenerationOutside2To9) {
  EXPECT_THROW(vexo2::ImageBytes(1), std::invalid_argument);
  EXPECT_THROW(vexo2::ImageBytes(10), std::invalid_argument);
}

class ProbeCopiesTest : public ::testing::Test {
 protected:
  // Sets only the probe behaviour; the rest stays at the defaults, so an answer is a generation 2
  // image of 1026 bytes with its framing.
  Vexo2Controller Make(ProbeAnswer probe_answer) {
    Vexo2ControllerOptions options;
    options.probe_answer = probe_answer;
    return Vexo2Controller(options);
  }
  static Bytes Burst() { return emulator_test::Repeat(emulator_test::ToBytes(emulator::kIdentificationProbe), 3); }
  // Whole answers only, as the division rounds down; a cut-off answer shows up in a comparison of
  // the total size.
  static std::size_t Answers(const Bytes& out) { return out.size() / 1026; }

  testing_support::ScopedManualClock clock_{5000};
};

TEST_F(ProbeCopiesTest, EveryCopyAnswersEachOfTheThree) {
  Vexo2Controller controller = Make(ProbeAnswer::kEveryCopy);
  const Bytes out = controller.Exchange(Burst());
  EXPECT_EQ(out.size(), 3 * 1026u);
  EXPECT_EQ(Answers(out), 3u);
}

TEST_F(ProbeCopiesTest, OnceAnswersOnlyTheFirstCopyEvenWhenTheyArriveApart) {
  Vexo2Controller controller = Make(ProbeAnswer::kOnce);
  const Bytes probe = emulator_test::ToBytes(emulator::kIdentificationProbe);
  EXPECT_EQ(controller.Exchange(probe).size(), 1026u);
  // The copies come 50 ms apart, so the last one is 100 ms after the first and still counts as a
  // repeat. Repeats are not answered but are logged, hence the count of three.
  clock_.Advance(50);
  EXPECT_TRUE(controller.Exchange(probe).empty());
  clock_.Advance(50);
  EXPECT_TRUE(controller.Exchange(probe).empty());
  EXPECT_EQ(controller.CountRequests(0x0C), 3u);
}

TEST_F(ProbeCopiesTest, OnceAnswersANewProbeAfterAnotherRequestOrAfterTheWindow) {
  Vexo2Controller controller = Make(ProbeAnswer::kOnce);
  EXPECT_EQ(controller.Exchange(Burst()).size(), 1026u);
  // The clock has not moved, so it is this other request alone that makes the next probe count as
  // new.
  controller.Exchange(Request(0x01, {0x01}));
  EXPECT_EQ(controller.Exchange(Burst()).size(), 1026u);
  // Advances by exactly the window, so a gap equal to it already counts as over.
  clock_.Advance(Vexo2Controller::kProbeRepeatWindowMs);
  EXPECT_EQ(controller.Exchange(Burst()).size(), 1026u);
}

class BaudTest : public ::testing::Test {
 protected:
  testing_support::ScopedManualClock clock_;
  Vexo2Controller controller_;
  const Bytes probe_ = emulator_test::ToBytes(emulator::kIdentificationProbe);
};

TEST_F(BaudTest, AnswersOnlyAtItsOwnBaudRate) {
  controller_.OnLineBaud(57600);
  EXPECT_TRUE(controller_.Exchange(probe_).empty());
  EXPECT_EQ(controller_.CountRequests(0x0C), 0u);  // noise at the wrong speed
  controller_.OnLineBaud(9600);
  EXPECT_EQ(controller_.Exchange(probe_).size(), 1026u);
  controller_.OnLineBaud(0);  // a transport that cannot tell
  EXPECT_EQ(controller_.Exchange(probe_).size(), 1026u);
}

TEST_F(BaudTest, ChangeOfSpeedDropsAPartialRequest) {
  controller_.OnLineBaud(9600);
  // The first half of F0 0C 00 FC. The second half follows after the speed has changed and come
  // back; had the first half been kept, the two would form a valid request and be answered.
  EXPECT_TRUE(controller_.Exchange({0xF0, 0x0C}).empty());
  controller_.OnLineBaud(57600);
  controller_.OnLineBaud(9600);
  EXPECT_TRUE(controller_.Exchange({0x00, 0xFC}).empty());
  // The stray second half must not spoil the next complete probe either.
  EXPECT_EQ(controller_.Exchange(probe_).size(), 1026u);
}

}  // namespace
