#include "platform/serial/UdevSerialPortList.h"

#include <libudev.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace platform {

namespace {

struct UdevDeleter {
  void operator()(udev* handle) const { udev_unref(handle); }
  void operator()(udev_device* handle) const { udev_device_unref(handle); }
};

using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using DevicePtr = std::unique_ptr<udev_device, UdevDeleter>;

constexpr const char* kTtyClass = "/sys/class/tty";

std::string Property(udev_device* device, const char* key) {
  const char* value = udev_device_get_property_value(device, key);
  return value ? value : "";
}

// The serial core reports a UART type of 0 for a slot where no chip
// answered (the legacy ttyS1..ttyS31 of most PCs).
bool IsEmptyUartSlot(udev_device* device) {
  const char* type = udev_device_get_sysattr_value(device, "type");
  return type != nullptr && std::string(type) == "0";
}

}  // namespace

bool UdevSerialPortList::ListPorts(std::vector<SerialPortInfo>& ports) {
  UdevPtr context(udev_new());
  if (!context) return false;
  // The tty class lists every terminal; the program's port menu asks for
  // the list every few seconds, and udev resolving each of the many virtual
  // terminals and pseudo-terminals was the largest part of what the idle
  // program did. Those sit under the virtual devices and never have hardware
  // behind them, so they are passed by before udev is asked.
  std::error_code error;
  std::filesystem::directory_iterator entry(kTtyClass, error);
  if (error) return false;

  std::vector<SerialPortInfo> found;
  for (const std::filesystem::directory_iterator end; entry != end; entry.increment(error)) {
    const std::filesystem::path& path = entry->path();
    std::error_code link_error;
    const std::string target = std::filesystem::read_symlink(path, link_error).string();
    if (!link_error && target.find("/devices/virtual/") != std::string::npos) continue;
    DevicePtr device(udev_device_new_from_syspath(context.get(), path.c_str()));
    if (!device) continue;
    const char* node = udev_device_get_devnode(device.get());
    if (node == nullptr) continue;
    // The parent belongs to the child and is released with it.
    udev_device* parent = udev_device_get_parent(device.get());
    if (parent == nullptr) continue;
    const char* driver = udev_device_get_driver(parent);
    if (driver == nullptr) continue;
    if (IsEmptyUartSlot(device.get())) continue;

    SerialPortProperties properties;
    properties.model_from_database = Property(device.get(), "ID_MODEL_FROM_DATABASE");
    properties.model = Property(device.get(), "ID_MODEL");
    properties.vendor_from_database = Property(device.get(), "ID_VENDOR_FROM_DATABASE");
    properties.vendor = Property(device.get(), "ID_VENDOR");
    properties.driver = driver;
    found.push_back(SerialPortInfo{node, DescribeSerialPort(properties)});
  }
  // A listing cut short by a read error is no listing.
  if (error) return false;

  std::sort(found.begin(), found.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return NaturalNameLess(a.name, b.name); });
  ports = std::move(found);
  return true;
}

}  // namespace platform
