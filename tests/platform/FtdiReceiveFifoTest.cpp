#include "platform/ftdi/ReceiveFifo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "support/ManualClock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::ReceiveFifo;

// A device that has received `pending` bytes. Like the adapter, it hands out
// at most what it is asked for and keeps the rest; each look costs
// `look_ms` of simulated time (the adapter's latency timer).
class FakeDevice final : public platform::IChunkReader {
 public:
  explicit FakeDevice(testing_support::ScopedManualClock* clock = nullptr, platform::Tick look_ms = 0)
      : clock_(clock), look_ms_(look_ms) {}

  int ReadChunk(std::uint8_t* buffer, std::size_t capacity) override {
    ++looks;
    if (clock_) clock_->Advance(look_ms_);
    if (!arrivals.empty()) {
      pending.insert(pending.end(), arrivals.front().begin(), arrivals.front().end());
      arrivals.pop_front();
    }
    if (fail) return -1;
    const std::size_t n = std::min(capacity, pending.size());
    std::copy_n(pending.begin(), n, buffer);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
  }

  Bytes pending;
  std::deque<Bytes> arrivals;  // one entry arrives at each look
  bool fail = false;
  int looks = 0;

 private:
  testing_support::ScopedManualClock* clock_;
  platform::Tick look_ms_;
};

Bytes Sequence(std::uint8_t first, std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

Bytes TakeAll(ReceiveFifo& fifo) {
  Bytes out(fifo.Size());
  EXPECT_EQ(fifo.Take(out.data(), out.size()), out.size());
  return out;
}

TEST(FtdiReceiveFifoTest, KeepsTheOrderAcrossTheWrapOfItsStorage) {
  ReceiveFifo fifo(8);
  FakeDevice device;
  device.pending = Sequence(0, 6);
  ASSERT_TRUE(fifo.Fill(device));
  Bytes first(4);
  ASSERT_EQ(fifo.Take(first.data(), 4), 4u);
  EXPECT_EQ(first, Sequence(0, 4));

  // Two bytes held from index 4; six more wrap round the end of the storage.
  device.pending = Sequence(6, 6);
  ASSERT_TRUE(fifo.Fill(device));
  EXPECT_EQ(fifo.Size(), 8u);
  EXPECT_TRUE(device.pending.empty());
  EXPECT_EQ(TakeAll(fifo), Sequence(4, 8));
}

TEST(FtdiReceiveFifoTest, AFullFifoLeavesTheRestInTheDeviceAndLosesNothing) {
  ReceiveFifo fifo(4);
  FakeDevice device;
  device.pending = Sequence(10, 10);
  Bytes received;
  while (received.size() < 10) {
    ASSERT_TRUE(fifo.Fill(device));
    EXPECT_LE(fifo.Size(), 4u);
    // A full FIFO does not even look at the device.
    const int looks = device.looks;
    ASSERT_TRUE(fifo.Fill(device));
    if (fifo.Size() == fifo.Capacity()) {
      EXPECT_EQ(device.looks, looks);
    }
    std::uint8_t chunk[3];
    const std::size_t n = fifo.Take(chunk, sizeof chunk);
    received.insert(received.end(), chunk, chunk + n);
  }
  EXPECT_EQ(received, Sequence(10, 10));
}

TEST(FtdiReceiveFifoTest, ADeviceFailureKeepsWhatWasHeld) {
  ReceiveFifo fifo(16);
  FakeDevice device;
  device.pending = {1, 2, 3};
  ASSERT_TRUE(fifo.Fill(device));
  device.fail = true;
  EXPECT_FALSE(fifo.Fill(device));
  EXPECT_EQ(TakeAll(fifo), (Bytes{1, 2, 3}));
}

TEST(FtdiReceiveFifoTest, ClearDropsHeldBytesOnly) {
  ReceiveFifo fifo(16);
  FakeDevice device;
  device.pending = {1, 2, 3};
  ASSERT_TRUE(fifo.Fill(device));
  fifo.Clear();
  EXPECT_EQ(fifo.Size(), 0u);
  device.pending = {4};
  ASSERT_TRUE(fifo.Fill(device));
  EXPECT_EQ(TakeAll(fifo), (Bytes{4}));
}

class FtdiFifoReadTest : public ::testing::Test {
 protected:
  static constexpr platform::Tick kLatencyMs = 16;
  testing_support::ScopedManualClock clock_{0xFFFFFFF0u};  // the read crosses the tick wrap
  FakeDevice device_{&clock_, kLatencyMs};
  ReceiveFifo fifo_{64};
  Bytes buffer_ = Bytes(8, 0xEE);
  std::size_t got_ = 99;
};

TEST_F(FtdiFifoReadTest, HeldBytesAreServedWithoutLookingAtTheDevice) {
  device_.pending = Sequence(1, 5);
  ASSERT_TRUE(fifo_.Fill(device_));
  const int looks = device_.looks;
  ASSERT_TRUE(fifo_.Read(device_, buffer_.data(), 3, 1, got_));
  EXPECT_EQ(got_, 3u);
  EXPECT_EQ(device_.looks, looks);
  EXPECT_EQ(Bytes(buffer_.begin(), buffer_.begin() + 3), Sequence(1, 3));
  EXPECT_EQ(fifo_.Size(), 2u);
}

TEST_F(FtdiFifoReadTest, WaitsForMissingBytesUntilTheyArrive) {
  device_.arrivals = {{1, 2}, {}, {3}, {4, 5, 6}};
  ASSERT_TRUE(fifo_.Read(device_, buffer_.data(), 4, 1000, got_));
  EXPECT_EQ(got_, 4u);
  EXPECT_EQ(Bytes(buffer_.begin(), buffer_.begin() + 4), (Bytes{1, 2, 3, 4}));
  // The two bytes that came with the last look wait for the next read.
  EXPECT_EQ(fifo_.Size(), 2u);
}

TEST_F(FtdiFifoReadTest, GivesUpAtTheTimeoutWithWhatCame) {
  device_.arrivals = {{7}};
  ASSERT_TRUE(fifo_.Read(device_, buffer_.data(), 4, 40, got_));
  EXPECT_EQ(got_, 1u);
  EXPECT_EQ(buffer_[0], 7);
  // Looks at 0, 16 and 32 ms; the one ending at 48 ms is past the time-out.
  EXPECT_EQ(device_.looks, 3);
}

TEST_F(FtdiFifoReadTest, AZeroTimeoutTakesOneLook) {
  ASSERT_TRUE(fifo_.Read(device_, buffer_.data(), 4, 0, got_));
  EXPECT_EQ(got_, 0u);
  EXPECT_EQ(device_.looks, 1);
}

TEST_F(FtdiFifoReadTest, ADeviceFailureAfterSomeBytesStillHandsThemOver) {
  device_.pending = {1, 2};
  ASSERT_TRUE(fifo_.Fill(device_));
  device_.fail = true;
  ASSERT_TRUE(fifo_.Read(device_, buffer_.data(), 4, 100, got_));
  EXPECT_EQ(got_, 2u);
  EXPECT_EQ(Bytes(buffer_.begin(), buffer_.begin() + 2), (Bytes{1, 2}));

  // With nothing held the failure is reported.
  EXPECT_FALSE(fifo_.Read(device_, buffer_.data(), 4, 100, got_));
  EXPECT_EQ(got_, 0u);
}

}  // namespace
