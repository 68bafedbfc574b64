#include "platform/serial/UdevSerialPortList.h"

#include <libudev.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace platform {

namespace {

struct UdevDeleter {
  void operator()(udev* handle) const { udev_unref(handle); }
  void operator()(udev_enumerate* handle) const { udev_enumerate_unref(handle); }
  void operator()(udev_device* handle) const { udev_device_unref(handle); }
};

using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using EnumeratePtr = std::unique_ptr<udev_enumerate, UdevDeleter>;
using DevicePtr = std::unique_ptr<udev_device, UdevDeleter>;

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
  EnumeratePtr enumerate(udev_enumerate_new(context.get()));
  if (!enumerate) return false;
  if (udev_enumerate_add_match_subsystem(enumerate.get(), "tty") < 0) return false;
  if (udev_enumerate_scan_devices(enumerate.get()) < 0) return false;

  std::vector<SerialPortInfo> found;
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    DevicePtr device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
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

  std::sort(found.begin(), found.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return NaturalNameLess(a.name, b.name); });
  ports = std::move(found);
  return true;
}

}  // namespace platform
