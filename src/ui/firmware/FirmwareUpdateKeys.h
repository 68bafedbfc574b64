#pragma once

// The translation keys the firmware update windows (the controller's, the OBD
// adapter's and the recorder's) share, named by what they say.
namespace vexo::firmware_update_keys {

// The columns of the device-data and package grids.
inline constexpr const char* kKeyColumnName = "1010_1";
inline constexpr const char* kKeyColumnHardwareVersion = "1010_2";
inline constexpr const char* kKeyColumnDate = "1010_3";
inline constexpr const char* kKeyColumnFirmwareVersion = "1010_4";

// Loading a package the installer picks.
inline constexpr const char* kKeyPackageFilter = "1030_1";     // the open dialog's filter
inline constexpr const char* kKeyPackageNotOpened = "1030_2";  // the file is no package

// The update.
inline constexpr const char* kKeyDeviceFirmwareNewer = "1031_2";  // go on with the older image?
inline constexpr const char* kKeyUpdateFinished = "1031_3";
inline constexpr const char* kKeyUpdateFailed = "1031_4";

}  // namespace vexo::firmware_update_keys
