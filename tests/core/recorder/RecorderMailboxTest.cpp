// The recorder mailbox against a recorder drive made by the test: the
// frames and their CRC, the configuration file, file and raw mode, the
// commands' answers including bad CRCs, failures and silence, the last
// error and the recorder's time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/recorder/RecorderMailbox.h"
#include "support/FakeRecorder.h"
#include "support/ManualClock.h"
#include "support/TestPaths.h"

namespace {

using testing_support::AnswerFrame;
using testing_support::ConfigurationFile;
using testing_support::FakeRecorder;
using testing_support::RecorderBytes;
using testing_support::WriteBytes;
using vexo::recorder::RecorderMailbox;
namespace fs = std::filesystem;

// Most tests start from a fake drive below a temporary folder and a mailbox that reaches it only
// through recorder_. The simulated clock starts at 1000 ms, so the time limits can be tested
// without real waiting.
class MailboxTest : public ::testing::Test {
 protected:
  MailboxTest() : recorder_(temp_.path() / "drive", clock_.clock()), mailbox_(recorder_) {}

  // The settings folder beneath the drive root, and its path as the tab
  // forms it from the drive root.
  static constexpr char kSettings[] = "/Rejestrator/Ustawienia/";
  // Plain string joining, because the mailbox's path getters are compared with it character by
  // character.
  std::string Settings() const { return recorder_.Root() + kSettings; }
  // Leaves the mailbox in file mode: naming the raw device does not switch raw mode on, that takes
  // SetRawModeByFirmware. A failed ASSERT returns from this helper only, so the calling test would
  // still run on.
  void Recognise() {
    ASSERT_TRUE(mailbox_.CheckSettingsFolder(recorder_.Root(), kSettings));
    mailbox_.SetRawDevice(recorder_.Image());
  }

  // The order of these members matters. recorder_ is built from temp_ and clock_, and mailbox_
  // from recorder_, so each must be declared after what it uses; destruction then runs the other
  // way round.
  testing_support::TempDir temp_;
  testing_support::ScopedManualClock clock_{1000};
  FakeRecorder recorder_;
  RecorderMailbox mailbox_;
};

TEST(RecorderCrc, IsXmodemOfTheCheckString) {
  RecorderMailbox mailbox;
  const std::string check = "123456789";
  // CRC-16/XMODEM's published check value.
  EXPECT_EQ(mailbox.CalcCrc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x31C3);
  // With no bytes the result is the start value 0, and the null pointer is accepted with length 0.
  EXPECT_EQ(mailbox.CalcCrc16(nullptr, 0), 0);
}

// A request is always one 512-byte frame: the command in byte 0, the payload from byte 1, zeros up
// to byte 509, and the CRC of bytes 0 to 509 in the last two bytes.
TEST(RecorderFrames, RequestHoldsCommandPayloadZerosAndCrcLowByteFirst) {
  RecorderMailbox mailbox;
  const RecorderBytes payload = {16, 12, 26, 19, 45, 30};
  const RecorderBytes frame = mailbox.BuildRequest(1, payload);
  ASSERT_EQ(frame.size(), 512u);
  EXPECT_EQ(frame[0], 1);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(frame[1 + i], payload[i]);
  for (std::size_t i = 7; i < 510; ++i) ASSERT_EQ(frame[i], 0) << i;
  // The expected CRC comes from the test support's own function and not from the mailbox's
  // CalcCrc16.
  const std::uint16_t crc = testing_support::Xmodem(frame.data(), 510);
  EXPECT_EQ(frame[510], crc & 0xFF);
  EXPECT_EQ(frame[511], crc >> 8);
}

TEST(RecorderFirmware, RawModeFrom42Point19) {
  const struct {
    int major, minor;
    bool raw;
  } cases[] = {{42, 18, false}, {42, 19, true}, {43, 0, true}, {41, 99, false}, {0, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(RecorderMailbox::IsRawModeFirmware(c.major, c.minor), c.raw) << c.major << "." << c.minor;
    RecorderMailbox mailbox;
    mailbox.SetRawModeByFirmware(c.major, c.minor);
    EXPECT_EQ(mailbox.IsRawMode(), c.raw);
  }
  // Never switched off by an older version.
  RecorderMailbox mailbox;
  mailbox.SetRawModeByFirmware(43, 0);
  mailbox.SetRawModeByFirmware(1, 0);
  EXPECT_TRUE(mailbox.IsRawMode());
}

// The text has no leading zeros, and day 0 is 1 January 1980. Since 1980 is a leap year, 365 days
// still give 31 December and only 366 reach 1981. The 7305 days to 2000 are 20 * 365 plus 5 leap
// days; the 43830 to 2100 are 120 * 365 plus 30.
TEST(RecorderTime, CountsFrom1980WithLeapYears) {
  const struct {
    std::uint32_t seconds;
    const char* text;
  } cases[] = {
      {0, "1980-1-1 0:0:0"},
      {365u * 86400u, "1980-12-31 0:0:0"},
      {366u * 86400u, "1981-1-1 0:0:0"},
      {(31u + 29u) * 86400u - 1u, "1980-2-29 23:59:59"},
      {(31u + 29u) * 86400u, "1980-3-1 0:0:0"},
      // 2000 is a leap year (divisible by 400): 7305 days after 1980 is
      // 2000-01-01; 59 more days reach 29 February.
      {(7305u + 59u) * 86400u + 3661u, "2000-2-29 1:1:1"},
      // 2100 is none: 2100-01-01 is 43830 days after 1980; 59 days later
      // is 1 March.
      {(43830u + 59u) * 86400u, "2100-3-1 0:0:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(RecorderMailbox::FormatRecorderTime(c.seconds), c.text) << c.seconds;
  EXPECT_TRUE(RecorderMailbox::IsLeapYear(2000));
  EXPECT_FALSE(RecorderMailbox::IsLeapYear(1900));
  EXPECT_TRUE(RecorderMailbox::IsLeapYear(1980));
  // Past the 128 years: some text, no failure.
  EXPECT_FALSE(RecorderMailbox::FormatRecorderTime(0xFFFFFFFFu).empty());
}

// The three paths are empty until the first check, and a later check without SYS.OUT fails even
// though SYS.IN is still there.
TEST_F(MailboxTest, SettingsFolderNeedsBothMailboxFiles) {
  EXPECT_EQ(mailbox_.GetRequestPath(), "");
  EXPECT_TRUE(mailbox_.CheckSettingsFolder(recorder_.Root(), kSettings));
  EXPECT_EQ(mailbox_.GetRequestPath(), Settings() + "SYS.IN");
  EXPECT_EQ(mailbox_.GetAnswerPath(), Settings() + "SYS.OUT");
  EXPECT_EQ(mailbox_.GetConfigurationPath(), Settings() + "CONFIG.DAT");
  fs::remove(recorder_.SettingsFolder() / "SYS.OUT");
  EXPECT_FALSE(mailbox_.CheckSettingsFolder(recorder_.Root(), kSettings));
  // The paths are stored whatever the result, but nothing is written there.
  EXPECT_EQ(mailbox_.GetRequestPath(), Settings() + "SYS.IN");
  // Comparing the file's bytes before and after shows that the refused command did not touch
  // SYS.IN, which still exists at this point.
  const RecorderBytes before = testing_support::ReadBytes(recorder_.SettingsFolder() / "SYS.IN");
  EXPECT_FALSE(mailbox_.SendCommand(63));
  EXPECT_EQ(testing_support::ReadBytes(recorder_.SettingsFolder() / "SYS.IN"), before);
  EXPECT_TRUE(recorder_.requests().empty());
}

// A configuration is taken over as a whole or not at all: a file that is short, damaged or missing
// makes the read fail, and the offset from the last good read stays in force.
TEST_F(MailboxTest, ConfigurationFileGivesTheRawOffset) {
  mailbox_.CheckSettingsFolder(recorder_.Root(), kSettings);
  EXPECT_FALSE(mailbox_.ReadConfigDat(false)) << "only while the recorder is present";
  ASSERT_TRUE(mailbox_.ReadConfigDat(true));
  EXPECT_EQ(mailbox_.GetRawOffset(), FakeRecorder::kRawOffset);
  EXPECT_EQ(mailbox_.GetConfigurationValue(), 0x12345678u);

  const fs::path config = recorder_.SettingsFolder() / "CONFIG.DAT";
  RecorderBytes short_file = ConfigurationFile(1, 0x200);
  // One byte less than the 15 that the mailbox needs.
  short_file.resize(14);
  RecorderBytes bad_crc = ConfigurationFile(1, 0x200);
  // Flipping the bits of byte 13 makes the stored CRC disagree with the content, while length and
  // magic stay right.
  bad_crc[13] ^= 0xFF;
  const struct {
    const char* what;
    RecorderBytes bytes;
  } damaged[] = {
      {"14 bytes", short_file},
      {"magic in another order", ConfigurationFile(1, 0x200, {0xAA, 0x55, 0x3C, 0x3C})},
      {"wrong CRC", bad_crc},
      {"empty", {}},
  };
  for (const auto& c : damaged) {
    WriteBytes(config, c.bytes);
    EXPECT_FALSE(mailbox_.ReadConfigDat(true)) << c.what;
    EXPECT_EQ(mailbox_.GetRawOffset(), FakeRecorder::kRawOffset) << c.what << ": previous value kept";
  }
  fs::remove(config);
  EXPECT_FALSE(mailbox_.ReadConfigDat(true));
  // Bytes after the 15th are ignored.
  RecorderBytes longer = ConfigurationFile(7, 0x600);
  // The filler is not zero, so it would upset the CRC if the mailbox counted more than the first
  // 15 bytes.
  longer.resize(100, 0xAB);
  WriteBytes(config, longer);
  EXPECT_TRUE(mailbox_.ReadConfigDat(true));
  EXPECT_EQ(mailbox_.GetRawOffset(), 0x600u);
}

TEST_F(MailboxTest, FileModeAnswersComeFromTheAnswerFile) {
  Recognise();
  // 42.18 is the last version below the raw mode limit, so the mailbox must stay with the answer
  // file even after it has learned the version.
  recorder_.SetFirmware(42, 18);
  ASSERT_TRUE(mailbox_.SendCommand(63));
  ASSERT_EQ(recorder_.requests().size(), 1u);
  EXPECT_EQ(recorder_.requests()[0].command, 63);
  EXPECT_TRUE(recorder_.requests()[0].crc_ok);
  RecorderBytes data;
  ASSERT_TRUE(mailbox_.ReadResponseData(data));
  // 512 bytes less the status byte in front and the two CRC bytes at the end.
  ASSERT_EQ(data.size(), 509u);
  EXPECT_EQ(data[0], 42);
  EXPECT_EQ(data[1], 18);
  for (const auto& read : recorder_.reads()) EXPECT_EQ(read.path, Settings() + "SYS.OUT");
  // The version answer carries major and minor in its first two bytes, which are what decides the
  // mode.
  mailbox_.SetRawModeByFirmware(data[0], data[1]);
  EXPECT_FALSE(mailbox_.IsRawMode());
}

// In file mode only some commands may be sent. The refusal comes before the request file is
// written, so the recorder sees nothing.
TEST_F(MailboxTest, FileModeRefusesCommandsOfRawModeWithoutWriting) {
  Recognise();
  for (const std::uint8_t command : {69, 254, 3, 0}) {
    EXPECT_FALSE(mailbox_.SendCommand(command)) << int(command);
  }
  EXPECT_TRUE(recorder_.requests().empty());
  // Values other than the defaults, so that the test can tell cleared outputs from untouched ones.
  int code = 7;
  std::string text = "x";
  EXPECT_FALSE(mailbox_.ReadLastError(code, text));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "");
  for (const std::uint8_t command : {1, 2, 63, 70}) EXPECT_TRUE(mailbox_.IsCommandAllowed(command));
}

TEST_F(MailboxTest, RawModeReadsOnlyTheConfiguredPlaceOfTheVolume) {
  Recognise();
  // Raw mode needs the offset from the configuration file, so this read comes before the first raw
  // command.
  ASSERT_TRUE(mailbox_.ReadConfigDat(true));
  recorder_.SetFirmware(42, 19);
  mailbox_.SetRawModeByFirmware(42, 19);
  // The four values come back joined by slashes: 17, 3, 0x1234 as decimal 4660, and the time,
  // where 366 days and 3600 seconds give 1981-1-1 1:0:0.
  recorder_.SetLastError(17, 3, 0x1234, 366u * 86400u + 3600u);
  int code = 0;
  std::string text;
  ASSERT_TRUE(mailbox_.ReadLastError(code, text));
  EXPECT_EQ(code, 17);
  EXPECT_EQ(text, "17/3/4660/1981-1-1 1:0:0");
  // Without at least one read the loop below would pass without checking anything.
  ASSERT_FALSE(recorder_.reads().empty());
  for (const auto& read : recorder_.reads()) {
    EXPECT_EQ(read.path, recorder_.Image());
    EXPECT_EQ(read.offset, FakeRecorder::kRawOffset);
    EXPECT_EQ(read.length, 512u);
  }
}

TEST_F(MailboxTest, LastErrorCodeZeroIsNoError) {
  Recognise();
  ASSERT_TRUE(mailbox_.ReadConfigDat(true));
  recorder_.SetFirmware(43, 0);
  mailbox_.SetRawModeByFirmware(43, 0);
  // The other fields are deliberately not zero: code 0 alone decides that there is no error, and
  // then no text is made from them.
  recorder_.SetLastError(0, 9, 9, 9);
  int code = 5;
  std::string text;
  EXPECT_FALSE(mailbox_.ReadLastError(code, text));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "");
}

// SendCommand and ReadResponseData judge different things. The send goes by the status, so status
// 1 with a wrong CRC, or in a frame of 300 bytes, still counts as answered; the CRC and the length
// are judged only when the data is read. Status 2 ends the wait at once as a failure.
TEST_F(MailboxTest, AnswersThatAreNotGood) {
  Recognise();
  const struct {
    const char* what;
    FakeRecorder::Answer answer;
    bool send;         // what SendCommand reports
    bool data;         // whether ReadResponse hands out data
    std::uint32_t ms;  // simulated time the send took, at most
  } cases[] = {
      {"status 1, wrong CRC", FakeRecorder::Answer::kBadCrc, true, false, 20},
      {"status 2", FakeRecorder::Answer::kFailed, false, false, 20},
      {"frame of 300 bytes", FakeRecorder::Answer::kShort, true, false, 20},
      {"no answer", FakeRecorder::Answer::kSilent, false, false, 1100},
  };
  for (const auto& c : cases) {
    recorder_.SetAnswer(63, c.answer);
    // Time moves only on the simulated clock, so the difference is exactly what the mailbox spent
    // waiting.
    const platform::Tick start = clock_.NowMs();
    EXPECT_EQ(mailbox_.SendCommand(63), c.send) << c.what;
    EXPECT_LE(clock_.NowMs() - start, c.ms) << c.what;
    RecorderBytes data;
    EXPECT_EQ(mailbox_.ReadResponseData(data), c.data) << c.what;
    EXPECT_TRUE(data.empty()) << c.what;
  }
  // The silent recorder: the wait ends at 1000 ms after the request.
  recorder_.SetAnswer(63, FakeRecorder::Answer::kSilent);
  // The table gives only an upper limit of 1100 ms. This adds the lower one, so that a wait given
  // up too early fails too.
  const platform::Tick start = clock_.NowMs();
  EXPECT_FALSE(mailbox_.SendCommand(63));
  EXPECT_GE(clock_.NowMs() - start, 1000u);
}

TEST_F(MailboxTest, BadCrcStillHandsOutStatusAndStoredCrc) {
  Recognise();
  // The answer is put straight into the file without a request, as ReadResponse only reads what is
  // there.
  WriteBytes(recorder_.SettingsFolder() / "SYS.OUT", AnswerFrame(1, {1, 2}, true));
  std::uint8_t status = 0;
  std::uint16_t crc = 0;
  RecorderBytes data;
  EXPECT_FALSE(mailbox_.ReadResponse(status, crc, data));
  EXPECT_EQ(status, 1);
  const RecorderBytes frame = AnswerFrame(1, {1, 2}, true);
  // The stored CRC is handed out as found, low byte first, even though it does not match the
  // frame.
  EXPECT_EQ(crc, frame[510] | (frame[511] << 8));
  EXPECT_TRUE(data.empty());
}

// The mark holds for one command: SendCommand clears it and skips the wait for an answer. With a
// silent recorder the same command would otherwise fail after 1000 ms.
TEST_F(MailboxTest, NoReplyReturnsRightAfterWriting) {
  Recognise();
  recorder_.SetAnswer(70, FakeRecorder::Answer::kSilent);
  mailbox_.SetNoReply();
  const platform::Tick start = clock_.NowMs();
  EXPECT_TRUE(mailbox_.SendCommand(70));
  // Even without a reply the send takes 10 ms of simulated time.
  EXPECT_EQ(clock_.NowMs() - start, 10u);
  EXPECT_FALSE(mailbox_.IsNoReply());
  EXPECT_TRUE(recorder_.reads().empty());
}

TEST_F(MailboxTest, PulledDriveFailsAtOnceAndClearsNoReply) {
  Recognise();
  recorder_.Pull();
  mailbox_.SetNoReply();
  const platform::Tick start = clock_.NowMs();
  EXPECT_FALSE(mailbox_.SendCommand(63));
  // The clock has not moved, so the failure comes before any waiting.
  EXPECT_EQ(clock_.NowMs(), start);
  EXPECT_FALSE(mailbox_.IsNoReply());
  EXPECT_FALSE(mailbox_.ReadConfigDat(true));
  // The request file is never made anew on a drive that went away.
  EXPECT_FALSE(fs::exists(recorder_.SettingsFolder() / "SYS.IN"));
}

// The drive is recognised first and turns read-only afterwards, so it is the write that fails. The
// no-reply mark is cleared here too; left standing, it would make the next command skip its
// answer.
TEST_F(MailboxTest, ReadOnlyDriveFailsTheSend) {
  Recognise();
  recorder_.read_only = true;
  mailbox_.SetNoReply();
  EXPECT_FALSE(mailbox_.SendCommand(63));
  EXPECT_FALSE(mailbox_.IsNoReply());
  EXPECT_TRUE(recorder_.requests().empty());
}

}  // namespace
