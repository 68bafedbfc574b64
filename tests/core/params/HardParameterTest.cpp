/*
 * Exercises the raw image of a parameter, its bytes and bits, through the life of a local edit,
 * the arrival of answers and the saving and loading of records. An edit begins, changes the image
 * and requests a write; the packet's OnDone then commits it, while OnFailed restores the earlier
 * image. The flags for pending decode, encode and send tell which side has to be brought up to
 * date. FakePacket lets a test choose when the outcome comes, even from inside Send.
 */
#include "core/params/VirtualVexoHardParameter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/foundation/Exceptions.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/params/FakePacket.h"

namespace {

using testing_support::FakePacket;
using Bytes = std::vector<std::uint8_t>;

// A parameter of two bytes and three bits that exposes its flags.
class Image : public TVirtualVexoHardParameter {
 public:
  // These sizes set the valid positions, bytes 0 to 1 and bits 0 to 2, and the counts a record
  // must have for LoadRaw to take it.
  explicit Image(TVirtualVexoTransmissionPacket* packet) : TVirtualVexoHardParameter(packet) {
    raw_bytes_.assign(2, 0);
    raw_bits_.assign(3, 0);
  }
  // Both overrides merely clear their flag, so a test can see which operation raised it.
  void DecodeRaw() override { decode_pending_ = false; }
  void EncodeRaw() override { encode_pending_ = false; }
  // The local change a kind makes: edit, change the image, request the write.
  void Write(std::uint8_t byte0, std::uint8_t bit2) {
    // BeginEdit has to come before the first change, because it keeps the image that a failure
    // restores. RequestWrite comes last, because a refusing packet reports its failure before the
    // call returns.
    BeginEdit();
    raw_bytes_[0] = byte0;
    raw_bits_[2] = bit2;
    RequestWrite();
  }
  Bytes bytes() const { return raw_bytes_; }
  Bytes bits() const { return raw_bits_; }
  bool decode_pending() const { return decode_pending_; }
  bool encode_pending() const { return encode_pending_; }
  bool send_pending() const { return send_pending_; }
  bool edit_open() const { return edit_open_; }
  // Called just before the step under test, so that a flag found set afterwards was raised by that
  // step.
  void ClearFlags() {
    decode_pending_ = false;
    encode_pending_ = false;
  }
};

class HardParameterTest : public ::testing::Test {
 protected:
  FakePacket packet;
  Image param{&packet};
};

TEST_F(HardParameterTest, StartsInactiveWithNumberZeroAndSubscribedToItsPacket) {
  EXPECT_FALSE(param.IsActive());
  EXPECT_EQ(param.GetNumber(), 0u);
  EXPECT_EQ(param.GetOwnerPacket(), &packet);
  EXPECT_EQ(packet.OnFailed.GetCount(), 1);
  EXPECT_EQ(packet.OnDone.GetCount(), 1);
  EXPECT_EQ(param.GetClassName(), "TVirtualVexoHardParameter");
}

TEST_F(HardParameterTest, WriteQueuesThePacketAndDoneCommits) {
  param.ClearFlags();
  param.Write(0x11, 1);
  EXPECT_EQ(packet.sends, 1);
  EXPECT_TRUE(param.IsWriteInProgress());
  EXPECT_TRUE(param.send_pending());
  // A local write also asks for a decode, since the values must follow the changed image.
  EXPECT_TRUE(param.decode_pending());
  packet.Complete();
  EXPECT_FALSE(param.IsWriteInProgress());
  EXPECT_FALSE(param.send_pending());
  EXPECT_FALSE(param.edit_open());
  EXPECT_EQ(param.bytes(), (Bytes{0x11, 0}));
  EXPECT_EQ(param.bits(), (Bytes{0, 0, 1}));
}

TEST_F(HardParameterTest, FailureRestoresTheImageFromBeforeTheFirstChangeOfTheEdit) {
  param.Write(0x11, 1);
  // The second write joins the edit that is still open and takes no new backup, so the failure
  // goes back to 0 and not to 0x11.
  param.Write(0x22, 0);
  param.ClearFlags();
  packet.Fail();
  EXPECT_EQ(param.bytes(), (Bytes{0, 0}));
  EXPECT_EQ(param.bits(), (Bytes{0, 0, 0}));
  EXPECT_TRUE(param.decode_pending());
  EXPECT_FALSE(param.IsWriteInProgress());
  EXPECT_FALSE(param.send_pending());
}

TEST_F(HardParameterTest, RefusedWriteRollsBackInsideTheRequest) {
  // The packet fires OnFailed inside Send, so the rollback is over by the time Write returns.
  packet.on_send = FakePacket::OnSend::kRefuse;
  param.Write(0x33, 1);
  EXPECT_EQ(param.bytes(), (Bytes{0, 0}));
  EXPECT_FALSE(param.IsWriteInProgress());
  EXPECT_TRUE(param.decode_pending());
}

TEST_F(HardParameterTest, OutcomeWithoutAnOpenEditOnlyClearsFlags) {
  // Received data opens no edit and leaves no backup, so a failure afterwards must keep 0x44 and
  // has nothing to decode.
  param.PutReceivedByte(0, 0x44);
  param.ClearFlags();
  packet.Fail();
  EXPECT_EQ(param.bytes(), (Bytes{0x44, 0}));
  EXPECT_FALSE(param.decode_pending());
}

TEST_F(HardParameterTest, WithoutAnOwnerPacketAWriteCommitsAtOnce) {
  // No packet means no outcome to wait for: the edit closes within the request and the new byte
  // stays.
  Image local(nullptr);
  local.ClearFlags();
  local.Write(0x55, 1);
  EXPECT_FALSE(local.edit_open());
  EXPECT_FALSE(local.send_pending());
  EXPECT_TRUE(local.decode_pending());
  EXPECT_EQ(local.bytes(), (Bytes{0x55, 0}));
}

TEST_F(HardParameterTest, AnswersAreDroppedWhileALocalEditWaitsThenStoredAgain) {
  param.Write(0x11, 1);
  // An answer that arrives while the write waits could still carry the controller's old state;
  // storing it would overwrite the local 0x11.
  param.PutReceivedByte(0, 0x99);
  param.PutReceivedBit(2, 0x00, 0x01);
  EXPECT_EQ(param.bytes(), (Bytes{0x11, 0}));
  EXPECT_EQ(param.bits(), (Bytes{0, 0, 1}));
  packet.Complete();
  param.PutReceivedByte(0, 0x99);
  EXPECT_EQ(param.bytes(), (Bytes{0x99, 0}));
}

TEST_F(HardParameterTest, WithoutAutoSendAnEditDoesNotHoldAnswersBack) {
  param.SetAutoSend(false);
  param.Write(0x11, 1);
  // With auto send off the answer replaces the local 0x11 at once, though the packet has reported
  // no outcome.
  param.PutReceivedByte(0, 0x99);
  EXPECT_EQ(param.bytes(), (Bytes{0x99, 0}));
}

TEST_F(HardParameterTest, ReceivedByteSetsFlagsOnlyWhenItChanges) {
  param.ClearFlags();
  // Byte 1 is already 0, so this is no change and raises no flag; the 7 below differs and raises
  // both.
  param.PutReceivedByte(1, 0);
  EXPECT_FALSE(param.decode_pending());
  EXPECT_FALSE(param.encode_pending());
  param.PutReceivedByte(1, 7);
  EXPECT_TRUE(param.decode_pending());
  EXPECT_TRUE(param.encode_pending());
}

struct HardBitCase {
  std::uint8_t answer;
  std::uint8_t mask;
  std::uint8_t stored;
};

class ReceivedBitTest : public ::testing::TestWithParam<HardBitCase> {};

TEST_P(ReceivedBitTest, StoresTheBitUnderAOneBitMask) {
  Image param(nullptr);
  param.PutReceivedBitValue(0, 1);  // start from 1, so a stored 0 shows
  param.PutReceivedBit(0, GetParam().answer, GetParam().mask);
  EXPECT_EQ(param.GetBitToSend(0), GetParam().stored);
  EXPECT_EQ(TVirtualVexoHardParameter::TestBit(GetParam().answer, GetParam().mask), GetParam().stored);
}

// A mask counts when it has exactly one bit set. Masks 3 and 0x11 have two and mask 0 has none, so
// they store 0 even from the answer 0xFF.
INSTANTIATE_TEST_SUITE_P(Masks, ReceivedBitTest,
                         ::testing::Values(HardBitCase{0x80, 0x80, 1}, HardBitCase{0x7F, 0x80, 0},
                                           HardBitCase{0xFF, 3, 0}, HardBitCase{0x01, 1, 1}, HardBitCase{0xFF, 0, 0},
                                           HardBitCase{0x10, 0x10, 1}, HardBitCase{0x10, 0x11, 0}));

// One merge of a raw bit into a request byte that may already carry other bits.
struct SendBitCase {
  std::uint8_t raw_bit;
  std::uint8_t request;
  std::uint8_t mask;
  std::uint8_t expected;
};

class PutBitToSendTest : public ::testing::TestWithParam<SendBitCase> {};

TEST_P(PutBitToSendTest, ChangesOnlyTheMaskBit) {
  Image param(nullptr);
  param.PutReceivedBitValue(1, GetParam().raw_bit);
  std::uint8_t request = GetParam().request;
  param.PutBitToSend(1, &request, GetParam().mask);
  EXPECT_EQ(request, GetParam().expected);
}

// Mask 64 clears or sets its own bit: 0xFF becomes 0xBF and 0x00 becomes 0x40. Mask 5 has two
// bits, so the request stays as it was. In the last case the bit is already set and bit 0
// survives.
INSTANTIATE_TEST_SUITE_P(Masks, PutBitToSendTest,
                         ::testing::Values(SendBitCase{0, 0xFF, 64, 0xBF}, SendBitCase{1, 0x00, 64, 0x40},
                                           SendBitCase{0, 0xFF, 5, 0xFF}, SendBitCase{1, 0x00, 5, 0x00},
                                           SendBitCase{1, 0x81, 0x80, 0x81}));

TEST_F(HardParameterTest, PositionsOutsideTheImageThrowAndChangeNothing) {
  std::uint8_t request = 0x5A;
  // Positions 2 and 3 are the first ones past the two bytes and three bits.
  EXPECT_THROW(param.PutReceivedByte(2, 1), std::out_of_range);
  EXPECT_THROW(param.PutReceivedBit(3, 1, 1), std::out_of_range);
  EXPECT_THROW(param.GetByteToSend(2), std::out_of_range);
  EXPECT_THROW(param.GetBitToSend(3), std::out_of_range);
  EXPECT_THROW(param.PutBitToSend(3, &request, 1), std::out_of_range);
  EXPECT_EQ(request, 0x5A);
  // This class gives its image no size, so there is not even a byte 0 to return.
  class NoBytes : public TVirtualVexoHardParameter {
   public:
    NoBytes() : TVirtualVexoHardParameter(nullptr) {}
    void DecodeRaw() override {}
    void EncodeRaw() override {}
  } noBytes;
  EXPECT_THROW(noBytes.GetFirstByte(), std::out_of_range);
  EXPECT_EQ(param.GetByteCount(), 2);
  EXPECT_EQ(param.GetBitCount(), 3);
}

TEST_F(HardParameterTest, NewOwnerPacketTakesOverTheEvents) {
  FakePacket other;
  param.SetOwnerPacket(&other);
  EXPECT_EQ(packet.OnDone.GetCount(), 0);
  EXPECT_EQ(other.OnDone.GetCount(), 1);
  param.Write(0x11, 1);
  EXPECT_EQ(other.sends, 1);
  // The edit is open at this point, so a subscription left on the old packet would roll 0x11 back
  // to 0.
  packet.Fail();  // the old packet no longer touches the parameter
  EXPECT_EQ(param.bytes(), (Bytes{0x11, 0}));
  param.SetOwnerPacket(nullptr);
  EXPECT_EQ(other.OnFailed.GetCount(), 0);
}

TEST_F(HardParameterTest, DestroyedParameterLeavesItsPacket) {
  {
    Image temporary(&packet);
    EXPECT_EQ(packet.OnDone.GetCount(), 2);
  }
  EXPECT_EQ(packet.OnDone.GetCount(), 1);
  // Fires after the temporary parameter is gone; a subscription left behind would call into a
  // destroyed object.
  packet.Complete();
}

TEST_F(HardParameterTest, SetVirtualVexoMarksForDecodeAndEncode) {
  param.ClearFlags();
  // Both flags are raised even when the pointer is null.
  param.SetVirtualVexo(nullptr);
  EXPECT_TRUE(param.decode_pending());
  EXPECT_TRUE(param.encode_pending());
}

// ---- raw image records -------------------------------------------------------

Bytes ContentOf(TSerializacjaDanych& s) {
  // Reads the whole stream from the start and then returns to the old position, so a test can look
  // at the content without losing its place.
  const auto keep = s.GetPosition();
  s.SetPosition(0);
  Bytes bytes(static_cast<std::size_t>(s.GetSize()));
  // An empty vector may have no buffer to point at, so the read is left out for it.
  if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  s.SetPosition(static_cast<int>(keep));
  return bytes;
}

void Put(TSerializacjaDanych& s, const Bytes& bytes) {
  s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  // Rewinds, because the write leaves the position at the end and the record is to be read from
  // its start.
  s.SetPosition(0);
}

TEST_F(HardParameterTest, SaveRawWritesCountsBitsThenBytes) {
  param.PutReceivedByte(0, 0xAB);
  param.PutReceivedByte(1, 0xCD);
  param.PutReceivedBitValue(1, 1);
  param.ClearFlags();
  TSerializacjaDanych s;
  param.SaveRaw(s);
  // The layout is the bit count and the byte count, four bytes each with the low byte first, then
  // one byte for each bit, then the raw bytes.
  EXPECT_EQ(ContentOf(s), (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0xAB, 0xCD}));
  EXPECT_FALSE(param.decode_pending());
}

TEST_F(HardParameterTest, LoadRawOfMatchingSizesReplacesTheImageWhateverTheEditState) {
  param.Write(0x11, 1);
  param.ClearFlags();
  TSerializacjaDanych s;
  Put(s, {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0x12, 0x34});
  // Unlike an answer, a record replaces the image even while a write waits. The values must then
  // be decoded from it, but nothing has to be encoded.
  param.LoadRaw(s);
  EXPECT_EQ(param.bytes(), (Bytes{0x12, 0x34}));
  EXPECT_EQ(param.bits(), (Bytes{1, 0, 1}));
  EXPECT_TRUE(param.decode_pending());
  EXPECT_FALSE(param.encode_pending());
  EXPECT_EQ(s.GetRemaining(), 0u);
}

TEST_F(HardParameterTest, LoadedBitsAreZeroOrOne) {
  TSerializacjaDanych s;
  // The bits 7 and 0xFF are nonzero and load as 1.
  Put(s, {3, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0xFF, 1, 2});
  param.LoadRaw(s);
  EXPECT_EQ(param.bits(), (Bytes{1, 0, 1}));
}

TEST(RawRecordTest, RecordOfOtherSizesIsSkippedWholeAndTheNextOneLoads) {
  // One byte, no bits.
  class OneByte : public TVirtualVexoHardParameter {
   public:
    OneByte() : TVirtualVexoHardParameter(nullptr) { raw_bytes_.assign(1, 0x77); }
    void DecodeRaw() override {}
    void EncodeRaw() override {}
  } first, second;
  TSerializacjaDanych s;
  // Two records back to back. The first has one bit and two bytes, so it ends at 8 + 1 + 2 = 11;
  // the second has no bits and the single byte 0x42.
  Put(s, {1, 0, 0, 0, 2, 0, 0, 0, 1, 0xAA, 0xBB, 0, 0, 0, 0, 1, 0, 0, 0, 0x42});
  first.LoadRaw(s);
  EXPECT_EQ(first.GetByteToSend(0), 0x77);
  EXPECT_EQ(s.GetPosition(), 11);
  second.LoadRaw(s);
  EXPECT_EQ(second.GetByteToSend(0), 0x42);
}

struct CorruptCase {
  const char* name;
  Bytes record;
};

class CorruptRecordTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptRecordTest, IsReportedWithoutMovingBackOrChangingTheParameter) {
  // Runs each record through both LoadRaw and SkipRaw, with a fresh parameter and stream each
  // time.
  for (bool skip : {false, true}) {
    FakePacket packet;
    Image param(&packet);
    param.PutReceivedByte(0, 0x66);
    TSerializacjaDanych s;
    Put(s, GetParam().record);
    if (skip) {
      EXPECT_THROW(param.SkipRaw(s), EReadError);
    } else {
      EXPECT_THROW(param.LoadRaw(s), EReadError);
    }
    // Just the two four-byte counts have been read: the sizes are rejected before the position
    // moves over the data.
    EXPECT_EQ(s.GetPosition(), 8);
    EXPECT_EQ(param.bytes(), (Bytes{0x66, 0}));
  }
}

// Each record fails on its counts. A byte count of -8 with 3 bits would move the position back by
// 5. Matching counts need 3 + 2 = 5 bytes where 4 are left, and the other pair needs 10 where 3
// are left. Two counts of 0x7FFFFFFF add up to -2 in 32 bits, so a check on such a sum alone would
// miss them.
INSTANTIATE_TEST_SUITE_P(
    Records, CorruptRecordTest,
    ::testing::Values(CorruptCase{"NegativeBitCount", {0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 1, 2, 3}},
                      CorruptCase{"NegativeByteCount", {3, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
                      CorruptCase{"MatchingCountsPastTheEnd", {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0x12}},
                      CorruptCase{"OtherCountsPastTheEnd", {1, 0, 0, 0, 9, 0, 0, 0, 1, 2, 3}},
                      CorruptCase{"HugeCountsWhoseSumWraps", {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RawRecordTest, TruncatedCountsFailWithTheReadError) {
  class NoImage : public TVirtualVexoHardParameter {
   public:
    NoImage() : TVirtualVexoHardParameter(nullptr) {}
    void DecodeRaw() override {}
    void EncodeRaw() override {}
  } param;
  TSerializacjaDanych s;
  // Five bytes hold the first count and a quarter of the second.
  Put(s, {0, 0, 0, 0, 0});
  EXPECT_THROW(param.LoadRaw(s), EReadError);
}

TEST_F(HardParameterTest, SkipRawPassesAWellFormedRecord) {
  TSerializacjaDanych s;
  // The counts 1 and 1 differ from the parameter's 3 and 2, which does not matter for skipping.
  // The record ends at 8 + 1 + 1 = 10, right before 0x5C.
  Put(s, {1, 0, 0, 0, 1, 0, 0, 0, 1, 9, 0x5C});
  param.SkipRaw(s);
  EXPECT_EQ(s.GetPosition(), 10);
  EXPECT_EQ(s.ReadByte(), 0x5C);
  EXPECT_EQ(param.bytes(), (Bytes{0, 0}));
}

}  // namespace
