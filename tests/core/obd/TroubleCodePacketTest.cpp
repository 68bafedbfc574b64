// Trouble codes and freeze-frame data read from adapter answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/obd/AdapterTestSupport.h"
#include "core/obd/VXAdapterOBDPacketPobierzRamkeZamrozona.h"
#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"

namespace {

using namespace obd_test;

struct CodesCase {
  const char* name;
  Bytes data;
  std::vector<std::string> codes;
  std::string header;
};

class TroubleCodesTest : public ::testing::TestWithParam<CodesCase> {};

TEST_P(TroubleCodesTest, AnswerDataGivesTheCodesInAnswerOrder) {
  const CodesCase& c = GetParam();
  TVXAdapterOBDPacketPobierzUsterki packet(nullptr, 10, false);
  packet.SetLengthInAnswer(true);
  AdapterLine::Compose(packet, 3);
  const Bytes answer = AdapterAnswer(3, c.data);
  ASSERT_TRUE(packet.CheckAnswer(answer));
  packet.SetAnswer(answer);
  EXPECT_EQ(packet.GetTroubleCodes(), c.codes);
  EXPECT_EQ(packet.GetHeaderHex(), c.header);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TroubleCodesTest,
    ::testing::Values(
        CodesCase{"two_codes_and_an_empty_pair", {0x43, 0x01, 0x33, 0x00, 0x00, 0xC1, 0x00}, {"P0133", "U0100"}, "43"},
        CodesCase{"no_data", {}, {}, "???"}, CodesCase{"unpaired_byte", {0x43, 0x01}, {}, "???"},
        CodesCase{"only_an_empty_pair", {0x43, 0x00, 0x00}, {}, "???"},
        CodesCase{"low_code", {0x43, 0x00, 0x01}, {"P0001"}, "43"},
        CodesCase{"body_and_chassis_letters", {0x47, 0x80, 0x12, 0x7F, 0xFF}, {"B0012", "C3FFF"}, "47"},
        CodesCase{"even_length_drops_its_last_byte", {0x43, 0x01, 0x33, 0x02}, {"P0133"}, "43"}),
    [](const ::testing::TestParamInfo<CodesCase>& info) { return info.param.name; });

// A list counts as answered only when the adapter's answer came over the
// line for the last request: a request that failed, one still on its way,
// and one its queue completed without a line (the link lost: no channel)
// keep the codes of the answer before, which must not pass for read.
TEST(TroubleCodesPacketTest, OnlyAnAnswerOverTheLineCountsAsAnswered) {
  AdapterLine line;
  TVXAdapterOBDPacketPobierzUsterki packet(&line.queue, 10, false);
  packet.SetLengthInAnswer(true);
  packet.SetMaxAttempts(1);
  AdapterLine::Compose(packet, 7);
  EXPECT_FALSE(packet.WasAnswered()) << "before any request";

  packet.Send();
  ASSERT_TRUE(line.StartNext());
  EXPECT_FALSE(packet.WasAnswered()) << "on its way";
  line.Finish(AdapterAnswer(7, {0x47, 0x04, 0x20}));
  EXPECT_TRUE(packet.WasAnswered());
  EXPECT_EQ(packet.GetTroubleCodes(), std::vector<std::string>{"P0420"});

  packet.Send();
  ASSERT_TRUE(line.StartNext());
  line.Finish({});
  EXPECT_FALSE(packet.WasAnswered()) << "failed";

  packet.Send();
  ASSERT_TRUE(line.StartNext());
  line.Finish(AdapterAnswer(7, {0x47, 0x04, 0x20}));
  ASSERT_TRUE(packet.WasAnswered());
  line.queue.SetChannel(nullptr);
  packet.Send();
  line.queue.Process();
  EXPECT_TRUE(packet.WasSuccessful()) << "completed by a queue without a line";
  EXPECT_FALSE(packet.WasAnswered());
  EXPECT_EQ(packet.GetTroubleCodes(), std::vector<std::string>{"P0420"}) << "the codes of the answer before";
}

TEST(FreezeFramePacketTest, RequestEndsWithPidAndFrameNumber) {
  TVXAdapterOBDPacketPobierzRamkeZamrozona packet(nullptr, 10, false);
  packet.SubCommand = 49;
  packet.Pid = 0x0C;
  packet.FrameNumber = 0;
  packet.AssignEnd();
  // Length field 8: six header bytes after it, PID and frame number.
  EXPECT_EQ(Hex(packet.GetRequest()), "F0 52 08 00 00 01 20 03 00 31 0C 00 AB");

  packet.Pid = 0x120;  // only the low byte is sent
  packet.FrameNumber = 0x102;
  packet.BuildRequest();
  EXPECT_EQ(Hex(Bytes(packet.GetRequest().end() - 3, packet.GetRequest().end() - 1)), "20 02");
}

TEST(FreezeFramePacketTest, AnswerDataIsAStatusAndThePidBytes) {
  const struct {
    Bytes data;
    std::uint8_t status;
    Bytes pidBytes;
  } cases[] = {
      {{0x82}, 0, {}},
      {{0x00}, 0, {}},
      {{0x41, 0x12, 0x34}, 0x41, {0x12, 0x34}},
      {{}, 0, {}},
  };
  for (const auto& c : cases) {
    TVXAdapterOBDPacketPobierzRamkeZamrozona packet(nullptr, 10, false);
    packet.SetLengthInAnswer(true);
    packet.SubCommand = 49;
    packet.AssignEnd();
    packet.SetAnswer(AdapterAnswer(49, c.data));
    EXPECT_EQ(packet.GetStatus(), c.status) << Hex(c.data);
    EXPECT_EQ(Hex(packet.GetData()), Hex(c.pidBytes)) << Hex(c.data);
  }
}

}  // namespace
