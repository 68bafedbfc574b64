// The screens' small queries and commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vexo/gen2/LogicFixture.h"

namespace kontroler2_test {
namespace {

using QueriesTest = KontrolerVexo2Test;

// The text ends before the first 0xFF, which is not printed: 12 AB FF 34 gives "12AB", and a
// leading 0xFF gives an empty text. 0xFE is an ordinary byte, so the last case shows all 16 bytes.
TEST_F(QueriesTest, SerialNumberIsHexUpToTheFirstErasedByte) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {{0x12, 0xAB, 0xFF, 0x34}, "12AB"},
      {{0xFF, 0x12}, ""},
      {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0xFE},
       "000102030405060708090A0B0C0D0EFE"},
  };
  for (const Case& c : cases) {
    auto& serial = Hard(13);
    // The filler 0x55 makes an overrun visible: reading past the 0xFF would add "55" pairs to the
    // text.
    for (unsigned i = 0; i < 16; ++i) serial.PutReceivedByte(i, i < c.bytes.size() ? c.bytes[i] : 0x55);
    EXPECT_EQ(logic().GetSerialNumberText(), c.text);
  }
}

TEST_F(QueriesTest, GasValveKeyTogglesTheValve) {
  // Compared with the value found at the start, so the test holds whichever state the valve begins
  // in.
  const double first = Value(1310);
  logic().ToggleGasValve();
  EXPECT_NE(Value(1310), first);
  logic().ToggleGasValve();
  EXPECT_EQ(Value(1310), first);
}

TEST_F(QueriesTest, RpmCorrectionMapIsClearedWhole) {
  auto& map = Hard(1210);
  // Every cell starts from a nonzero code, so a cell the clear skipped would fail below.
  for (unsigned i = 0; i < 338; ++i) map.PutReceivedByte(i, 200);
  logic().ClearKorekcjaOdObrotow();
  for (unsigned i = 0; i < 338; ++i) ASSERT_NEAR(Value(1210, i), 0.0, 0.78125 / 2) << i;
}

TEST_F(QueriesTest, ClearErrorsResetsTheFlagsAndAsksTheController) {
  Connect();
  for (int number : {1500, 1511, 1521, 1528}) {
    Hard(number).PutReceivedBitValue(0, 0);  // inverted: set
    EXPECT_EQ(Value(number), 1) << number;
  }
  logic().ClearErrors();
  // Checked before AnswerAll, so these zeros come from ClearErrors itself and not from an answer.
  for (int number : {1500, 1511, 1521, 1528}) EXPECT_EQ(Value(number), 0) << number;
  AnswerAll();
  // Command 16 went out (after the write guard accepted this PC).
  bool sent = false;
  // The size test comes first so that a short write is never indexed; the match may be any of the
  // writes, since other exchanges go out too.
  for (const testing_support::Bytes& request : port_->Writes()) sent |= request.size() >= 3 && request[1] == 0x10;
  EXPECT_TRUE(sent);
}

TEST_F(QueriesTest, CapabilitiesOfGeneration2) {
  Receive(45, 3);
  EXPECT_TRUE(logic().HasKorekcjaOdObrotow());
  EXPECT_TRUE(logic().HasKorekcjaOdTemperatury());
  EXPECT_TRUE(logic().HasPodgrzewaczWtrGazowych());
  EXPECT_FALSE(logic().HasKorekcjaOdCisnienia());
  EXPECT_FALSE(logic().HasDaneOBD());
  EXPECT_FALSE(logic().IsAutoAdaptacjaOn());
  EXPECT_FALSE(logic().HasAutoAdaptacja());
  // Model 2 loses two of the abilities that model 3 had; the new byte alone changes the answers.
  Receive(45, 2);
  EXPECT_FALSE(logic().HasKorekcjaOdObrotow());
  EXPECT_FALSE(logic().HasPodgrzewaczWtrGazowych());
}

TEST_F(QueriesTest, FirmwareUploadStateOfAnIdleLogic) {
  EXPECT_FALSE(logic().IsFirmwareUploadRunning());
  // Finished means only that no upload is running, so it is true here although the upload is not
  // OK.
  EXPECT_TRUE(logic().IsFirmwareUploadFinished());
  EXPECT_FALSE(logic().IsFirmwareUploadOk());
  EXPECT_FALSE(logic().IsUpdateMode());
  logic().SetUpdateMode();
  EXPECT_TRUE(logic().IsUpdateMode());
}

TEST_F(QueriesTest, SettingsBlockGoesOnlyToAConnectedController) {
  logic().SendSettings();
  // A send without a connection is dropped, not queued for later.
  EXPECT_FALSE(MainQueue().ContainsPacket(&Request(vexo::gen2::Packet::kSettingsBlock)));
  Connect();
  EventCounter writtenConnected(logic().EventSettingsWritten);
  logic().SendSettings();
  EXPECT_TRUE(MainQueue().ContainsPacket(&Request(vexo::gen2::Packet::kSettingsBlock)));
  AnswerAll();
  EXPECT_EQ(writtenConnected.count, 0);  // no settings file was loaded
  EXPECT_FALSE(logic().IsSettingsSendPending());
}

TEST_F(QueriesTest, ClearSendPendingAllReleasesHeldAnswers) {
  // A local edit waiting for its write keeps the controller's bytes out.
  Scalar(110).SetFirstValue(500);
  logic().ClearSendPendingAll();
  Receive(110, 3);
  // Byte 3 reads as 30; with the edit still pending the value would stay at 500.
  EXPECT_EQ(Value(110), 30);
}

}  // namespace
}  // namespace kontroler2_test
