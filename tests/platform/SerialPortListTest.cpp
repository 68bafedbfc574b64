/*
 * Exercises serial port listing from three sides: what a real enumeration returns, how device
 * properties become one line of text, and how device names are ordered. The listing test depends
 * on the machine it runs on, so its checks also hold for an empty list, while the description and
 * order tests work on fixed data. The comparator links the parts: the listing is checked against
 * the same NaturalNameLess whose rules the last two tests pin down.
 */
#include "platform/serial/UdevSerialPortList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::SerialPortInfo;
using platform::SerialPortProperties;

TEST(SerialPortListTest, ListsPresentPortsSortedWithDeviceNodes) {
  platform::UdevSerialPortList list;
  // Starts with an entry that lacks the /dev/ prefix, so a ListPorts that appended instead of
  // replacing would fail the loop below even on a machine without ports.
  std::vector<SerialPortInfo> ports{{"stale", "from an earlier listing"}};
  ASSERT_TRUE(list.ListPorts(ports));
  // A build machine may have no serial port at all; what is listed must be
  // openable by name and in menu order.
  std::set<std::string> names;
  for (const SerialPortInfo& port : ports) {
    EXPECT_EQ(port.name.rfind("/dev/", 0), 0u) << port.name;
    EXPECT_TRUE(names.insert(port.name).second) << "listed twice: " << port.name;
  }
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), [](const SerialPortInfo& a, const SerialPortInfo& b) {
    return platform::NaturalNameLess(a.name, b.name);
  }));
}

struct DescriptionCase {
  const char* name;
  SerialPortProperties properties;
  std::string description;
};

void PrintTo(const DescriptionCase& c, std::ostream* os) {
  *os << c.name;
}

class SerialPortDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(SerialPortDescriptionTest, Describes) {
  EXPECT_EQ(platform::DescribeSerialPort(GetParam().properties), GetParam().description);
}

// The cases spell out the rule: model and vendor are chosen separately, each from its first source
// if that is filled and otherwise from the second, with underscores turned into spaces. The driver
// is used only when both are unknown.
INSTANTIATE_TEST_SUITE_P(
    Properties, SerialPortDescriptionTest,
    ::testing::Values(
        DescriptionCase{"DatabaseNamesFirst",
                        {"FT232 Serial (UART) IC", "FT232R_USB_UART", "Future Technology Devices International, Ltd",
                         "FTDI", "ftdi_sio"},
                        "Future Technology Devices International, Ltd FT232 Serial (UART) IC"},
        DescriptionCase{
            "ReportedNamesWithSpacesBack", {"", "FT232R_USB_UART", "", "FTDI", "ftdi_sio"}, "FTDI FT232R USB UART"},
        DescriptionCase{"MixedSources",
                        {"", "USB2.0-Serial", "QinHeng Electronics", "1a86", "ch341"},
                        "QinHeng Electronics USB2.0-Serial"},
        DescriptionCase{"ModelOnly", {"", "CP2102_USB_to_UART_Bridge", "", "", "cp210x"}, "CP2102 USB to UART Bridge"},
        DescriptionCase{"VendorOnly", {"", "", "Prolific Technology, Inc.", "", "pl2303"}, "Prolific Technology, Inc."},
        DescriptionCase{"OnBoardUartGetsItsDriver", {"", "", "", "", "serial"}, "serial"},
        DescriptionCase{"NothingKnown", {}, ""}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

TEST(SerialPortNameOrderTest, NumbersCompareByValue) {
  std::vector<std::string> names = {"/dev/ttyUSB10", "/dev/ttyS10", "/dev/ttyACM0", "/dev/ttyUSB2",
                                    "/dev/ttyS2",    "/dev/ttyS0",  "/dev/ttyUSB0", "/dev/ttyS"};
  std::sort(names.begin(), names.end(), platform::NaturalNameLess);
  // ttyS2 comes before ttyS10, where a plain character comparison would put '1' before '2'. A name
  // that is a prefix of another, such as ttyS, comes first.
  EXPECT_EQ(names, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10",
                                             "/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
}

TEST(SerialPortNameOrderTest, IsAStrictOrder) {
  // The names are picked for hard ties: a1 and a01 have the same value but must still be ordered
  // one way, and the run of nines is too large for a signed 64-bit integer. std::sort has
  // undefined behaviour with a comparator that breaks these rules.
  const std::vector<std::string> names = {"a1",  "a01", "a001b", "a1a", "a2",
                                          "a10", "a",   "b",     "",    "a99999999999999999999"};
  for (const std::string& a : names) {
    EXPECT_FALSE(platform::NaturalNameLess(a, a)) << a;
    for (const std::string& b : names) {
      if (a != b) {
        EXPECT_NE(platform::NaturalNameLess(a, b), platform::NaturalNameLess(b, a)) << a << " / " << b;
      }
      for (const std::string& c : names) {
        if (platform::NaturalNameLess(a, b) && platform::NaturalNameLess(b, c)) {
          EXPECT_TRUE(platform::NaturalNameLess(a, c)) << a << " < " << b << " < " << c;
        }
      }
    }
  }
}

}  // namespace
