/*
 * Drives the combined packet through a small subclass: items are added one by one, Build turns
 * them into request bytes, and Send hands the packet to a queue. The composition tests compare
 * those bytes and the data offset, which is the room counted while items are added, before
 * anything is built. The error tests check what is left after an item is refused. The send tests
 * follow the chain from queue to packet events to a parameter's image, which is either committed
 * or rolled back.
 */
#include "core/link/TransmissionCombinedPacket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/link/PacketOutcomes.h"
#include "core/link/RawParam.h"
#include "core/link/VirtualVexoTransmissionQueue.h"

namespace {

using testing_support::PacketOutcomes;
using testing_support::RawParam;
using Bytes = std::vector<std::uint8_t>;

// The combined packet with the one operation it leaves to a protocol.
class Packet : public TVXTransmissionCombinedPacket {
 public:
  explicit Packet(TVirtualVexoTransmissionQueue* queue = nullptr, unsigned priority = 10)
      : TVXTransmissionCombinedPacket(queue, priority) {}
  void Cancel() override { OnFailed.Notify(); }
  // Works on its own copy of the bytes passed in and returns them with the packet's bytes
  // appended, so a call without an argument gives the packet's bytes alone.
  Bytes Build(Bytes request = {}) {
    BuildRequestData(request);
    return request;
  }
};

// A parameter that claims more bytes than its image holds.
class OverstatedParam : public RawParam {
 public:
  // The image is one byte while GetByteCount says two, so AssignAllBytes takes position 0 and runs
  // into the missing position 1.
  OverstatedParam() : RawParam(nullptr, 1, 0) {}
  int GetByteCount() const override { return 2; }
};

// The parameters the composition cases draw on.
struct Params {
  Params() {
    const Bytes values{1, 0, 1, 1, 0, 0, 1, 0};
    for (const std::uint8_t value : values) bits.emplace_back(nullptr, 0, 1).SetBits({value});
    word.SetBytes({0x12, 0x34});
    byte.SetBytes({0xAB});
    multi.SetBits({1, 0, 1});
  }
  // Growing a deque at its end leaves its elements where they are, so a pointer to a bit stays
  // good while more are added.
  std::deque<RawParam> bits;
  RawParam word{nullptr, 2, 0};
  RawParam byte{nullptr, 1, 0};
  RawParam multi{nullptr, 0, 3};
};

// data_offset is what GetDataOffset must give after composing and before Build. In these cases it
// equals the length of the request, even where some bits never fill a byte.
struct CompositionCase {
  std::string name;
  std::function<void(Packet&, Params&)> compose;
  int data_offset;
  Bytes request;
};

class CompositionTest : public ::testing::TestWithParam<CompositionCase> {};

TEST_P(CompositionTest, ComposesTheRequestByteForByte) {
  Params params;
  Packet packet;
  GetParam().compose(packet, params);
  EXPECT_EQ(packet.GetDataOffset(), GetParam().data_offset);
  EXPECT_EQ(packet.Build(), GetParam().request);
}

// Adds bit 0 of the first count parameters in order; count must not exceed the eight that Params
// holds.
void BitsOf(Packet& packet, Params& params, int count) {
  for (int i = 0; i < count; ++i) packet.AssignBit(&params.bits[static_cast<std::size_t>(i)], 0);
}

INSTANTIATE_TEST_SUITE_P(Items, CompositionTest,
                         ::testing::Values(
                             // Bits 1,0,1,1,0,0,1,0: the first bit item is the most significant.
                             CompositionCase{"HeadCommandAndOneBitByte",
                                             [](Packet& p, Params& s) {
                                               // Two constant bytes, then 1,0,1,1,0,0,1,0 read from
                                               // the top bit down: 0xB2.
                                               p.AssignConstByte(0xF0);
                                               p.AssignConstByte(0x0C);
                                               BitsOf(p, s, 8);
                                               p.AssignEnd();
                                             },
                                             3, Bytes{0xF0, 0x0C, 0xB2}},
                             CompositionCase{"FiveBitsPaddedWithConstantZeros",
                                             [](Packet& p, Params& s) {
                                               // 1,0,1,1,0 and three zeros make 10110000, which is
                                               // 0xB0.
                                               BitsOf(p, s, 5);
                                               for (int i = 0; i < 3; ++i) p.AssignConstBit(0);
                                               p.AssignEnd();
                                             },
                                             1, Bytes{0xB0}},
                             CompositionCase{"ConstantBitsCountOnlyTheValueOneAsSet",
                                             [](Packet& p, Params&) {
                                               // Here 2 and 0xFF go in as zeros, so the bits are
                                               // 1,0,0,1,1,1,1,0, which is 0x9E. The eighth bit
                                               // completes the byte without an AssignEnd.
                                               for (const std::uint8_t bit : {1, 0, 2, 1, 1, 1, 1, 0xFF})
                                                 p.AssignConstBit(bit);
                                             },
                                             1, Bytes{0x9E}},
                             // An incomplete group keeps the byte counted for it at zero.
                             CompositionCase{"ThreeBitsThenEnd",
                                             [](Packet& p, Params& s) {
                                               BitsOf(p, s, 3);
                                               p.AssignEnd();
                                             },
                                             1, Bytes{0x00}},
                             // A byte item replaces the accumulated bits and takes their place.
                             CompositionCase{"ThreeBitsThenAConstantByte",
                                             [](Packet& p, Params& s) {
                                               // Two bytes are counted, one for the bits and one
                                               // for 0x55, but only 0x55 is written. It goes to the
                                               // front, and the second byte stays zero.
                                               BitsOf(p, s, 3);
                                               p.AssignConstByte(0x55);
                                             },
                                             2, Bytes{0x55, 0x00}},
                             CompositionCase{"ParameterBytesInRawOrder",
                                             [](Packet& p, Params& s) {
                                               // Two bytes of word, one of byte and the first of
                                               // word again make four. The null parameters add
                                               // neither bytes nor room.
                                               p.AssignAllBytes(&s.word);
                                               p.AssignByte(&s.byte, 0);
                                               p.AssignByte(&s.word, 0);
                                               p.AssignByte(nullptr, 0);
                                               p.AssignAllBytes(nullptr);
                                             },
                                             4, Bytes{0x12, 0x34, 0xAB, 0x12}},
                             CompositionCase{"BitsOfAMultiBitParameterByPosition",
                                             [](Packet& p, Params& s) {
                                               // multi holds 1,0,1, so positions 2, 1 and 0 give
                                               // 1,0,1. The null parameter adds no bit; five ones
                                               // then complete 10111111, which is 0xBF.
                                               p.AssignBit(&s.multi, 2);
                                               p.AssignBit(&s.multi, 1);
                                               p.AssignBit(&s.multi, 0);
                                               p.AssignBit(nullptr, 0);
                                               for (int i = 0; i < 5; ++i) p.AssignConstBit(1);
                                             },
                                             1, Bytes{0xBF}}),
                         [](const ::testing::TestParamInfo<CompositionCase>& info) { return info.param.name; });

struct PositionErrorCase {
  std::string name;
  std::function<void(Packet&, Params&, OverstatedParam&)> compose;
  std::string message;
};

class PositionErrorTest : public ::testing::TestWithParam<PositionErrorCase> {};

TEST_P(PositionErrorTest, ThrowsTheOperationsTextAndDoesNotCountTheItem) {
  Params params;
  OverstatedParam overstated;
  Packet packet;
  // Counts one byte before the failing item, so the offset afterwards shows whether that item was
  // counted.
  packet.AssignConstByte(0xF0);
  try {
    GetParam().compose(packet, params, overstated);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
  // The item is in the list, but the request space is not counted.
  EXPECT_GT(packet.GetItemCount(), 1);
  // Byte 0 of the overstated parameter is inside its image and is counted before byte 1 throws: 1
  // + 1 = 2. The other cases fail at their one position and leave the offset at 1.
  EXPECT_EQ(packet.GetDataOffset(), GetParam().name == "AllBytesBeyondTheImage" ? 2 : 1);
}

// Positions run from 0 to the count less one: byte holds one byte, so 1 is already outside, and
// multi holds three bits, so 3 is. A parameter without bits has no valid bit position, not even 0.
INSTANTIATE_TEST_SUITE_P(
    Positions, PositionErrorTest,
    ::testing::Values(PositionErrorCase{"ByteBeyondTheImage",
                                        [](Packet& p, Params& s, OverstatedParam&) { p.AssignByte(&s.byte, 1); },
                                        "Error! TVXTransmissionCombinedPacket@AssignByte()"},
                      PositionErrorCase{"NegativeBytePosition",
                                        [](Packet& p, Params& s, OverstatedParam&) { p.AssignByte(&s.word, -1); },
                                        "Error! TVXTransmissionCombinedPacket@AssignByte()"},
                      PositionErrorCase{"BitBeyondTheImage",
                                        [](Packet& p, Params& s, OverstatedParam&) { p.AssignBit(&s.multi, 3); },
                                        "Error! TVXTransmissionCombinedPacket@AssignBit()"},
                      PositionErrorCase{"BitOfAParameterWithoutBits",
                                        [](Packet& p, Params& s, OverstatedParam&) { p.AssignBit(&s.byte, 0); },
                                        "Error! TVXTransmissionCombinedPacket@AssignBit()"},
                      PositionErrorCase{"AllBytesBeyondTheImage",
                                        [](Packet& p, Params&, OverstatedParam& o) { p.AssignAllBytes(&o); },
                                        "Error! TVXTransmissionCombinedPacket@AssignAllBytes()"}),
    [](const ::testing::TestParamInfo<PositionErrorCase>& info) { return info.param.name; });

TEST(CombinedPacketTest, CarriesEachNamedParameterOnceInOrderOfFirstAppearance) {
  Params params;
  RawParam empty(nullptr, 0, 0);
  Packet packet;
  packet.AssignConstByte(0xF0);
  packet.AssignBit(&params.multi, 0);
  packet.AssignAllBytes(&params.word);
  packet.AssignByte(&params.word, 1);
  packet.AssignBit(&params.multi, 1);
  packet.AssignAllBytes(&empty);  // no bytes, still carried
  const std::vector<TVirtualVexoHardParameter*> expected{&params.multi, &params.word, &empty};
  EXPECT_EQ(packet.GetParams(), expected);
  // AssignAllBytes adds one item per byte: 1 constant, 1 bit, 2 for word, 1 byte, 1 bit and none
  // for the empty parameter make 6.
  EXPECT_EQ(packet.GetItemCount(), 6);

  packet.ClearItems();
  EXPECT_TRUE(packet.GetParams().empty());
  EXPECT_EQ(packet.GetItemCount(), 0);
  EXPECT_EQ(packet.GetDataOffset(), 0);
}

TEST(CombinedPacketTest, RemoveEndReopensACompleteListWithoutChangingItsSize) {
  Params params;
  Packet packet;
  packet.AssignConstByte(0xF0);
  packet.AssignAllBytes(&params.word);
  packet.AssignEnd();
  ASSERT_TRUE(packet.IsComplete());
  EXPECT_EQ(packet.GetItemCount(), 4);

  // Takes off just the end mark: three items and three counted bytes remain, so the next byte
  // lands at offset 3, after 0x34.
  packet.RemoveEnd();
  EXPECT_FALSE(packet.IsComplete());
  EXPECT_EQ(packet.GetItemCount(), 3);
  EXPECT_EQ(packet.GetDataOffset(), 3);

  packet.AssignByte(&params.byte, 0);
  packet.AssignEnd();
  EXPECT_EQ(packet.Build(), (Bytes{0xF0, 0x12, 0x34, 0xAB}));
}

// The packet reads the images of its parameters in Build, not when items are added. The value is
// marked but not yet encoded when its items go in, yet the request carries the encoded 0x42, 0x00,
// and then 0x42 again for position 0.
TEST(CombinedPacketTest, EncodesCarriedParametersBeforeReadingTheirImagesAndAppendsToTheRequest) {
  RawParam value(nullptr, 2, 0);
  value.to_encode = 0x42;
  value.MarkForEncoding();
  Packet packet;
  packet.AssignAllBytes(&value);
  packet.AssignByte(&value, 0);
  packet.AssignEnd();

  EXPECT_EQ(packet.Build({0xF0}), (Bytes{0xF0, 0x42, 0x00, 0x42}));
  EXPECT_EQ(value.encode_calls, 3);  // one call per parameter item; only the first found work
}

// param_ is built with the address of packet_, so an edit sends through that packet; outcomes_
// counts the packet's done and failed events. Members are built in the order they are declared,
// and the later ones refer to the earlier.
class CombinedPacketSendTest : public ::testing::Test {
 protected:
  TVirtualVexoTransmissionQueue queue_;
  Packet packet_{&queue_, 10};
  RawParam param_{&packet_, 1, 0};
  PacketOutcomes outcomes_{packet_};
};

TEST_F(CombinedPacketSendTest, AcceptedSendQueuesWithoutAnyEvent) {
  packet_.Send();
  EXPECT_TRUE(queue_.ContainsPacket(&packet_));
  EXPECT_EQ(outcomes_.done + outcomes_.failed, 0);
}

TEST_F(CombinedPacketSendTest, RefusalByAPausedQueueIsReportedOnce) {
  // A known image to fall back to: the refused edit to 0x02 must leave 0x01 behind.
  param_.SetBytes({0x01});
  queue_.Pause();
  param_.Edit({0x02});
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_FALSE(packet_.WasSuccessful());
  EXPECT_EQ(param_.bytes(), Bytes{0x01});  // the edit rolled back
  EXPECT_FALSE(param_.send_pending());
  EXPECT_TRUE(queue_.IsEmpty());
}

TEST_F(CombinedPacketSendTest, RefusalByAFullQueueIsReportedOnce) {
  Packet filler;
  filler.AllowDuplicates = true;
  // One packet fills the queue to its limit, which works because AllowDuplicates lets the same
  // packet be queued more than once.
  for (std::size_t i = 0; i < TVirtualVexoTransmissionQueue::kMaxPending; ++i) queue_.AddPacket(&filler, 1);
  packet_.Send();
  EXPECT_EQ(outcomes_.failed, 1);
  EXPECT_FALSE(queue_.ContainsPacket(&packet_));
}

TEST_F(CombinedPacketSendTest, PacketWithoutAQueueFails) {
  Packet orphan;
  PacketOutcomes outcomes(orphan);
  orphan.Send();
  EXPECT_EQ(outcomes.failed, 1);
}

// In this mode the queue reports success without holding the packet. Edit runs through to the done
// event before it returns, so the results can be checked at once.
TEST_F(CombinedPacketSendTest, CompletingPauseReportsDoneOnceAndCommitsTheEdit) {
  queue_.PauseCompleting();
  param_.Edit({0x07});
  EXPECT_EQ(outcomes_.done, 1);
  EXPECT_EQ(outcomes_.failed, 0);
  EXPECT_TRUE(packet_.WasSuccessful());
  EXPECT_EQ(param_.bytes(), Bytes{0x07});
  EXPECT_FALSE(param_.send_pending());
  EXPECT_TRUE(queue_.IsEmpty());
}

}  // namespace
