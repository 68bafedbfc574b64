/*
 * Checks a serial port wired in-process to an emulated controller: a request written to the open
 * port is answered at once, and the answer waits until it is read or purged. The fixture owns both
 * ends, so a test can compare the bytes read with the controller's own state and request count.
 */
#include "emulator/EmulatedSerialDevice.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/RecognitionDevices.h"
#include "emulator/Vexo2Controller.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::protocol2::BuildAnswer;
using testing_support::EmulatedSerialDevice;

class EmulatedSerialDeviceTest : public ::testing::Test {
 protected:
  Bytes ReadAll() {
    Bytes got(port_.BytesAvailable());
    got.resize(port_.Read(got.data(), got.size()));
    return got;
  }
  void Write(const Bytes& bytes) { ASSERT_EQ(port_.Write(bytes.data(), bytes.size()), bytes.size()); }

  testing_support::ScopedManualClock clock_;
  emulator::Vexo2Controller controller_;
  EmulatedSerialDevice port_{controller_};
};

TEST_F(EmulatedSerialDeviceTest, OpenPortTalksToTheControllerAtItsBaudRate) {
  ASSERT_TRUE(port_.Open("/dev/ttyEMU0"));
  ASSERT_TRUE(port_.SetLine(9600));
  // The last byte is the sum of those before it: 0xF0 + 0x01 + 0x01 = 0xF2.
  Write({0xF0, 0x01, 0x01, 0xF2});
  EXPECT_EQ(ReadAll(), BuildAnswer(0xF0, 0x01, controller_.GetLiveFrame()));

  ASSERT_TRUE(port_.SetLine(57600));
  Write({0xF0, 0x01, 0x01, 0xF2});
  EXPECT_TRUE(ReadAll().empty());
  EXPECT_EQ(port_.opened_path(), "/dev/ttyEMU0");
}

TEST_F(EmulatedSerialDeviceTest, ClosedOrRefusedPortCarriesNothing) {
  EXPECT_EQ(port_.Write(emulator_test::ToBytes(emulator::kIdentificationProbe).data(), 8), 0u);
  EXPECT_FALSE(port_.SetLine(9600));
  port_.FailOpen("Permission denied");
  EXPECT_FALSE(port_.Open("/dev/ttyEMU0"));
  EXPECT_EQ(port_.LastError(), "Permission denied");
  port_.FailOpen("");
  ASSERT_TRUE(port_.Open("/dev/ttyEMU0"));
  // The port is open by now, so this refusal comes from the baud check, while the 9600 above
  // failed because the port was closed.
  EXPECT_FALSE(port_.SetLine(4800));
  EXPECT_EQ(controller_.CountRequests(0x0C), 0u);
}

TEST_F(EmulatedSerialDeviceTest, PurgeDropsAnAnswerNotYetRead) {
  ASSERT_TRUE(port_.Open("/dev/ttyEMU0"));
  ASSERT_TRUE(port_.SetLine(9600));
  Write({0xF0, 0x01, 0x01, 0xF2});
  EXPECT_TRUE(port_.Purge());
  EXPECT_EQ(port_.BytesAvailable(), 0u);
}

}  // namespace
