// The FTDI adapter's receive path from USB packets to the bytes a read hands
// over: the status bytes at the head of every packet are dropped, a read
// spans packet boundaries, short and empty packets bring what they hold. A
// fake transfer source stands in for libusb and hands over the packets the
// test gives it, as the adapter's bulk-in endpoint would.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ftdi/BackgroundReceiver.h"
#include "platform/ftdi/UsbPacketReader.h"
#include "support/ByteSequence.h"
#include "support/ManualClock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::BackgroundReceiver;
using platform::ChunkFromTransfer;
using platform::IChunkReader;
using platform::UsbTransferOutcome;

constexpr std::size_t kPacketBytes = 64;  // a full-speed adapter's packet
// Modem status and line status as an idle adapter reports them.
constexpr std::uint8_t kModemStatus = 0x31;
constexpr std::uint8_t kLineStatus = 0x60;
constexpr std::uint32_t kUsbPatienceMs = 20000;

Bytes Packet(const Bytes& payload) {
  Bytes packet{kModemStatus, kLineStatus};
  packet.reserve(2 + payload.size());
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

using testing_support::Sequence;

// Ended transfers as libusb reports them, one per read, each turned into a
// chunk by the reader's own rule. With none left a read waits, as one on an
// idle adapter does, until the next transfer or an interrupt.
class FakeTransferSource final : public IChunkReader {
 public:
  void Deliver(UsbTransferOutcome outcome, Bytes packet) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      transfers_.push_back({outcome, std::move(packet)});
    }
    changed_.notify_all();
  }
  void Deliver(Bytes packet) { Deliver(UsbTransferOutcome::kCompleted, std::move(packet)); }

  std::size_t MaxChunkBytes() const override { return kPacketBytes - 2; }

  int ReadChunk(std::uint8_t* buffer) override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return interrupted_ || !transfers_.empty(); });
    if (transfers_.empty()) return ChunkFromTransfer(UsbTransferOutcome::kCancelled, nullptr, 0, kPacketBytes, buffer);
    const Transfer transfer = std::move(transfers_.front());
    transfers_.pop_front();
    return ChunkFromTransfer(transfer.outcome, transfer.packet.data(), static_cast<int>(transfer.packet.size()),
                             kPacketBytes, buffer);
  }

  void Interrupt() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      interrupted_ = true;
    }
    changed_.notify_all();
  }

 private:
  struct Transfer {
    UsbTransferOutcome outcome;
    Bytes packet;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Transfer> transfers_;
  bool interrupted_ = false;
};

TEST(FtdiUsbPacketTest, EachTransferBringsItsPacketWithoutTheStatusBytes) {
  struct Case {
    const char* what;
    UsbTransferOutcome outcome;
    Bytes packet;
    int actual_length;  // as libusb reports it
    int result;
    Bytes chunk;
  } cases[] = {
      {"short packet", UsbTransferOutcome::kCompleted, Packet({0xF0, 0x05, 0xAA}), 5, 3, {0xF0, 0x05, 0xAA}},
      {"status bytes only", UsbTransferOutcome::kCompleted, Packet({}), 2, 0, {}},
      {"one status byte", UsbTransferOutcome::kCompleted, {kModemStatus}, 1, 0, {}},
      {"empty packet", UsbTransferOutcome::kCompleted, {}, 0, 0, {}},
      {"negative length", UsbTransferOutcome::kCompleted, Packet({0x01}), -1, 0, {}},
      {"cancelled with bytes", UsbTransferOutcome::kCancelled, Packet({0x01}), 3, 0, {}},
      {"adapter gone", UsbTransferOutcome::kNoDevice, Packet({0x01}), 3, IChunkReader::kDeviceGone, {}},
      {"timed out", UsbTransferOutcome::kFailed, Packet({0x01}), 3, IChunkReader::kReadFailed, {}},
  };
  for (const Case& c : cases) {
    Bytes buffer(kPacketBytes - 2, 0xEE);
    Bytes packet = c.packet;
    packet.resize(kPacketBytes);
    EXPECT_EQ(ChunkFromTransfer(c.outcome, packet.data(), c.actual_length, kPacketBytes, buffer.data()), c.result)
        << c.what;
    if (c.result > 0) {
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.result), c.chunk) << c.what;
      EXPECT_EQ(buffer[static_cast<std::size_t>(c.result)], 0xEE) << c.what;
    }
  }
}

TEST(FtdiUsbPacketTest, ALengthBeyondThePacketBringsNoMoreThanThePacket) {
  Bytes packet = Packet(Sequence(kPacketBytes - 2));
  Bytes buffer(kPacketBytes, 0xEE);
  EXPECT_EQ(ChunkFromTransfer(UsbTransferOutcome::kCompleted, packet.data(), 512, kPacketBytes, buffer.data()),
            static_cast<int>(kPacketBytes - 2));
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + kPacketBytes - 2), Sequence(kPacketBytes - 2));
  EXPECT_EQ(buffer[kPacketBytes - 2], 0xEE);
}

class FtdiUsbDataPathTest : public ::testing::Test {
 protected:
  FtdiUsbDataPathTest() {
    auto source = std::make_unique<FakeTransferSource>();
    source_ = source.get();
    receiver_ = std::make_unique<BackgroundReceiver>(std::move(source));
  }
  Bytes Read(std::size_t count) {
    Bytes bytes(count);
    std::size_t got = 0;
    EXPECT_TRUE(receiver_->Read(bytes.data(), count, kUsbPatienceMs, got));
    bytes.resize(got);
    return bytes;
  }

  testing_support::ScopedManualClock clock_{1000};
  FakeTransferSource* source_ = nullptr;  // owned by the receiver
  std::unique_ptr<BackgroundReceiver> receiver_;
};

TEST_F(FtdiUsbDataPathTest, AReadSpansPacketsAndNeverSeesAStatusByte) {
  const Bytes full = Sequence(kPacketBytes - 2);  // 62 bytes: 0x01 .. 0x3E
  source_->Deliver(Packet(full));
  source_->Deliver(Packet({}));                  // the latency timer ran out with nothing
  source_->Deliver(Packet({0x40, 0x41, 0x42}));  // a short packet
  source_->Deliver({});                          // a packet of nothing at all
  source_->Deliver(Packet({0x43}));

  Bytes expected = full;
  expected.insert(expected.end(), {0x40, 0x41, 0x42});
  EXPECT_EQ(Read(65), expected);  // across the first packet's end
  EXPECT_EQ(Read(1), Bytes{0x43});
  std::size_t waiting = 99;
  EXPECT_TRUE(receiver_->QueueStatus(waiting));
  EXPECT_EQ(waiting, 0u);
}

TEST_F(FtdiUsbDataPathTest, AGoneAdapterIsReportedAfterTheBytesBeforeIt) {
  source_->Deliver(Packet({0xF0, 0x05}));
  source_->Deliver(UsbTransferOutcome::kNoDevice, {});
  EXPECT_EQ(Read(2), (Bytes{0xF0, 0x05}));
  std::size_t got = 99;
  Bytes byte(1);
  EXPECT_FALSE(receiver_->Read(byte.data(), 1, kUsbPatienceMs, got));
  EXPECT_EQ(got, 0u);
}

}  // namespace
