// Settings files on a model without a controller: the current format's
// bytes, the round trip of every body entry, the older format byte by byte,
// and the load results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen2/ModelTestSupport.h"
#include "core/vexo/settings/SettingsRig.h"

namespace settings_test {
namespace {

using kontroler2_test::EventCounter;
using testing_support::Hex;

// The body of the current format, in file order.
constexpr int kBody[] = {101, 102, 103, 104, 150, 151, 152, 153, 160, 161, 162, 163,  164,  222,  171, 172, 173,
                         174, 175, 176, 177, 105, 106, 180, 181, 182, 107, 108, 115,  110,  111,  112, 450, 451,
                         452, 453, 454, 455, 456, 457, 458, 459, 405, 220, 221, 170,  224,  116,  109, 300, 301,
                         302, 303, 304, 305, 306, 307, 117, 118, 119, 120, 121, 1210, 1211, 1215, 223, 226};
// The round trip only visits the numbers listed here, so an entry dropped from the list would go
// untested without a failure. The count catches that, though not one number swapped for another.
static_assert(std::size(kBody) == 67);

// Identity records start after the family and reserved byte
// (kFamilyOffset + 2); each one-byte record is 9 bytes, the build year's 10.
constexpr std::size_t kIdentityOffset = 64;

// Save and Load take the logic as an argument, so a test can write a file with the fixture's model
// and read it into a second one, as the round trip does.
class SettingsFileTest : public kontroler2_test::KontrolerVexo2Test {
 protected:
  SettingsFileTest() { logic().ClearSendPendingAll(); }

  // A failed save is recorded but does not stop the test; the caller then gets whatever the stream
  // holds.
  Bytes Save(TKontrolerVexo_v2& logic) {
    TSerializacjaDanych stream;
    EXPECT_TRUE(logic.SaveSettings(stream));
    return StreamContent(stream);
  }
  // The result is handed back unchecked because several tests expect a refusal. The identity
  // belongs to the caller, who can fill it beforehand to see which entries a load leaves alone.
  int Load(TKontrolerVexo_v2& logic, const Bytes& file, Identity& identity) {
    TSerializacjaDanych stream;
    Fill(stream, file);
    return logic.LoadSettings(stream, identity);
  }
  // The record as the parameter itself writes it, so comparing two of them compares the counts as
  // well as the data.
  Bytes RawRecord(TVexo_v2& model, int number) {
    TSerializacjaDanych stream;
    model.GetParamObject(number)->SaveRaw(stream);
    return StreamContent(stream);
  }
};

TEST_F(SettingsFileTest, CurrentFormatBytesFollowTheLayout) {
  // The received values give the expected bytes below. Parameter 35 is sent low byte first: 0xDC
  // and 0x07 make 0x07DC, the year 2012.
  Receive(41, 2);
  Receive(42, 7);
  Receive(35, 0xDC, 0);
  Receive(35, 0x07, 1);
  Receive(101, 3);
  Receive(226, 0x2A);
  Hard(160).PutReceivedBitValue(0, 1);
  Hard(160).PutReceivedBitValue(1, 0);
  Hard(160).PutReceivedBitValue(2, 1);  // not carried by the file
  const Bytes file = Save(logic());

  // Guards the fixed offsets read below. The 84 bytes are the first nine body entries: 101 and 102
  // with 9 each, 103 and 104 with 10 each, 150 to 153 with 9 each, and 10 for 160, which therefore
  // starts 74 bytes into the body.
  ASSERT_GT(file.size(), kBodyOffset + 84);
  // A length byte of 9, nine characters and a zero. The explicit length 11 keeps that zero in the
  // expected string, which would otherwise end before it.
  const std::string header(file.begin(), file.begin() + 11);
  EXPECT_EQ(header, std::string("\x09NoweUstV2\x00", 11));
  // Length of the class tag that follows. The tag's field is 50 bytes wide: 25 characters from
  // offset 12, then zeros up to the family byte at 62.
  EXPECT_EQ(file[11], 25);
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 37), "VexoUst_TKontrolerVexo_v2");
  EXPECT_EQ(Bytes(file.begin() + 37, file.begin() + 62), Bytes(25, 0));
  // The family byte, then the reserved byte at 63, which is written as 1.
  EXPECT_EQ(file[kFamilyOffset], 2);
  EXPECT_EQ(file[63], 1);
  // Records 1 (41), 2 (42) and 5 (35, two bytes).
  EXPECT_EQ(Hex(Bytes(file.begin() + kIdentityOffset, file.begin() + kIdentityOffset + 18)),
            Hex(vexo2_test::Expand("00 00 00 00 01 00 00 00 02 00 00 00 00 01 00 00 00 07")));
  EXPECT_EQ(Hex(Bytes(file.begin() + 100, file.begin() + 110)),
            Hex(vexo2_test::Expand("00 00 00 00 02 00 00 00 DC 07")));
  // Body entry 1 (101) and the special record of 160 after 101-104 and the
  // four LED thresholds.
  EXPECT_EQ(Hex(Bytes(file.begin() + kBodyOffset, file.begin() + kBodyOffset + 9)),
            Hex(vexo2_test::Expand("00 00 00 00 01 00 00 00 03")));
  EXPECT_EQ(Hex(Bytes(file.begin() + 256, file.begin() + 266)),
            Hex(vexo2_test::Expand("02 00 00 00 01 00 00 00 00 00")));
  // The last record, 226.
  EXPECT_EQ(Hex(Bytes(file.end() - 9, file.end())), Hex(vexo2_test::Expand("00 00 00 00 01 00 00 00 2A")));
}

TEST_F(SettingsFileTest, FamilyByteWritesGenerationThreeAsTwo) {
  const struct {
    double version;
    int family;
  } kCases[] = {{2, 2}, {3, 2}, {4, 4}, {9, 9}};
  // Only 3 is mapped to another number; the later versions 4 and 9 go into the file as they are.
  // Settle runs between the change and the save.
  for (const auto& c : kCases) {
    Scalar(1).SetFirstValue(c.version);
    Settle();
    EXPECT_EQ(Save(logic())[kFamilyOffset], c.family) << c.version;
  }
}

TEST_F(SettingsFileTest, EveryBodyEntryRoundTrips) {
  for (int number : kBody) {
    TVirtualVexoHardParameter& param = Hard(number);
    // The cast keeps the low eight bits: parameter 101 starts with 707 - 512 = 195. Steps of 13 do
    // not repeat within 256 bytes, so a shifted or swapped byte shows even in the long table 405.
    for (int i = 0; i < param.GetByteCount(); ++i)
      param.PutReceivedByte(static_cast<unsigned>(i), static_cast<std::uint8_t>(number * 7 + i * 13));
    for (int b = 0; b < param.GetBitCount(); ++b) {
      // Parameter 160 carries only bits 0 and 1.
      const int bit = number == 160 ? (b < 2 ? 1 : 0) : (number + b) & 1;
      param.PutReceivedBitValue(static_cast<unsigned>(b), static_cast<std::uint8_t>(bit));
    }
    // The values compared at the end come from GetValue, so they have to be brought in line with
    // the raw bytes just written.
    param.DecodeRaw();
  }
  const Bytes file = Save(logic());

  std::unique_ptr<TVexo_v2> fresh = MakeModel();
  fresh->GetKontroler()->ClearSendPendingAll();
  Identity identity{};
  ASSERT_EQ(Load(*fresh->GetKontroler(), file, identity), TKontrolerVexo_v2::kSettingsLoaded);
  EXPECT_EQ(fresh->GetKontroler()->GetLoadedSettingsFamily(), 2);
  for (int number : kBody) {
    EXPECT_EQ(Hex(RawRecord(*fresh, number)), Hex(RawRecord(*model_, number))) << number;
    auto* mine = dynamic_cast<TAVirtualVexoScalarParam*>(Param(number));
    auto* theirs = dynamic_cast<TAVirtualVexoScalarParam*>(fresh->GetParamObject(number).get());
    // Both models must agree on whether the parameter is a scalar. One that is not has no values
    // to compare, and its raw record has already been checked.
    ASSERT_EQ(mine != nullptr, theirs != nullptr) << number;
    if (!mine) continue;
    fresh->GetParamObject(number)->DecodeRaw();
    for (unsigned i = 0; i < mine->GetValueCount(); ++i) EXPECT_EQ(theirs->GetValue(i), mine->GetValue(i)) << number;
  }
}

TEST_F(SettingsFileTest, IdentityOfTheFileIsHandedBack) {
  const Bytes saved = Save(logic());
  Bytes file = saved;
  // Offsets of single data bytes. Each record starts with eight bytes of counts, so the firmware
  // major, first in the block, has its data at 64 + 8 = 72, and the build year's two bytes are at
  // 108 and 109.
  file[kModelByteOffset] = 5;  // VEXO-9
  file[kBoardByteOffset] = 4;
  file[kIdentityOffset + 8] = 7;  // firmware major
  file[100 + 8] = 0xDD;           // build year 2013
  file[100 + 9] = 0x07;
  Identity identity{};
  // -1 marks entries the load did not fill.
  identity.fill(-1);
  const int result = Load(logic(), file, identity);
  // The result is left open on purpose: the file now names another model, and the identity has to
  // come back whether or not the type is accepted.
  EXPECT_NE(result, TKontrolerVexo_v2::kSettingsNotAFile);
  EXPECT_EQ(identity[vexo::settings::kIdModel], 5);
  EXPECT_EQ(identity[vexo::settings::kIdBoard], 4);
  EXPECT_EQ(identity[vexo::settings::kIdFirmwareMajor], 7);
  EXPECT_EQ(identity[vexo::settings::kIdBuildYear], 2013);
  EXPECT_EQ(identity[vexo::settings::kIdCylinderVariant], 4);
}

TEST_F(SettingsFileTest, LoadResults) {
  const Bytes good = Save(logic());
  // Copies the good file and changes one byte, so each case differs from a loadable file in that
  // byte alone.
  auto with = [&good](std::size_t offset, std::uint8_t value) {
    Bytes file = good;
    file[offset] = value;
    return file;
  };
  Bytes older(700, 0);
  const std::string olderHeader("\x09VexoUstV2", 10);
  std::copy(olderHeader.begin(), olderHeader.end(), older.begin());
  older[11] = 2;
  Bytes olderShort = older;
  olderShort.pop_back();
  Bytes olderLong = older;
  olderLong.push_back(0);

  // Results: 0 is loaded, 1 is not a settings file, 4 is a family above 9. The older format must
  // be exactly 700 bytes with version 2 at offset 11. The family reads 0 after a refusal or an
  // older file, and since all cases share one logic, the 9 of an earlier case must not linger.
  const struct {
    const char* name;
    Bytes file;
    int result;
    int family;
  } kCases[] = {
      {"current", good, 0, 2},
      {"family 9", with(kFamilyOffset, 9), 0, 9},
      {"family 10", with(kFamilyOffset, 10), 4, 0},
      {"family 255", with(kFamilyOffset, 255), 4, 0},
      {"foreign header", with(1, 'X'), 1, 0},
      {"wrong class tag", with(20, 'X'), 1, 0},
      {"empty", Bytes{}, 1, 0},
      {"older", older, 0, 0},
      {"older 699 bytes", olderShort, 1, 0},
      {"older 701 bytes", olderLong, 1, 0},
      {"older version 3",
       [&] {
         Bytes file = older;
         file[11] = 3;
         return file;
       }(),
       1, 0},
  };
  for (const auto& c : kCases) {
    Identity identity{};
    EXPECT_EQ(Load(logic(), c.file, identity), c.result) << c.name;
    EXPECT_EQ(logic().GetLoadedSettingsFamily(), c.family) << c.name;
  }
}

// The older format has no counts, only fixed offsets, so one wrong offset puts a byte into the
// wrong parameter. Bytes the load must ignore get non-zero fillers, so that using them would show.
TEST_F(SettingsFileTest, OlderFormatAppliesItsOffsets) {
  Bytes file(700, 0);
  const std::string header("\x09VexoUstV2", 10);
  std::copy(header.begin(), header.end(), file.begin());
  file[11] = 2;
  file[12] = 0x03;  // 101
  file[13] = 0x05;  // 102
  // Parameters 103, 104 and 117 are split: byte 1 sits here among the early fields, byte 0 near
  // the end, from offset 695.
  file[14] = 0x11;  // 103 byte 1
  file[15] = 0x12;  // 104 byte 1
  file[16] = 0xEE;  // second byte of the 104 field: not used
  for (int i = 0; i < 4; ++i) file[17 + i] = static_cast<std::uint8_t>(0x20 + i);  // 150-153
  // 0xFD is 1111 1101 in binary. Bits 2 to 7 are set in the file, yet are expected as 0 below.
  file[21] = 0xFD;  // 160: bit 0 set, bit 1 clear, the rest dropped
  for (int i = 0; i < 4; ++i) file[22 + i] = static_cast<std::uint8_t>(i);  // 161-164
  // Read from the lowest bit up: 0xA5 is 1010 0101, which gives 1, 0, 1, 0, 0, 1, 0, 1 in the
  // order listed.
  file[26] = 0xA5;  // 222 1, 171 0, 172 1, 173 0, 174 0, 175 1, 176 0, 177 1
  file[27] = 0x31;  // 105
  file[28] = 0x32;  // 106
  file[30] = 0x33;  // 180
  file[32] = 0x34;  // 181
  file[34] = 0x35;  // 182
  file[35] = 0x36;  // 107
  file[37] = 0x37;  // 108
  // Parameter 115 appears twice with different values; the later 0x22 must win over this 0x11.
  file[38] = 0x11;  // 115, overwritten from offset 309
  file[39] = 0x39;  // 110
  file[40] = 0x3A;  // 111
  file[41] = 0x02;  // 112
  for (int i = 0; i < 10; ++i) file[42 + i] = static_cast<std::uint8_t>(0x40 + i);   // 450-459
  for (int i = 0; i < 256; ++i) file[52 + i] = static_cast<std::uint8_t>(i ^ 0x5A);  // 405
  file[308] = 0x05;                                                                  // 220 1, 221 0, 170 1, 224 0
  file[309] = 0x22;                                                                  // 115
  file[310] = 0x50;                                                                  // 116
  file[311] = 0x51;                                                                  // 109 byte 0
  file[312] = 0x52;                                                                  // 109 byte 1
  for (int i = 0; i < 8; ++i) file[313 + i] = static_cast<std::uint8_t>(0x60 + i);   // 300-307
  file[321] = 0x13;                                                                  // 117 byte 1
  for (int i = 0; i < 4; ++i) file[322 + i] = static_cast<std::uint8_t>(0x70 + i);   // 118-121
  // A stretch of 369 bytes with one recognisable value, which is looked for in parameter 1210 at
  // the end.
  for (int i = 326; i <= 694; ++i) file[static_cast<std::size_t>(i)] = 0x77;         // not applied
  file[695] = 0x81;                                                                  // 103 byte 0
  file[696] = 0x82;                                                                  // 104 byte 0
  file[697] = 0x83;                                                                  // 117 byte 0
  file[698] = 0x01;                                                                  // 223
  file[699] = 0x85;                                                                  // 226

  EventCounter written(logic().EventSettingsWritten);
  Identity identity{};
  identity.fill(-1);
  ASSERT_EQ(Load(logic(), file, identity), TKontrolerVexo_v2::kSettingsLoaded);
  // Counted without a Settle: loading the older format raises the event within the load itself.
  EXPECT_EQ(written.count, 1);
  // Model, type and board are handed back although no offset above holds them; the cylinder
  // variant keeps its -1.
  EXPECT_EQ(identity[vexo::settings::kIdModel], 1);
  EXPECT_EQ(identity[vexo::settings::kIdType], 0);
  EXPECT_EQ(identity[vexo::settings::kIdBoard], 11);
  EXPECT_EQ(identity[vexo::settings::kIdCylinderVariant], -1);

  // Both helpers read what would be sent to the controller, not the decoded values.
  auto byte = [this](int number, unsigned position = 0) { return Hard(number).GetByteToSend(position); };
  auto bit = [this](int number, unsigned position = 0) { return Hard(number).GetBitToSend(position); };
  EXPECT_EQ(byte(101), 0x03);
  EXPECT_EQ(byte(102), 0x05);
  EXPECT_EQ(byte(103, 0), 0x81);
  EXPECT_EQ(byte(103, 1), 0x11);
  EXPECT_EQ(byte(104, 0), 0x82);
  EXPECT_EQ(byte(104, 1), 0x12);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(byte(150 + i), 0x20 + i);
  EXPECT_EQ(bit(160, 0), 1);
  EXPECT_EQ(bit(160, 1), 0);
  for (unsigned b = 2; b < 8; ++b) EXPECT_EQ(bit(160, b), 0) << b;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(byte(161 + i), i);
  const int kBits26[] = {222, 171, 172, 173, 174, 175, 176, 177};
  const int kExpected26[] = {1, 0, 1, 0, 0, 1, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bit(kBits26[i]), kExpected26[i]) << kBits26[i];
  const int kBytes[][2] = {{105, 0x31}, {106, 0x32}, {180, 0x33}, {181, 0x34}, {182, 0x35}, {107, 0x36}, {108, 0x37},
                           {115, 0x22}, {110, 0x39}, {111, 0x3A}, {112, 0x02}, {116, 0x50}, {223, 0x01}, {226, 0x85}};
  for (const auto& b : kBytes) EXPECT_EQ(byte(b[0]), b[1]) << b[0];
  for (int i = 0; i < 10; ++i) EXPECT_EQ(byte(450 + i), 0x40 + i);
  for (unsigned i = 0; i < 256; ++i) EXPECT_EQ(byte(405, i), i ^ 0x5A) << i;
  EXPECT_EQ(bit(220), 1);
  EXPECT_EQ(bit(221), 0);
  EXPECT_EQ(bit(170), 1);
  EXPECT_EQ(bit(224), 0);
  EXPECT_EQ(byte(109, 0), 0x51);
  EXPECT_EQ(byte(109, 1), 0x52);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(byte(300 + i), 0x60 + i);
  EXPECT_EQ(byte(117, 0), 0x83);
  EXPECT_EQ(byte(117, 1), 0x13);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(byte(118 + i), 0x70 + i);
  // None of the filler from offsets 326 to 694 may end up in 1210.
  for (unsigned i = 0; i < 338; ++i) EXPECT_NE(byte(1210, i), 0x77) << i;
}

TEST_F(SettingsFileTest, ProgressBeforeAnyUploadIsZero) {
  // An exact comparison, which a NaN from dividing by a zero total would also fail.
  EXPECT_EQ(logic().GetFirmwareUploadProgress(), 0.0);
}

}  // namespace
}  // namespace settings_test
