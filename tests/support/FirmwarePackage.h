#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/zip/ZipArchive.h"

namespace testing_support {

// The password the test packages are written with.
inline constexpr const char* kTestPackagePassword = "test-package-password";

// One controller firmware image entry as the package format lays it out:
// a length byte and the header text in a 30-byte field, one byte not
// interpreted, major, minor, day, month, year (high byte first), hour,
// minute, second, model, type, board, one byte not interpreted, the image
// length (32-bit little-endian) and the image.
struct ControllerEntry {
  int major = 9;
  int minor = 1;
  int year = 2026;
  int month = 11;
  int day = 20;
  int hour = 10;
  int minute = 30;
  int second = 0;
  int model = 3;
  int type = 1;
  int board = 2;
  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(2 * 272, 0x5A);
  // Overrides the length field (for an image that ends early).
  std::optional<std::uint32_t> declared_length;
  std::string header = "QZWtryskFirmwareObraz";

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> bytes(31, 0);
    bytes[0] = static_cast<std::uint8_t>(header.size());
    for (std::size_t i = 0; i < header.size() && i < 30; ++i) bytes[1 + i] = static_cast<std::uint8_t>(header[i]);
    auto byte = [&bytes](int value) { bytes.push_back(static_cast<std::uint8_t>(value)); };
    byte(0);
    byte(major);
    byte(minor);
    byte(day);
    byte(month);
    byte(year >> 8);
    byte(year & 0xFF);
    byte(hour);
    byte(minute);
    byte(second);
    byte(model);
    byte(type);
    byte(board);
    byte(0);
    const std::uint32_t length = declared_length.value_or(static_cast<std::uint32_t>(image.size()));
    for (int shift = 0; shift < 32; shift += 8) byte(static_cast<int>((length >> shift) & 0xFF));
    bytes.insert(bytes.end(), image.begin(), image.end());
    return bytes;
  }
};

// One OBD adapter firmware image entry: laid out as a controller entry with
// the adapter header text, the device byte (its low six bits the adapter
// type) in the board's place and the two bytes before it not interpreted.
inline ControllerEntry AdapterEntry(int device, int major, int minor, int day, std::vector<std::uint8_t> image) {
  ControllerEntry entry;
  entry.header = "QZOBDFirmwareObraz";
  entry.model = 0;
  entry.type = 0;
  entry.board = device;
  entry.major = major;
  entry.minor = minor;
  entry.day = day;
  entry.image = std::move(image);
  return entry;
}

// An image of whole 272-byte segments whose bytes tell it apart by `seed`.
inline std::vector<std::uint8_t> SegmentImage(std::size_t segments, int seed) {
  std::vector<std::uint8_t> image(segments * 272);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + seed * 31 + 1);
  return image;
}

using PackageEntries = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// Writes a package (a ZIP archive whose entries are encrypted with the
// password; none with an empty password). False when it cannot be written.
inline bool WritePackage(const std::string& path, const PackageEntries& entries,
                         const std::string& password = kTestPackagePassword) {
  platform::ZipArchive archive;
  archive.Open(path, password);
  for (const auto& [name, bytes] : entries) {
    if (!archive.WriteEntry(name, std::span<const std::uint8_t>(bytes.data(), bytes.size()))) return false;
  }
  return true;
}

}  // namespace testing_support
