// The FTDI device's background reader over a scripted chunk source: a source
// whose reads block until the test hands something over, as a USB read waits
// for the adapter, and which the receiver can interrupt.
#include "platform/ftdi/BackgroundReceiver.h"
#include "support/ByteSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "support/ManualClock.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::BackgroundReceiver;
using platform::IChunkReader;

// Bounds every wait of these tests; only a broken receiver gets near it.
constexpr std::chrono::seconds kPatience(20);
constexpr std::uint32_t kPatienceMs = 20000;

class ScriptedSource final : public IChunkReader {
 public:
  explicit ScriptedSource(std::size_t max_chunk_bytes) : max_chunk_bytes_(max_chunk_bytes) {}

  // What the next read brings: these bytes, or this failure.
  void Deliver(Bytes bytes) { Push({std::move(bytes), 0}); }
  void Fail(int failure) { Push({{}, failure}); }

  // Waits until the receiver has begun its `count`th read. Every chunk an
  // earlier read brought has then been dealt with.
  bool WaitForReads(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return reads_ >= count; });
  }
  int Reads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
  }
  bool WasInterrupted() {
    std::lock_guard<std::mutex> lock(mutex_);
    return interrupted_;
  }
  // Runs at the start of every read, on the receiver's thread.
  void OnRead(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    on_read_ = std::move(hook);
  }

  std::size_t MaxChunkBytes() const override { return max_chunk_bytes_; }

  int ReadChunk(std::uint8_t* buffer) override {
    std::function<void()> hook;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++reads_;
      hook = on_read_;
    }
    changed_.notify_all();
    if (hook) hook();

    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return interrupted_ || !script_.empty(); });
    if (script_.empty()) return 0;
    Entry entry = std::move(script_.front());
    script_.pop_front();
    if (entry.failure != 0) return entry.failure;
    EXPECT_LE(entry.bytes.size(), max_chunk_bytes_) << "a scripted chunk larger than the source may bring";
    std::copy(entry.bytes.begin(), entry.bytes.end(), buffer);
    return static_cast<int>(entry.bytes.size());
  }

  void Interrupt() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      interrupted_ = true;
    }
    changed_.notify_all();
  }

 private:
  struct Entry {
    Bytes bytes;
    int failure;
  };

  void Push(Entry entry) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      script_.push_back(std::move(entry));
    }
    changed_.notify_all();
  }

  const std::size_t max_chunk_bytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> script_;
  int reads_ = 0;
  bool interrupted_ = false;
  std::function<void()> on_read_;
};

using testing_support::Sequence;

class FtdiBackgroundReceiverTest : public ::testing::Test {
 protected:
  void Start(std::size_t capacity_bytes = 64, std::size_t chunk_bytes = 16) {
    auto source = std::make_unique<ScriptedSource>(chunk_bytes);
    source_ = source.get();
    receiver_ = std::make_unique<BackgroundReceiver>(std::move(source), capacity_bytes);
  }

  // Reads `count` bytes, waiting for them as long as any test may.
  Bytes ReadExactly(std::size_t count) {
    Bytes bytes(count);
    std::size_t got = 0;
    EXPECT_TRUE(receiver_->Read(bytes.data(), count, kPatienceMs, got));
    EXPECT_EQ(got, count);
    bytes.resize(got);
    return bytes;
  }

  std::size_t Waiting() {
    std::size_t waiting = 99;
    EXPECT_TRUE(receiver_->QueueStatus(waiting));
    return waiting;
  }

  ScriptedSource* source_ = nullptr;  // owned by the receiver
  std::unique_ptr<BackgroundReceiver> receiver_;
};

TEST_F(FtdiBackgroundReceiverTest, HandsOverTheBytesInTheOrderTheyCame) {
  Start();
  source_->Deliver({1, 2, 3});
  source_->Deliver({4});
  source_->Deliver({5, 6, 7, 8, 9});
  EXPECT_EQ(ReadExactly(4), Sequence(4));
  EXPECT_EQ(ReadExactly(5), Sequence(5, 5));
  EXPECT_EQ(Waiting(), 0u);
}

TEST_F(FtdiBackgroundReceiverTest, AnswersAtOnceWhileTheDeviceKeepsItsReadWaiting) {
  Start();
  source_->Deliver({1, 2, 3});
  // The second read waits for the device, with the first chunk held.
  ASSERT_TRUE(source_->WaitForReads(2));

  struct Answers {
    bool status_ok;
    std::size_t waiting;
    bool read_ok;
    Bytes read;
  };
  auto answers = std::async(std::launch::async, [&] {
    Answers a{};
    a.status_ok = receiver_->QueueStatus(a.waiting);
    a.read.resize(8);
    std::size_t got = 0;
    a.read_ok = receiver_->Read(a.read.data(), a.read.size(), 0, got);
    a.read.resize(got);
    return a;
  });
  const bool in_time = answers.wait_for(kPatience) == std::future_status::ready;
  if (!in_time) source_->Interrupt();  // lets the calls, and so the test, end
  ASSERT_TRUE(in_time) << "the queue status or a read without time-out waited for the device";
  const Answers a = answers.get();
  EXPECT_TRUE(a.status_ok);
  EXPECT_EQ(a.waiting, 3u);
  EXPECT_TRUE(a.read_ok);
  EXPECT_EQ(a.read, Sequence(3));
}

TEST_F(FtdiBackgroundReceiverTest, AFullFifoPausesTheReaderAndLosesNothing) {
  constexpr std::size_t kCapacity = 8;
  constexpr std::size_t kChunk = 4;
  Start(kCapacity, kChunk);
  std::vector<std::size_t> held_at_read;  // touched by the receiver's thread only until it stops
  source_->OnRead([&] {
    std::size_t waiting = 0;
    receiver_->QueueStatus(waiting);
    held_at_read.push_back(waiting);
  });
  for (std::uint8_t first = 0; first < 20; first += kChunk) source_->Deliver(Sequence(kChunk, first));

  // Only a full FIFO holds this much: the reader had to stop there.
  Bytes received = ReadExactly(kCapacity);
  for (int i = 0; i < 4; ++i) {
    const Bytes part = ReadExactly(3);
    received.insert(received.end(), part.begin(), part.end());
  }
  EXPECT_EQ(received, Sequence(20, 0));

  receiver_->Stop();
  for (std::size_t held : held_at_read) EXPECT_LE(held + kChunk, kCapacity) << "read with no room for a chunk";
}

struct FailureCase {
  const char* name;
  int failure;
  bool device_gone;
};

class FtdiReceiverFailureTest : public FtdiBackgroundReceiverTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FtdiReceiverFailureTest, IsReportedAfterTheBytesThatCameBeforeIt) {
  Start();
  source_->Deliver({1, 2, 3});
  source_->Fail(GetParam().failure);

  // A read for more than came ends at the failure with the bytes before it.
  Bytes buffer(10);
  std::size_t got = 0;
  EXPECT_TRUE(receiver_->Read(buffer.data(), buffer.size(), kPatienceMs, got));
  ASSERT_EQ(got, 3u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), Sequence(3));

  // Then the next call reports it.
  std::size_t waiting = 99;
  EXPECT_FALSE(receiver_->QueueStatus(waiting));
  EXPECT_EQ(waiting, 0u);

  if (GetParam().device_gone) {
    // A device that has gone is reported by every call.
    EXPECT_FALSE(receiver_->QueueStatus(waiting));
    got = 99;
    EXPECT_FALSE(receiver_->Read(buffer.data(), buffer.size(), kPatienceMs, got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(source_->Reads(), 2);
  } else {
    // Reported once; reading goes on.
    EXPECT_EQ(Waiting(), 0u);
    ASSERT_TRUE(source_->WaitForReads(3));
    source_->Deliver({4});
    EXPECT_EQ(ReadExactly(1), Bytes{4});
  }
}

TEST_P(FtdiReceiverFailureTest, IsReportedByAReadThatIsWaiting) {
  Start();
  ASSERT_TRUE(source_->WaitForReads(1));
  auto read = std::async(std::launch::async, [&] {
    Bytes buffer(4);
    std::size_t got = 99;
    const bool ok = receiver_->Read(buffer.data(), buffer.size(), kPatienceMs, got);
    return std::make_pair(ok, got);
  });
  source_->Fail(GetParam().failure);
  ASSERT_EQ(read.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(read.get(), std::make_pair(false, std::size_t{0}));
  std::size_t waiting = 99;
  EXPECT_EQ(receiver_->QueueStatus(waiting), !GetParam().device_gone);
}

INSTANTIATE_TEST_SUITE_P(Failures, FtdiReceiverFailureTest,
                         ::testing::Values(FailureCase{"ReadFailed", IChunkReader::kReadFailed, false},
                                           FailureCase{"DeviceGone", IChunkReader::kDeviceGone, true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(FtdiBackgroundReceiverTest, DiscardDropsHeldBytesAndThoseOfAReadUnderWay) {
  Start();
  source_->Deliver({1, 2});
  ASSERT_TRUE(source_->WaitForReads(2));  // {1, 2} held, the next read under way
  receiver_->Discard();
  EXPECT_EQ(Waiting(), 0u);
  source_->Deliver({3, 4});  // left the device before the discard, came after it
  ASSERT_TRUE(source_->WaitForReads(3));
  EXPECT_EQ(Waiting(), 0u);

  source_->Deliver({5});
  EXPECT_EQ(ReadExactly(1), Bytes{5});
}

TEST_F(FtdiBackgroundReceiverTest, StopEndsTheThreadWhileTheDeviceKeepsItsReadWaiting) {
  Start();
  source_->Deliver({7});
  ASSERT_TRUE(source_->WaitForReads(2));  // {7} held, the next read waiting

  auto stopped = std::async(std::launch::async, [&] { receiver_->Stop(); });
  ASSERT_EQ(stopped.wait_for(kPatience), std::future_status::ready);
  EXPECT_TRUE(source_->WasInterrupted());

  // What was held stays readable; a read does not wait for more.
  EXPECT_EQ(Waiting(), 1u);
  Bytes buffer(4);
  std::size_t got = 0;
  EXPECT_TRUE(receiver_->Read(buffer.data(), buffer.size(), kPatienceMs, got));
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(buffer[0], 7);
  receiver_->Stop();  // a second stop is harmless
}

TEST_F(FtdiBackgroundReceiverTest, AReadWaitsForMissingBytesUntilTheyCome) {
  Start();
  ASSERT_TRUE(source_->WaitForReads(1));
  auto read = std::async(std::launch::async, [&] { return ReadExactly(5); });
  source_->Deliver({1, 2});
  source_->Deliver({3});
  source_->Deliver({4, 5, 6});
  ASSERT_EQ(read.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(read.get(), Sequence(5));
  // The byte that came with the last chunk waits for the next read.
  EXPECT_EQ(Waiting(), 1u);
}

TEST_F(FtdiBackgroundReceiverTest, AReadGivesUpAtItsTimeoutOnTheProcessClock) {
  constexpr std::uint32_t kTimeoutMs = 40;
  constexpr platform::Tick kStepMs = 10;
  testing_support::ScopedManualClock clock(0xFFFFFFF0u);  // the wait crosses the tick wrap
  Start();
  source_->Deliver({7});
  ASSERT_TRUE(source_->WaitForReads(2));

  const platform::Tick start = clock.NowMs();
  auto read = std::async(std::launch::async, [&] {
    Bytes buffer(4);
    std::size_t got = 0;
    EXPECT_TRUE(receiver_->Read(buffer.data(), buffer.size(), kTimeoutMs, got));
    buffer.resize(got);
    return buffer;
  });
  // Time passes only on the manual clock; the read ends once it has passed
  // the time-out, whenever it looks.
  int steps = 0;
  while (read.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    clock.Advance(kStepMs);
    ASSERT_LT(++steps, 100000) << "the read did not end";
  }
  EXPECT_EQ(read.get(), Bytes{7});
  EXPECT_GE(platform::ElapsedMs(start, clock.NowMs()), kTimeoutMs);
}

}  // namespace
