/*
 * Checks a fixed-capacity byte queue through its return counts and the bytes that come out. Each
 * test builds its own small FIFO, appends numbered bytes and takes them back, so a lost, repeated
 * or reordered byte shows up as a mismatch.
 */
#include "platform/ftdi/ReceiveFifo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/ByteSequence.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::ReceiveFifo;

using testing_support::Sequence;

// Empties the FIFO: the buffer is sized from Size() first, so Take must fill it exactly.
Bytes TakeAll(ReceiveFifo& fifo) {
  Bytes out(fifo.Size());
  EXPECT_EQ(fifo.Take(out.data(), out.size()), out.size());
  return out;
}

TEST(FtdiReceiveFifoTest, KeepsTheOrderAcrossTheWrapOfItsStorage) {
  ReceiveFifo fifo(8);
  const Bytes first = Sequence(6, 0);
  ASSERT_EQ(fifo.Append(first.data(), first.size()), 6u);
  Bytes taken(4);
  ASSERT_EQ(fifo.Take(taken.data(), 4), 4u);
  EXPECT_EQ(taken, Sequence(4, 0));

  // Two bytes held from index 4; six more wrap round the end of the storage.
  const Bytes second = Sequence(6, 6);
  ASSERT_EQ(fifo.Append(second.data(), second.size()), 6u);
  EXPECT_EQ(fifo.Size(), 8u);
  EXPECT_EQ(fifo.Room(), 0u);
  // Bytes 4 and 5 stayed from the first append, then 6 to 11 follow.
  EXPECT_EQ(TakeAll(fifo), Sequence(8, 4));
}

TEST(FtdiReceiveFifoTest, TakesOnlyWhatThereIsRoomForAndSaysSo) {
  ReceiveFifo fifo(4);
  const Bytes bytes = Sequence(6, 10);
  EXPECT_EQ(fifo.Append(bytes.data(), bytes.size()), 4u);
  // 10 to 13 fill all four places, so 14 and 15 are refused.
  EXPECT_EQ(fifo.Append(bytes.data() + 4, 2), 0u);
  std::uint8_t one = 0;
  ASSERT_EQ(fifo.Take(&one, 1), 1u);
  EXPECT_EQ(one, 10);
  // The caller kept the rest and offers it again.
  EXPECT_EQ(fifo.Append(bytes.data() + 4, 2), 1u);
  // 11 to 14 remain; 15 found no room.
  EXPECT_EQ(TakeAll(fifo), Sequence(4, 11));
}

TEST(FtdiReceiveFifoTest, TakeHandsOverNoMoreThanIsHeld) {
  ReceiveFifo fifo(16);
  const Bytes bytes{1, 2, 3};
  fifo.Append(bytes.data(), bytes.size());
  // The 0xEE filler reveals any write past the three bytes held.
  Bytes buffer(8, 0xEE);
  EXPECT_EQ(fifo.Take(buffer.data(), buffer.size()), 3u);
  EXPECT_EQ(buffer, (Bytes{1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(fifo.Take(buffer.data(), buffer.size()), 0u);
}

TEST(FtdiReceiveFifoTest, ClearDropsHeldBytesOnly) {
  ReceiveFifo fifo(4);
  const Bytes old{1, 2, 3};
  fifo.Append(old.data(), old.size());
  fifo.Clear();
  EXPECT_EQ(fifo.Size(), 0u);
  EXPECT_EQ(fifo.Room(), 4u);
  // Four bytes need the whole capacity, so room still counted as used would cut this append short.
  const Bytes fresh{4, 5, 6, 7};
  ASSERT_EQ(fifo.Append(fresh.data(), fresh.size()), 4u);
  EXPECT_EQ(TakeAll(fifo), fresh);
}

}  // namespace
