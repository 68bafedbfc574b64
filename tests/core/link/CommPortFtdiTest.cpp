// The FTDI port over a scripted adapter driver, and over the real libftdi1
// driver with no adapter attached.
#include "core/link/CommPort_FTDI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <stdexcept>

#include "PortFixture.h"
#include "support/WaitUntil.h"

namespace port_test {
namespace {

using platform::FtdiDeviceInfo;
using platform::FtdiStatus;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::WaitUntil;
using Strings = std::vector<std::string>;

// An adapter driver that logs its set-up calls, answers with the statuses a
// test gives it and holds the bytes the adapter has received. The port's
// worker calls it from its own thread, hence the mutex.
class ScriptedFtdiDevice final : public platform::IFtdiDevice {
 public:
  // State shared by the test and the driver. The port owns the driver, so the test keeps its own
  // pointer to the script and reads or changes it under mutex.
  struct Script {
    std::mutex mutex;
    Strings calls;  // every call but the queue status, reads and writes
    // Counts every call, logged or not, and so shows whether the driver was touched at all.
    int driverCalls = 0;
    std::vector<FtdiDeviceInfo> devices;
    FtdiStatus listStatus = FtdiStatus::kOk;
    FtdiStatus openStatus = FtdiStatus::kOk;
    FtdiStatus latencyStatus = FtdiStatus::kOk;
    bool open = false;
    // Pulled out: the next write finds the adapter gone, and from then on
    // writes, reads and the queue status answer kDeviceGone. Until that
    // write the adapter's reader has not noticed: the queue reads empty.
    bool unplugged = false;
    bool gone = false;
    int writes = 0;
    Bytes incoming;
    Bytes written;
    // The named call throws this text once.
    std::string throwIn;
    std::string throwText = "adapter driver crashed";
  };

  explicit ScriptedFtdiDevice(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  FtdiStatus ListDevices(std::vector<FtdiDeviceInfo>& devices) override {
    Lock lock(Enter("ListDevices"));
    if (script_->listStatus == FtdiStatus::kOk) devices = script_->devices;
    return script_->listStatus;
  }
  FtdiStatus OpenBySerialNumber(const std::string& serialNumber) override {
    Lock lock(Enter("Open " + serialNumber));
    script_->open = script_->openStatus == FtdiStatus::kOk;
    return script_->openStatus;
  }
  FtdiStatus Close() override {
    Lock lock(Enter("Close"));
    script_->open = false;
    return FtdiStatus::kOk;
  }
  FtdiStatus SetBaudRate(std::uint32_t baud) override { return Logged("SetBaudRate " + std::to_string(baud)); }
  FtdiStatus SetDataCharacteristics8N1() override { return Logged("8N1"); }
  FtdiStatus SetFlowControlNone() override { return Logged("FlowControlNone"); }
  FtdiStatus ResetDevice() override { return Logged("Reset"); }
  FtdiStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override {
    return Logged("Timeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
  }
  FtdiStatus SetLatencyTimer(std::uint8_t latencyMs) override {
    Lock lock(Enter("Latency " + std::to_string(latencyMs)));
    return script_->latencyStatus;
  }
  FtdiStatus Purge(platform::FtdiPurge which) override {
    return Logged(which == platform::FtdiPurge::kBoth ? "Purge both" : "Purge one");
  }
  // Hands out bytes from the front of incoming, at most count, and removes them. With nothing
  // waiting it returns at once with bytesRead at 0 instead of blocking for a timeout.
  FtdiStatus Read(std::uint8_t* buffer, std::size_t count, std::size_t& bytesRead) override {
    Lock lock(Enter("Read", false));
    bytesRead = 0;
    if (script_->gone) return FtdiStatus::kDeviceGone;
    bytesRead = std::min(count, script_->incoming.size());
    std::copy_n(script_->incoming.begin(), bytesRead, buffer);
    script_->incoming.erase(script_->incoming.begin(), script_->incoming.begin() + bytesRead);
    return script_->open ? FtdiStatus::kOk : FtdiStatus::kNotOpen;
  }
  // Counts the attempt before looking at the state, so writes includes failed ones. This is the
  // one place where unplugged turns into gone.
  FtdiStatus Write(const std::uint8_t* bytes, std::size_t count, std::size_t& bytesWritten) override {
    Lock lock(Enter("Write", false));
    ++script_->writes;
    bytesWritten = 0;
    script_->gone = script_->gone || script_->unplugged;
    if (script_->gone) return FtdiStatus::kDeviceGone;
    bytesWritten = script_->open ? count : 0;
    script_->written.insert(script_->written.end(), bytes, bytes + bytesWritten);
    return script_->open ? FtdiStatus::kOk : FtdiStatus::kNotOpen;
  }
  // Kept out of the call log: the worker polls it at moments a test can't foresee, which would
  // break the exact call lists.
  FtdiStatus GetQueueStatus(std::size_t& bytesWaiting) override {
    Lock lock(Enter("GetQueueStatus", false));
    bytesWaiting = 0;
    if (script_->gone) return FtdiStatus::kDeviceGone;
    bytesWaiting = script_->open ? script_->incoming.size() : 0;
    return script_->open ? FtdiStatus::kOk : FtdiStatus::kNotOpen;
  }

 private:
  using Lock = std::unique_lock<std::mutex>;

  // For the set-up calls whose status no test scripts: they succeed even when the adapter is not
  // open.
  FtdiStatus Logged(const std::string& call) {
    Lock lock(Enter(call));
    return FtdiStatus::kOk;
  }

  // Takes the script's lock, counts the call, logs it and throws when told.
  Lock Enter(const std::string& call, bool log = true) {
    // The lock goes back to the caller, which holds it for the rest of its own body; on a throw it
    // is released as the stack unwinds.
    Lock lock(script_->mutex);
    ++script_->driverCalls;
    if (log) script_->calls.push_back(call);
    // Matches by beginning, so "Open" catches "Open FT1" and "SetBaudRate" catches any rate.
    // throwIn is cleared before the throw: the driver would answer normally afterwards, so a port
    // that stops calling it does so by its own decision.
    if (!script_->throwIn.empty() && call.rfind(script_->throwIn, 0) == 0) {
      script_->throwIn.clear();
      throw std::runtime_error(script_->throwText);
    }
    return lock;
  }

  std::shared_ptr<Script> script_;
};

// Builds a port over the scripted driver with a sink that records its messages. Tests act through
// port_ and look at the driver through the locked helpers, since the worker may be calling it at
// the same moment.
class CommPortFtdiTest : public ::testing::Test {
 protected:
  CommPortFtdiTest()
      : script_(std::make_shared<ScriptedFtdiDevice::Script>()),
        sink_(new RecordingErrorSink),
        port_(sink_, std::make_unique<ScriptedFtdiDevice>(script_)) {}

  Strings Calls() {
    std::lock_guard<std::mutex> lock(script_->mutex);
    return script_->calls;
  }
  int DriverCalls() {
    std::lock_guard<std::mutex> lock(script_->mutex);
    return script_->driverCalls;
  }
  void ClearCalls() {
    std::lock_guard<std::mutex> lock(script_->mutex);
    script_->calls.clear();
  }
  // Runs change with the script locked, which makes several edits appear to the worker as one. The
  // mutex is not recursive: a change that called the port, Calls or Edit itself could wait on it
  // forever.
  template <class Change>
  void Edit(Change change) {
    std::lock_guard<std::mutex> lock(script_->mutex);
    change(*script_);
  }

  // Members are destroyed from the last to the first, so port_ goes while the clock, the script
  // and the sink it uses are still there. Keep port_ last.
  testing_support::ScopedManualClock clock_{1000};
  std::shared_ptr<ScriptedFtdiDevice::Script> script_;
  boost::shared_ptr<RecordingErrorSink> sink_;
  TCommPort_FTDI port_;
};

TEST_F(CommPortFtdiTest, OpenWithoutASelectedAdapterNeverCallsTheDriver) {
  EXPECT_FALSE(port_.Open());
  // The worker polls the queue on its own passes; an open would show in the
  // set-up calls, which only Open, Close and the settings make.
  EXPECT_THAT(Calls(), IsEmpty());
  EXPECT_FALSE(port_.IsOpen());
}

TEST_F(CommPortFtdiTest, OpenSetsTheAdapterUpAndDropsWhatItHeld) {
  Edit([](auto& s) { s.incoming = {0x11, 0x22, 0x33}; });
  port_.SelectDevice("FT4XK2Q1");
  EXPECT_EQ(port_.GetDeviceName(), "FT4XK2Q1");
  ASSERT_TRUE(port_.Open());

  // 9600 is the rate of a port on which none was set. The list is exact in order and length, so a
  // new or moved set-up call changes this test.
  EXPECT_THAT(Calls(), ElementsAre("Open FT4XK2Q1", "SetBaudRate 9600", "8N1", "FlowControlNone", "Reset",
                                   "Timeouts 1 1500", "Latency 16", "Purge both", "Reset"));
  // The scripted Purge only logs and leaves incoming alone. Read is the one method that takes
  // bytes out, so finding it empty shows that the port read the three old bytes away.
  Edit([](auto& s) { EXPECT_THAT(s.incoming, IsEmpty()); });
  EXPECT_TRUE(port_.IsOpen());
  EXPECT_EQ(port_.GetLastStatus(), FtdiStatus::kOk);
  EXPECT_TRUE(port_.Close());
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_THAT(sink_->Messages(), IsEmpty());
}

TEST_F(CommPortFtdiTest, AdapterThatCannotBeOpenedFailsTheOpenAndTheNextTransfer) {
  Edit([](auto& s) { s.openStatus = FtdiStatus::kDeviceNotFound; });
  port_.SelectDevice("GONE");
  EXPECT_FALSE(port_.Open());
  EXPECT_THAT(Calls(), ElementsAre("Open GONE"));
  EXPECT_EQ(port_.GetLastStatus(), FtdiStatus::kDeviceNotFound);

  Channel channel(port_.CreateChannel());
  // No wait is needed: on a port that did not open, the transfer has failed by the time the start
  // returns.
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
}

// Open succeeds although the latency call is refused, and the last logged call is the final Reset,
// so the calls after the refusal were still made.
TEST_F(CommPortFtdiTest, StatusesOfTheSetUpCallsAreRecordedNotActedOn) {
  Edit([](auto& s) { s.latencyStatus = FtdiStatus::kInvalidArgument; });
  port_.SelectDevice("FT1");
  EXPECT_TRUE(port_.Open());
  EXPECT_EQ(Calls().back(), "Reset");
}

TEST_F(CommPortFtdiTest, BaudRateOfAClosedPortWaitsForTheNextOpen) {
  port_.SetBaudRate(57600);
  EXPECT_EQ(port_.GetBaud(), 57600u);
  // The byte rate is the baud rate over eight, 57600 / 8 = 7200, and follows the new rate while
  // the port is still closed.
  EXPECT_EQ(port_.GetByteRate(), 7200u);
  // Only the open-state query, which like the worker's polling is not among
  // the set-up calls.
  EXPECT_THAT(Calls(), IsEmpty());

  port_.SelectDevice("FT1");
  port_.Open();
  EXPECT_EQ(Calls().at(1), "SetBaudRate 57600");
}

TEST_F(CommPortFtdiTest, BaudRateOfAnOpenPortGoesToTheAdapterAtOnce) {
  port_.SelectDevice("FT1");
  port_.Open();
  ClearCalls();
  port_.SetBaudRate(19200);
  EXPECT_THAT(Calls(), ElementsAre("SetBaudRate 19200"));
  EXPECT_EQ(port_.GetByteRate(), 2400u);
}

// A listing with the state it starts from. A non-empty before is listed first, on the same port,
// so the case can show what is carried over; serials, descriptions and displayNames are what the
// last listing must give.
struct ListingCase {
  const char* name;
  std::vector<FtdiDeviceInfo> before;  // an earlier listing
  FtdiStatus status;
  std::vector<FtdiDeviceInfo> now;
  Strings serials;
  Strings descriptions;
  Strings displayNames;
};

// GoogleTest prints parameters through this; without it the struct would appear as raw bytes.
void PrintTo(const ListingCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<FtdiDeviceInfo> Adapters(int count) {
  std::vector<FtdiDeviceInfo> devices;
  for (int i = 0; i < count; ++i) devices.push_back({"SN" + std::to_string(i), "Adapter " + std::to_string(i)});
  return devices;
}

Strings Names(const std::string& prefix, int count) {
  Strings names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

// An empty serial number is filled from the same position of the earlier listing: position 0 gets
// SN0 back, position 1 takes the new SN9, and position 2 had nothing before and stays empty. A
// query that succeeds with no adapters empties the lists, while a failing one keeps the two from
// before, not the five attached now. The display name comes from the position alone.
const ListingCase kListingCases[] = {
    {"ThreeAdapters",
     {},
     FtdiStatus::kOk,
     Adapters(3),
     {"SN0", "SN1", "SN2"},
     {"Adapter 0", "Adapter 1", "Adapter 2"},
     {"USB0", "USB1", "USB2"}},
    {"EightAdaptersAllListed", {}, FtdiStatus::kOk, Adapters(8), Names("SN", 8), Names("Adapter ", 8), Names("USB", 8)},
    {"NoAdapters", Adapters(2), FtdiStatus::kOk, {}, {}, {}, {}},
    {"EmptySerialKeepsTheOneListedBefore",
     Adapters(2),
     FtdiStatus::kOk,
     {{"", "Adapter 0"}, {"SN9", "Adapter 9"}, {"", "Adapter 2"}},
     {"SN0", "SN9", ""},
     {"Adapter 0", "Adapter 9", "Adapter 2"},
     {"USB0", "USB1", "USB2"}},
    {"FailingQueryRepeatsThePreviousListing", Adapters(2), FtdiStatus::kIoError, Adapters(5), Names("SN", 2),
     Names("Adapter ", 2), Names("USB", 2)},
};

class CommPortFtdiListingTest : public CommPortFtdiTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(CommPortFtdiListingTest, ListsTheAttachedAdapters) {
  const ListingCase& c = GetParam();
  Strings serials, descriptions, displayNames;
  if (!c.before.empty()) {
    Edit([&](auto& s) { s.devices = c.before; });
    port_.ListDevices(serials, descriptions, displayNames);
  }
  Edit([&](auto& s) {
    s.devices = c.now;
    s.listStatus = c.status;
  });
  port_.ListDevices(serials, descriptions, displayNames);
  EXPECT_EQ(serials, c.serials);
  EXPECT_EQ(descriptions, c.descriptions);
  EXPECT_EQ(displayNames, c.displayNames);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommPortFtdiListingTest, ::testing::ValuesIn(kListingCases),
                         [](const ::testing::TestParamInfo<ListingCase>& info) { return info.param.name; });

struct ThrowingCallCase {
  const char* name;
  const char* call;
  std::function<void(TCommPort_FTDI&)> operation;
};

void PrintTo(const ThrowingCallCase& c, std::ostream* os) {
  *os << c.name;
}

class CommPortFtdiDriverFailureTest : public CommPortFtdiTest,
                                      public ::testing::WithParamInterface<ThrowingCallCase> {};

TEST_P(CommPortFtdiDriverFailureTest, FailedDriverIsReportedAndNeverCalledAgain) {
  port_.SelectDevice("FT1");
  // The port can't be opened beforehand where the open itself is to fail. The other cases start
  // from an open port with an exchange under way, so the failure has a transfer to end.
  const bool openFirst = std::string(GetParam().call) != "Open";
  if (openFirst) {
    ASSERT_TRUE(port_.Open());
  }
  Channel channel(port_.CreateChannel());
  if (openFirst) StartExchange(*channel, {0x01}, {0xF0}, 2);
  // Fixes the rate before the failure; the byte rate of 1200 further down is 9600 / 8.
  port_.SetBaudRate(9600);

  // Armed last, because the set-up above makes some of the same driver calls and would trip it.
  Edit([&](auto& s) { s.throwIn = GetParam().call; });
  GetParam().operation(port_);
  EXPECT_THAT(sink_->Messages(),
              ElementsAre("USB FTDI hardware communication port driver problem: adapter driver crashed"));
  EXPECT_TRUE(port_.IsDriverFailed());
  EXPECT_FALSE(channel->IsBusy());
  // The call count below is taken after the worker has stopped, so a late poll can't change it.
  ASSERT_TRUE(WaitUntil([&] { return !port_.IsWorkerRunning(); }));

  // Every operation now returns its default without calling the driver.
  const int calls = DriverCalls();
  std::uint8_t byte = 0x55;
  // Filled beforehand to show that a failed port leaves the caller's lists untouched instead of
  // emptying them.
  Strings serials = {"kept"}, descriptions = {"kept"}, displayNames = {"kept"};
  EXPECT_FALSE(port_.Open());
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_TRUE(port_.Close());
  EXPECT_EQ(port_.Read(&byte, 1), 0);
  EXPECT_EQ(port_.Write(&byte, 1), 0);
  EXPECT_EQ(port_.GetBytesAvailable(), 0u);
  port_.SetBaudRate(57600);
  // Still the rate from before the failure: the 57600 just asked for was not taken over.
  EXPECT_EQ(port_.GetByteRate(), 1200u);
  port_.ListDevices(serials, descriptions, displayNames);
  EXPECT_THAT(serials, ElementsAre("kept"));
  EXPECT_THAT(descriptions, ElementsAre("kept"));
  EXPECT_THAT(displayNames, ElementsAre("kept"));
  channel->Start();
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_EQ(DriverCalls(), calls);
  EXPECT_EQ(sink_->Messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CommPortFtdiDriverFailureTest,
    ::testing::Values(ThrowingCallCase{"InOpen", "Open", [](TCommPort_FTDI& port) { port.Open(); }},
                      ThrowingCallCase{"InOpenState", "GetQueueStatus",
                                       [](TCommPort_FTDI& port) {
                                         // Whoever asks first, the worker or this call, meets the failure.
                                         port.IsOpen();
                                       }},
                      ThrowingCallCase{"InClose", "Close", [](TCommPort_FTDI& port) { port.Close(); }},
                      ThrowingCallCase{"InListing", "ListDevices",
                                       [](TCommPort_FTDI& port) {
                                         Strings a, b, c;
                                         port.ListDevices(a, b, c);
                                       }},
                      ThrowingCallCase{"InBaudRate", "SetBaudRate",
                                       [](TCommPort_FTDI& port) { port.SetBaudRate(19200); }}),
    [](const ::testing::TestParamInfo<ThrowingCallCase>& info) { return info.param.name; });

TEST_F(CommPortFtdiTest, WorkerCarriesAnExchangeOverTheAdapter) {
  port_.SetBaudRate(57600);
  port_.SelectDevice("FT1");
  ASSERT_TRUE(port_.Open());
  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0xF0, 0x01, 0xF1}, {0xF0, 0x01}, 3);
  // The answer is placed only after the whole request has reached the adapter, so the reply can't
  // come before its request.
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard<std::mutex> lock(script_->mutex);
    return script_->written.size() == 3;
  }));
  Edit([](auto& s) { s.incoming = {0xF0, 0x01, 0x42}; });
  ASSERT_TRUE(WaitUntil([&] { return !channel->IsBusy(); }));
  EXPECT_FALSE(channel->IsFailed());
  EXPECT_EQ(channel->GetAnswer(), (Bytes{0xF0, 0x01, 0x42}));
  EXPECT_THAT(sink_->Messages(), IsEmpty());
}

TEST_F(CommPortFtdiTest, DriverFailureOnTheWorkerEndsThePortAndItsTransfers) {
  port_.SelectDevice("FT1");
  ASSERT_TRUE(port_.Open());
  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  // Lets the request go out first, so the failure strikes while the worker waits for the answer.
  ASSERT_TRUE(WaitUntil([&] { return port_.IsWaiting(channel.get()); }));

  // Both changes are made under one lock: were the byte put in first, the worker could read it
  // before the throw is armed.
  Edit([](auto& s) {
    s.throwIn = "Read";
    s.incoming = {0xF0};
  });
  ASSERT_TRUE(WaitUntil([&] { return !port_.IsWorkerRunning(); }));
  EXPECT_THAT(sink_->Messages(),
              ElementsAre("USB FTDI hardware communication port driver problem: adapter driver crashed"));
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
}

TEST_F(CommPortFtdiTest, AdapterGoneInAWriteFailsTheRequestAtOnceAndThePortReadsClosed) {
  port_.SetBaudRate(9600);
  port_.SelectDevice("FT1");
  ASSERT_TRUE(port_.Open());
  Edit([](auto& s) { s.unplugged = true; });

  Channel channel(port_.CreateChannel());
  StartExchange(*channel, {0xF0, 0x01, 0xF1}, {0xF0, 0x01}, 3);
  // The clock stands still: a write loop that kept trying would never end;
  // moved past its allowance, the test ends either way.
  const bool ended = WaitUntil([&] { return !channel->IsBusy(); });
  if (!ended) clock_.Advance(10000);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(channel->IsFailed());
  // One attempt and no more: kDeviceGone ends the writing, with no retry up to a time limit.
  Edit([](auto& s) { EXPECT_EQ(s.writes, 1); });
  // Closed without a call to Close: the adapter's queue status answers kDeviceGone from the failed
  // write on.
  EXPECT_FALSE(port_.IsOpen());
  // A lost adapter, not a broken driver.
  EXPECT_THAT(sink_->Messages(), IsEmpty());
  EXPECT_FALSE(port_.IsDriverFailed());
}

// The real adapter driver. The machine running the tests may or may not have
// an adapter (and access to USB at all); either way nothing throws, hangs or
// reports a driver failure, and an adapter that is not there does not open.
TEST(CommPortFtdiWithoutAdapter, ListingAndOpeningBehaveCleanly) {
  testing_support::ScopedManualClock clock(1000);
  boost::shared_ptr<RecordingErrorSink> sink(new RecordingErrorSink);
  TCommPort_FTDI port(sink);
  Strings serials, descriptions, displayNames;
  port.ListDevices(serials, descriptions, displayNames);
  // How many adapters are attached is unknown, so the test can ask only that the three lists be of
  // one length.
  EXPECT_EQ(serials.size(), descriptions.size());
  EXPECT_EQ(serials.size(), displayNames.size());

  port.SetBaudRate(9600);
  // Relies on no attached adapter having this serial number.
  port.SelectDevice("NO-SUCH-ADAPTER");
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
  Channel channel(port.CreateChannel());
  StartExchange(*channel, {0x01}, {0xF0}, 2);
  EXPECT_FALSE(channel->IsBusy());
  EXPECT_TRUE(channel->IsFailed());
  EXPECT_TRUE(port.Close());
  EXPECT_FALSE(port.IsDriverFailed());
  EXPECT_THAT(sink->Messages(), IsEmpty());
}

}  // namespace
}  // namespace port_test
