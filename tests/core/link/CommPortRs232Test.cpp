// The RS-232 port: on a pseudo-terminal with an emulated controller at the
// far end, over a scripted line driver, and with the real port listing.
#include "core/link/CommPort_RS232.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include "PortFixture.h"
#include "core/link/VirtualVexoBase.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "support/RealLineDevice.h"
#include "support/WaitUntil.h"

namespace port_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::WaitUntil;
using Strings = std::vector<std::string>;

// Answers every complete 3-byte request F0 cmd sum with F0 cmd 0x5A sum.
class EchoingController final : public emulator::IEmulatedController {
 public:
  void OnReceived(const emulator::Bytes& in, emulator::Bytes& out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.insert(received_.end(), in.begin(), in.end());
    while (consumed_ + 3 <= received_.size()) {
      const std::uint8_t command = received_[consumed_ + 1];
      out.insert(out.end(), {0xF0, command, 0x5A, static_cast<std::uint8_t>(0xF0 + command + 0x5A)});
      consumed_ += 3;
    }
  }
  Bytes Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  mutable std::mutex mutex_;
  Bytes received_;
  std::size_t consumed_ = 0;
};

speed_t LineSpeed(const emulator::PseudoTerminal& terminal) {
  termios tio{};
  EXPECT_EQ(::tcgetattr(terminal.master_fd(), &tio), 0);
  return ::cfgetospeed(&tio);
}

class CommPortRs232PtyTest : public ::testing::Test {
 protected:
  CommPortRs232PtyTest() : sink_(new RecordingErrorSink), port_(sink_), loop_(terminal_, controller_) {}

  void TearDown() override { EXPECT_THAT(sink_->Messages(), IsEmpty()); }

  // The manual clock stands still, so no deadline passes while the test
  // waits for bytes to cross the pseudo-terminal.
  testing_support::ScopedManualClock clock_{1000};
  emulator::PseudoTerminal terminal_;
  EchoingController controller_;
  boost::shared_ptr<RecordingErrorSink> sink_;
  TCommPort_RS232 port_;
  emulator::EmulatorLoop loop_;
};

TEST_F(CommPortRs232PtyTest, RequestReachesTheControllerAndItsAnswerCompletesTheChannel) {
  loop_.Start();
  port_.SetBaudRate(9600);
  port_.SelectDevice(terminal_.slave_path());
  ASSERT_TRUE(port_.Open());
  ASSERT_TRUE(port_.IsOpen());

  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0xF0, 0x0C, 0xFC}, {0xF0, 0x0C}, 4);
  ASSERT_TRUE(WaitUntil([&] { return !channel->IsBusy(); }));
  EXPECT_EQ(controller_.Received(), (Bytes{0xF0, 0x0C, 0xFC}));
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x0C, 0x5A, 0x56}));

  // And again on the same channel, as the queue does it.
  clock_.Advance(1000);
  StartExchange(*channel, {0xF0, 0x01, 0xF1}, {0xF0, 0x01}, 4);
  ASSERT_TRUE(WaitUntil([&] { return !channel->IsBusy(); }));
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x01, 0x5A, 0x4B}));
  EXPECT_TRUE(port_.Close());
}

TEST_F(CommPortRs232PtyTest, DirectWriteReachesTheLine) {
  port_.SelectDevice(terminal_.slave_path());
  ASSERT_TRUE(port_.Open());
  const std::uint8_t probe[] = {0xAA, 0x01, 0xAB};
  EXPECT_EQ(port_.Write(probe, 3), 3);
  ASSERT_TRUE(WaitUntil([&] {
    loop_.PollOnce(0);
    return controller_.Received().size() == 3;
  }));
  EXPECT_EQ(controller_.Received(), (Bytes{0xAA, 0x01, 0xAB}));
}

TEST_F(CommPortRs232PtyTest, LineRunsAtTheStoredRateAndFollowsTheRatesItTakes) {
  port_.SetBaudRate(19200);  // closed: kept for the open
  port_.SelectDevice(terminal_.slave_path());
  ASSERT_TRUE(port_.Open());
  EXPECT_EQ(LineSpeed(terminal_), static_cast<speed_t>(B19200));

  port_.SetBaudRate(57600);
  EXPECT_EQ(LineSpeed(terminal_), static_cast<speed_t>(B57600));
  EXPECT_EQ(port_.GetByteRate(), 7200u);

  port_.SetBaudRate(38400);  // not a rate of the link: the line stays
  EXPECT_EQ(LineSpeed(terminal_), static_cast<speed_t>(B57600));
  EXPECT_EQ(port_.GetBaud(), 57600u);
  EXPECT_EQ(port_.GetByteRate(), 4800u);
}

TEST_F(CommPortRs232PtyTest, MissingLineDoesNotOpenAndFailsTheNextTransfer) {
  port_.SelectDevice("/dev/ttyNO-SUCH-LINE");
  EXPECT_FALSE(port_.Open());
  EXPECT_FALSE(port_.IsOpen());
  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
}

// The real line driver, counting its writes.
class CountingSerialDevice final : public testing_support::RealLineDevice {
 public:
  explicit CountingSerialDevice(std::shared_ptr<std::atomic<int>> writes) : writes_(std::move(writes)) {}
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    ++*writes_;
    return RealLineDevice::Write(bytes, count);
  }

 private:
  std::shared_ptr<std::atomic<int>> writes_;
};

// A pulled cable: the far end of the line goes away while the port is open.
class CommPortRs232HungUpLineTest : public ::testing::Test {
 protected:
  CommPortRs232HungUpLineTest()
      : sink_(new RecordingErrorSink),
        writes_(std::make_shared<std::atomic<int>>(0)),
        port_(new TCommPort_RS232(sink_, std::make_unique<CountingSerialDevice>(writes_))),
        model_(port_, "") {
    port_->SetBaudRate(9600);
    port_->SelectDevice(terminal_.slave_path());
  }

  // The manual clock stands still, and nothing answers: a transfer that ends
  // while the test waits has ended without a deadline passing.
  testing_support::ScopedManualClock clock_{1000};
  emulator::PseudoTerminal terminal_;
  boost::shared_ptr<RecordingErrorSink> sink_;
  std::shared_ptr<std::atomic<int>> writes_;
  boost::shared_ptr<TCommPort_RS232> port_;
  TVirtualVexoBase model_;
};

TEST_F(CommPortRs232HungUpLineTest, RequestFailsAtTheFirstWriteAndTheLinkReadsLost) {
  ASSERT_TRUE(port_->Open());
  model_.Connect();
  ASSERT_TRUE(model_.IsPortStateConsistent());
  terminal_.HangUp();

  Channel channel(port_->CreateChannel());
  StartExchange(*channel, {0xF0, 0x0C, 0xFC}, {0xF0, 0x0C}, 4);
  const bool ended = WaitUntil([&] { return !channel->IsBusy(); });
  // A write loop that kept trying would never end on the still clock; the
  // clock moves past its allowance, so the test ends either way.
  if (!ended) clock_.Advance(10000);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_EQ(writes_->load(), 1);

  // The port reads as closed, so the model's check of its port reports the
  // link lost; the next transfer fails at its start without a write.
  EXPECT_FALSE(port_->IsOpen());
  EXPECT_FALSE(model_.IsConnected());
  EXPECT_FALSE(model_.IsPortStateConsistent());
  StartExchange(*channel, {0xF0, 0x0C, 0xFC}, {0xF0, 0x0C}, 4);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_EQ(writes_->load(), 1);
  // A lost line, not a broken driver: no driver-failure message, and the
  // port opens again once the line is there.
  EXPECT_THAT(sink_->Messages(), IsEmpty());
  EXPECT_FALSE(port_->IsDriverFailed());
  EXPECT_TRUE(port_->Close());
  emulator::PseudoTerminal replugged;
  port_->SelectDevice(replugged.slave_path());
  EXPECT_TRUE(port_->Open());
  EXPECT_TRUE(port_->IsOpen());
}

// The real line driver, whose first wait for room holds the worker there,
// with the port's lock let go and a request part-way on the line, until the
// test lets it go on.
struct HeldWait {
  std::binary_semaphore reached{0};
  std::binary_semaphore resume{0};
  std::atomic<bool> held{false};
};

class HeldWaitSerialDevice final : public testing_support::RealLineDevice {
 public:
  explicit HeldWaitSerialDevice(std::shared_ptr<HeldWait> wait) : wait_(std::move(wait)) {}
  bool WaitUntilWritable(std::uint32_t timeout_ms) override {
    if (!wait_->held.exchange(true)) {
      wait_->reached.release();
      wait_->resume.acquire();
    }
    return RealLineDevice::WaitUntilWritable(timeout_ms);
  }

 private:
  std::shared_ptr<HeldWait> wait_;
};

// Up to `count` bytes of what the far end of the line has received, waiting
// for the first of them; none once nothing more comes for the wait's bound,
// which only stops a broken test from hanging.
Bytes ReadFarEnd(const emulator::PseudoTerminal& terminal, std::size_t count) {
  pollfd readable{terminal.master_fd(), POLLIN, 0};
  if (::poll(&readable, 1, 20000) <= 0) return {};
  Bytes got(count);
  const ssize_t n = ::read(terminal.master_fd(), got.data(), count);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return got;
}

// A request far longer than the line holds, read slowly at the far end, so
// that the worker waits for room again and again with the lock let go: a
// direct write from the GUI thread meanwhile (the version recognition's
// probe) waits until the whole request is on the line, and never puts its
// bytes between two of the request's.
TEST(CommPortRs232SlowLineTest, DirectWriteWaitsUntilTheRequestUnderWayIsWhollyOnTheLine) {
  // The manual clock stands still: the request's write allowance never
  // passes while the far end reads.
  testing_support::ScopedManualClock clock{1000};
  emulator::PseudoTerminal terminal;
  auto wait = std::make_shared<HeldWait>();
  boost::shared_ptr<RecordingErrorSink> sink(new RecordingErrorSink);
  TCommPort_RS232 port(sink, std::make_unique<HeldWaitSerialDevice>(wait));
  port.SelectDevice(terminal.slave_path());
  ASSERT_TRUE(port.Open());

  const Bytes request = Sequence(300000);
  Channel channel(port.CreateChannel());
  StartExchange(*channel, request, {}, 0);
  // The line is full, the request part-way on it, the worker waiting.
  wait->reached.acquire();
  Bytes received = ReadFarEnd(terminal, 512);
  EXPECT_FALSE(received.empty());

  // The line has room now. The probe is written whole, in as many writes as
  // the line takes it.
  const Bytes probe = {0xAA, 0x01, 0xAB};
  std::atomic<bool> writing{false};
  std::atomic<int> sent{0};
  std::thread gui([&] {
    writing = true;
    while (sent < static_cast<int>(probe.size())) {
      sent += port.Write(probe.data() + sent, static_cast<int>(probe.size()) - sent);
    }
  });
  EXPECT_TRUE(WaitUntil([&] { return writing.load(); }));
  wait->resume.release();
  const std::size_t total = request.size() + probe.size();
  while (received.size() < total) {
    const Bytes more = ReadFarEnd(terminal, std::min<std::size_t>(512, total - received.size()));
    if (more.empty()) break;
    received.insert(received.end(), more.begin(), more.end());
  }
  gui.join();

  EXPECT_EQ(sent, 3);
  ASSERT_EQ(received.size(), total);
  const Bytes expected = Concat(request, probe);
  // Where the line first differs from the request followed by the probe.
  const auto differs = std::mismatch(received.begin(), received.end(), expected.begin()).first;
  EXPECT_EQ(static_cast<std::size_t>(differs - received.begin()), total);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_THAT(sink->Messages(), IsEmpty());
}

TEST(CommPortRs232Listing, ListsTheSerialLinesOfThisMachineByDeviceNode) {
  boost::shared_ptr<RecordingErrorSink> sink(new RecordingErrorSink);
  TCommPort_RS232 port(sink);
  const Strings names = port.ListDevices();  // may be empty on a machine without serial hardware
  EXPECT_EQ(port.GetDeviceDescriptions().size(), names.size());
  for (const std::string& name : names) EXPECT_EQ(name.rfind("/dev/", 0), 0u) << name;
  EXPECT_EQ(port.ListDevices(), names);
  EXPECT_THAT(sink->Messages(), IsEmpty());
}

// A line driver and a port list that do what the test says.
struct LineScript {
  std::mutex mutex;
  Strings calls;
  bool open = false;
  bool openResult = true;
  bool listResult = true;
  std::vector<platform::SerialPortInfo> ports;
  std::string throwIn;
  int listings = 0;
  // Bytes waiting on the line; a purge drops them, then `afterPurge` arrive
  // (the far end still sending). A write brings `reply` onto the line.
  std::deque<std::uint8_t> line;
  Bytes afterPurge;
  Bytes reply;
  // The clock at each logged call, in the order of `calls`.
  std::vector<platform::Tick> times;
};

class ScriptedSerialDevice final : public platform::ISerialDevice {
 public:
  explicit ScriptedSerialDevice(std::shared_ptr<LineScript> script) : script_(std::move(script)) {}
  bool Open(const std::string& path) override {
    Lock lock(Enter("Open " + path));
    script_->open = script_->openResult;
    return script_->open;
  }
  bool IsOpen() const override {
    Lock lock(Enter("IsOpen", false));
    return script_->open;
  }
  bool SetLine(std::uint32_t baud) override {
    Lock lock(Enter("SetLine " + std::to_string(baud)));
    return script_->open;
  }
  bool Purge() override {
    Lock lock(Enter("Purge"));
    script_->line.assign(script_->afterPurge.begin(), script_->afterPurge.end());
    return script_->open;
  }
  std::size_t BytesAvailable() override {
    Lock lock(Enter("BytesAvailable", false));
    return script_->line.size();
  }
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    Lock lock(Enter("Read"));
    std::size_t got = 0;
    for (; got < count && !script_->line.empty(); ++got) {
      buffer[got] = script_->line.front();
      script_->line.pop_front();
    }
    return got;
  }
  std::size_t Write(const std::uint8_t*, std::size_t count) override {
    Lock lock(Enter("Write"));
    script_->line.insert(script_->line.end(), script_->reply.begin(), script_->reply.end());
    return script_->open ? count : 0;
  }
  // Writes are taken whole: never a wait for room.
  bool WaitUntilWritable(std::uint32_t) override { return script_->open; }
  void Close() override {
    Lock lock(Enter("Close"));
    script_->open = false;
  }
  const std::string& LastError() const override { return error_; }

 private:
  using Lock = std::unique_lock<std::mutex>;
  Lock Enter(const std::string& call, bool log = true) const {
    Lock lock(script_->mutex);
    if (log) {
      script_->calls.push_back(call);
      script_->times.push_back(platform::GetTickCount());
    }
    if (!script_->throwIn.empty() && call.rfind(script_->throwIn, 0) == 0) {
      script_->throwIn.clear();
      throw std::runtime_error("line driver crashed");
    }
    return lock;
  }
  std::shared_ptr<LineScript> script_;
  std::string error_;
};

class ScriptedPortList final : public platform::ISerialPortList {
 public:
  explicit ScriptedPortList(std::shared_ptr<LineScript> script) : script_(std::move(script)) {}
  bool ListPorts(std::vector<platform::SerialPortInfo>& ports) override {
    std::lock_guard<std::mutex> lock(script_->mutex);
    ++script_->listings;
    if (script_->listResult) ports = script_->ports;
    return script_->listResult;
  }

 private:
  std::shared_ptr<LineScript> script_;
};

class CommPortRs232Test : public ::testing::Test {
 protected:
  CommPortRs232Test()
      : script_(std::make_shared<LineScript>()),
        sink_(new RecordingErrorSink),
        port_(sink_, std::make_unique<ScriptedSerialDevice>(script_), std::make_unique<ScriptedPortList>(script_)) {}

  Strings Calls() {
    std::lock_guard<std::mutex> lock(script_->mutex);
    return script_->calls;
  }
  template <class Change>
  void Edit(Change change) {
    std::lock_guard<std::mutex> lock(script_->mutex);
    change(*script_);
  }

  testing_support::ScopedManualClock clock_{1000};
  std::shared_ptr<LineScript> script_;
  boost::shared_ptr<RecordingErrorSink> sink_;
  TCommPort_RS232 port_;
};

TEST_F(CommPortRs232Test, SelectedDeviceNodeIsOpenedAndNamedAsItIs) {
  port_.SelectDevice("/dev/ttyUSB0");
  EXPECT_EQ(port_.GetDeviceName(), "/dev/ttyUSB0");
  ASSERT_TRUE(port_.Open());
  EXPECT_THAT(Calls(), ElementsAre("Open /dev/ttyUSB0", "SetLine 9600", "Purge"));
}

TEST_F(CommPortRs232Test, OpenDropsWhatWaitsOnTheLineSoNoChannelSeesIt) {
  port_.SelectDevice("/dev/ttyUSB0");
  // Left over from before, and still arriving while the line is purged.
  Edit([](auto& s) {
    s.line = {0x11, 0x22};
    s.afterPurge = {0xF0, 0x01, 0x77};
    s.reply = {0xF0, 0x05};
  });
  ASSERT_TRUE(port_.Open());
  const platform::Tick opened = clock_.NowMs();
  EXPECT_THAT(Calls(), ElementsAre("Open /dev/ttyUSB0", "SetLine 9600", "Purge", "Read"));
  Edit([&](auto& s) {
    EXPECT_TRUE(s.line.empty());
    // The line settles for 50 ms after the drop.
    EXPECT_GE(opened - s.times.back(), 50u);
  });

  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  ASSERT_TRUE(WaitUntil([&] { return !channel->IsBusy(); }));
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x05}));
}

TEST_F(CommPortRs232Test, CloseLetsTheLineSettleForAWhile) {
  port_.SelectDevice("/dev/ttyS0");
  ASSERT_TRUE(port_.Open());
  EXPECT_TRUE(port_.Close());
  const platform::Tick closed = clock_.NowMs();
  EXPECT_EQ(Calls().back(), "Close");
  Edit([&](auto& s) { EXPECT_GE(closed - s.times.back(), 300u); });
}

TEST_F(CommPortRs232Test, RateNotOfTheLinkOnAnOpenLineSetsTheLineAgainAtTheStoredRate) {
  port_.SelectDevice("/dev/ttyS0");
  ASSERT_TRUE(port_.Open());
  Edit([](auto& s) { s.calls.clear(); });
  port_.SetBaudRate(38400);
  EXPECT_THAT(Calls(), ElementsAre("SetLine 9600", "Purge"));
  EXPECT_EQ(port_.GetByteRate(), 4800u);
}

TEST_F(CommPortRs232Test, ReadOfNothingNeverTouchesTheLine) {
  std::uint8_t byte = 0;
  EXPECT_EQ(port_.Read(&byte, 0), 0);
  EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(CommPortRs232Test, ListingGivesDeviceNodesWithParallelDescriptions) {
  Edit([](auto& s) { s.ports = {{"/dev/ttyS0", "16550A UART"}, {"/dev/ttyUSB0", "FTDI FT232R USB UART"}}; });
  EXPECT_THAT(port_.ListDevices(), ElementsAre("/dev/ttyS0", "/dev/ttyUSB0"));
  EXPECT_THAT(port_.GetDeviceDescriptions(), ElementsAre("16550A UART", "FTDI FT232R USB UART"));

  // The descriptions follow changes of the list of lines.
  Edit([](auto& s) { s.ports = {{"/dev/ttyUSB0", "FTDI FT232R USB UART"}}; });
  EXPECT_THAT(port_.ListDevices(), ElementsAre("/dev/ttyUSB0"));
  EXPECT_THAT(port_.GetDeviceDescriptions(), ElementsAre("FTDI FT232R USB UART"));

  // A system that cannot be asked lists no lines.
  Edit([](auto& s) { s.listResult = false; });
  EXPECT_THAT(port_.ListDevices(), IsEmpty());
  EXPECT_THAT(port_.GetDeviceDescriptions(), IsEmpty());
}

TEST_F(CommPortRs232Test, DriverFailureEndsThePortLikeTheAdaptersDoes) {
  port_.SelectDevice("/dev/ttyS0");
  ASSERT_TRUE(port_.Open());
  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  ASSERT_TRUE(WaitUntil([&] { return port_.IsWaiting(channel.get()); }));

  Edit([](auto& s) { s.throwIn = "BytesAvailable"; });
  ASSERT_TRUE(WaitUntil([&] { return !port_.IsWorkerRunning(); }));
  EXPECT_THAT(sink_->Messages(), ElementsAre("Hardware communication port driver problem: line driver crashed"));
  EXPECT_TRUE(port_.IsDriverFailed());
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());

  Edit([](auto& s) { s.calls.clear(); });
  std::uint8_t byte = 0;
  EXPECT_FALSE(port_.Open());
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_TRUE(port_.Close());
  EXPECT_EQ(port_.Write(&byte, 1), 0);
  EXPECT_EQ(port_.Read(&byte, 1), 0);
  EXPECT_EQ(port_.GetBytesAvailable(), 0u);
  port_.SetBaudRate(57600);
  EXPECT_EQ(port_.GetBaud(), 9600u);
  channel->Start();
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_THAT(Calls(), IsEmpty());
}

}  // namespace
}  // namespace port_test
