#include "platform/ftdi/LibFtdiDevice.h"

#include <libusb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
void PrintTo(FtdiStatus status, std::ostream* os) {
  *os << "FtdiStatus(" << static_cast<std::uint32_t>(status) << ")";
}
}  // namespace platform

namespace {

using platform::FtdiDeviceInfo;
using platform::FtdiPurge;
using platform::FtdiStatus;
using platform::LibFtdiDevice;

TEST(FtdiDeviceTest, ListsWhateverIsAttachedWithoutAnOpenDevice) {
  LibFtdiDevice device;
  std::vector<FtdiDeviceInfo> devices{{"STALE", "from an earlier listing"}};
  ASSERT_EQ(device.ListDevices(devices), FtdiStatus::kOk);
  // A build machine normally has no adapter; the stale entry must be gone
  // either way, and a second listing must agree with the first.
  for (const FtdiDeviceInfo& info : devices) EXPECT_NE(info.serial_number, "STALE");
  std::vector<FtdiDeviceInfo> again;
  ASSERT_EQ(device.ListDevices(again), FtdiStatus::kOk);
  EXPECT_EQ(again.size(), devices.size());
}

TEST(FtdiDeviceTest, OpenOfAnUnknownSerialNumberFailsCleanly) {
  LibFtdiDevice device;
  EXPECT_EQ(device.OpenBySerialNumber("NOSUCHSERIAL0"), FtdiStatus::kDeviceNotFound);
  EXPECT_EQ(device.OpenBySerialNumber(""), FtdiStatus::kInvalidArgument);
  // Still closed: nothing to close.
  EXPECT_EQ(device.Close(), FtdiStatus::kNotOpen);
  std::size_t waiting = 99;
  EXPECT_EQ(device.GetQueueStatus(waiting), FtdiStatus::kNotOpen);
  EXPECT_EQ(waiting, 0u);
}

// Every call on a device that was never opened fails without touching USB,
// and reports no bytes moved.
struct ClosedCallCase {
  const char* name;
  std::function<FtdiStatus(LibFtdiDevice&)> call;
};

void PrintTo(const ClosedCallCase& c, std::ostream* os) {
  *os << c.name;
}

class FtdiClosedDeviceTest : public ::testing::TestWithParam<ClosedCallCase> {};

TEST_P(FtdiClosedDeviceTest, ReturnsNotOpen) {
  LibFtdiDevice device;
  EXPECT_EQ(GetParam().call(device), FtdiStatus::kNotOpen);
  // The same after a failed open.
  ASSERT_NE(device.OpenBySerialNumber("NOSUCHSERIAL0"), FtdiStatus::kOk);
  EXPECT_EQ(GetParam().call(device), FtdiStatus::kNotOpen);
}

FtdiStatus ReadExpectingNothing(LibFtdiDevice& device) {
  std::uint8_t buffer[8] = {};
  std::size_t got = 77;
  const FtdiStatus status = device.Read(buffer, sizeof buffer, got);
  EXPECT_EQ(got, 0u);
  return status;
}

FtdiStatus WriteExpectingNothing(LibFtdiDevice& device) {
  const std::uint8_t bytes[3] = {0xF0, 0x0C, 0x00};
  std::size_t put = 77;
  const FtdiStatus status = device.Write(bytes, sizeof bytes, put);
  EXPECT_EQ(put, 0u);
  return status;
}

FtdiStatus QueueStatusExpectingNothing(LibFtdiDevice& device) {
  std::size_t waiting = 77;
  const FtdiStatus status = device.GetQueueStatus(waiting);
  EXPECT_EQ(waiting, 0u);
  return status;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FtdiClosedDeviceTest,
    ::testing::Values(ClosedCallCase{"Close", [](LibFtdiDevice& d) { return d.Close(); }},
                      ClosedCallCase{"SetBaudRate", [](LibFtdiDevice& d) { return d.SetBaudRate(57600); }},
                      ClosedCallCase{"SetDataCharacteristics",
                                     [](LibFtdiDevice& d) { return d.SetDataCharacteristics8N1(); }},
                      ClosedCallCase{"SetFlowControl", [](LibFtdiDevice& d) { return d.SetFlowControlNone(); }},
                      ClosedCallCase{"ResetDevice", [](LibFtdiDevice& d) { return d.ResetDevice(); }},
                      ClosedCallCase{"SetTimeouts", [](LibFtdiDevice& d) { return d.SetTimeouts(1, 1500); }},
                      ClosedCallCase{"SetLatencyTimer", [](LibFtdiDevice& d) { return d.SetLatencyTimer(16); }},
                      ClosedCallCase{"PurgeBoth", [](LibFtdiDevice& d) { return d.Purge(FtdiPurge::kBoth); }},
                      ClosedCallCase{"PurgeReceive", [](LibFtdiDevice& d) { return d.Purge(FtdiPurge::kReceive); }},
                      ClosedCallCase{"Read", ReadExpectingNothing}, ClosedCallCase{"Write", WriteExpectingNothing},
                      ClosedCallCase{"GetQueueStatus", QueueStatusExpectingNothing}),
    [](const ::testing::TestParamInfo<ClosedCallCase>& info) { return std::string(info.param.name); });

// How an open adapter's write transfers ended, one after another, as libusb
// reports them, and what each write answers. Only an adapter that has gone
// ends the link: at once when libusb says so, or after transfer errors that
// persist (three in a row, no transfer sent between); a single transfer
// error, or any number of time-outs and stalls, fails only its own write.
struct UsbWriteCase {
  const char* name;
  std::vector<int> results;
  std::vector<FtdiStatus> statuses;
};

void PrintTo(const UsbWriteCase& c, std::ostream* os) {
  *os << c.name;
}

class FtdiUsbWriteStatusTest : public ::testing::TestWithParam<UsbWriteCase> {};

TEST_P(FtdiUsbWriteStatusTest, OnlyAnAdapterThatHasGoneEndsTheLink) {
  platform::UsbWriteOutcomes outcomes;
  std::vector<FtdiStatus> statuses;
  for (const int result : GetParam().results) statuses.push_back(outcomes.StatusOf(result));
  EXPECT_EQ(statuses, GetParam().statuses);
}

constexpr FtdiStatus kOk = FtdiStatus::kOk;
constexpr FtdiStatus kFailed = FtdiStatus::kIoError;
constexpr FtdiStatus kGone = FtdiStatus::kDeviceGone;
constexpr int kIo = LIBUSB_ERROR_IO;

INSTANTIATE_TEST_SUITE_P(
    Results, FtdiUsbWriteStatusTest,
    ::testing::Values(
        UsbWriteCase{"Sent", {0, 0}, {kOk, kOk}}, UsbWriteCase{"NoDevice", {LIBUSB_ERROR_NO_DEVICE}, {kGone}},
        UsbWriteCase{"NoDeviceAfterSends", {0, 0, LIBUSB_ERROR_NO_DEVICE}, {kOk, kOk, kGone}},
        UsbWriteCase{"OneTransferError", {kIo, 0}, {kFailed, kOk}},
        UsbWriteCase{
            "NoiseBetweenSends", {kIo, 0, kIo, 0, kIo, 0, kIo}, {kFailed, kOk, kFailed, kOk, kFailed, kOk, kFailed}},
        UsbWriteCase{"TwoInARowThenSent", {kIo, kIo, 0, kIo, kIo, 0}, {kFailed, kFailed, kOk, kFailed, kFailed, kOk}},
        UsbWriteCase{"ThreeInARow", {0, kIo, kIo, kIo}, {kOk, kFailed, kFailed, kGone}},
        UsbWriteCase{"StillGoneAfterThree", {kIo, kIo, kIo, kIo}, {kFailed, kFailed, kGone, kGone}},
        // A time-out is no send: the run of transfer errors goes on over it.
        UsbWriteCase{"RunOverATimeOut", {kIo, LIBUSB_ERROR_TIMEOUT, kIo, kIo}, {kFailed, kFailed, kFailed, kGone}},
        UsbWriteCase{"TimedOut",
                     {LIBUSB_ERROR_TIMEOUT, LIBUSB_ERROR_TIMEOUT, LIBUSB_ERROR_TIMEOUT, LIBUSB_ERROR_TIMEOUT},
                     {kFailed, kFailed, kFailed, kFailed}},
        UsbWriteCase{"Stalled", {LIBUSB_ERROR_PIPE, LIBUSB_ERROR_PIPE, LIBUSB_ERROR_PIPE}, {kFailed, kFailed, kFailed}},
        UsbWriteCase{"Overflow", {LIBUSB_ERROR_OVERFLOW}, {kFailed}}),
    [](const ::testing::TestParamInfo<UsbWriteCase>& info) { return std::string(info.param.name); });

// A device closed and opened anew starts without the errors of the last.
TEST(FtdiUsbWriteOutcomesTest, ForgetsTheRunOfTheLastDevice) {
  platform::UsbWriteOutcomes outcomes;
  EXPECT_EQ(outcomes.StatusOf(kIo), kFailed);
  EXPECT_EQ(outcomes.StatusOf(kIo), kFailed);
  outcomes.Forget();
  EXPECT_EQ(outcomes.StatusOf(kIo), kFailed);
  EXPECT_EQ(outcomes.StatusOf(kIo), kFailed);
  EXPECT_EQ(outcomes.StatusOf(kIo), kGone);
}

}  // namespace
