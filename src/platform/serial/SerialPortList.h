#pragma once

#include <string>
#include <vector>

namespace platform {

struct SerialPortInfo {
  std::string name;         // the device node, which is also what Open takes: /dev/ttyUSB0
  std::string description;  // what the port is, for menus: "FTDI FT232R USB UART"; may be empty

  friend bool operator==(const SerialPortInfo&, const SerialPortInfo&) = default;
};

// The serial ports present on this machine.
class ISerialPortList {
 public:
  virtual ~ISerialPortList() = default;

  // Replaces `ports` with the present ports, sorted by name (numbers in the
  // names in numeric order: ttyS2 before ttyS10). False, `ports` untouched,
  // when the system could not be asked.
  virtual bool ListPorts(std::vector<SerialPortInfo>& ports) = 0;
};

// What the device database tells about a port; any of it may be missing.
struct SerialPortProperties {
  std::string model_from_database;   // hardware database name of the model
  std::string model;                 // the model name the device reports (spaces as '_')
  std::string vendor_from_database;  // hardware database name of the vendor
  std::string vendor;                // the vendor name the device reports (spaces as '_')
  std::string driver;                // the kernel driver of the port's hardware
};

// The description shown for a port: vendor and model, the database names
// preferred; the driver name when neither is known.
std::string DescribeSerialPort(const SerialPortProperties& properties);

// Orders names so that runs of digits compare as numbers.
bool NaturalNameLess(const std::string& a, const std::string& b);

}  // namespace platform
