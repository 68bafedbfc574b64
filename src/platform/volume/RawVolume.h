#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/WallClock.h"

namespace platform {

// What one positioned read of a file or block device gave: the bytes read
// (fewer than asked at the end of the device) and whether the read itself
// failed. A device that could not be opened gives `opened` false.
struct PositionedRead {
  bool opened = false;
  bool failed = false;
  std::vector<std::uint8_t> bytes;
};

// Reads at most `length` bytes from `offset` of an existing file or block
// device, opened read-only. Nothing before `offset` or after
// `offset + length` is read.
PositionedRead ReadAt(const std::string& path, std::uint64_t offset, std::size_t length);

// Writes `bytes` at `offset` of an existing file (it is never created) and
// flushes them to the device before closing, so a device that watches the
// file through its own file system sees the whole write. False when the
// file cannot be opened for writing, or the write or the flush fails.
bool WriteAtSynced(const std::string& path, std::uint64_t offset, const std::vector<std::uint8_t>& bytes);

// Writes a whole file through a temporary file in the same folder that is
// flushed and then renamed over the target, so a full or pulled drive never
// leaves a part of it under the target's name. False on any failure (the
// temporary file is then removed).
bool WriteWholeFileSynced(const std::string& path, const std::vector<std::uint8_t>& bytes);

// When a file was last written, in the PC's local time; nothing when the
// file cannot be looked at.
std::optional<LocalDateTime> FileModificationTime(const std::string& path);

// Whether a regular file exists at the path.
bool RegularFileExists(const std::string& path);

}  // namespace platform
