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
// failed. A device that could not be opened gives `opened` false and the
// system's error number of the open in `open_error`.
struct PositionedRead {
  bool opened = false;
  bool failed = false;
  int open_error = 0;
  std::vector<std::uint8_t> bytes;

  // The file or device is there but this user may not read it.
  bool IsAccessDenied() const;
};

// The whole blocks that hold `length` bytes at `offset`: they start at
// `start`, span `length` bytes, and the bytes asked for begin `skip` bytes
// into them. `block` is a power of two.
struct AlignedRange {
  std::uint64_t start = 0;
  std::size_t length = 0;
  std::size_t skip = 0;
};
AlignedRange AlignToBlocks(std::uint64_t offset, std::size_t length, std::size_t block);

// Reads at most `length` bytes from `offset` of an existing file or block
// device, opened read-only. Nothing before `offset` or after
// `offset + length` is read.
PositionedRead ReadAt(const std::string& path, std::uint64_t offset, std::size_t length);

// As ReadAt, but past the system's page cache: what a device wrote behind
// the system's back (a mounted drive keeps its old blocks cached for as
// long as it is held open) is read from the device itself. The whole
// blocks holding the bytes are read with O_DIRECT into a buffer aligned to
// the device's logical block size. A file system that refuses O_DIRECT
// gets a plain read instead, noted once per path on the standard error
// stream; the read never fails for that reason alone.
PositionedRead ReadAtUncached(const std::string& path, std::uint64_t offset, std::size_t length);

// Writes `bytes` at `offset` of an existing file (it is never created) and
// flushes them to the device before closing, so a device that watches the
// file through its own file system sees the whole write. False when the
// file cannot be opened for writing, or the write or the flush fails.
bool WriteAtSynced(const std::string& path, std::uint64_t offset, const std::vector<std::uint8_t>& bytes);

// Writes a whole file through a temporary file in the same folder that is
// flushed and then renamed over the target, so a full or pulled drive never
// leaves a part of it under the target's name; the folder is flushed after
// the rename. True only when the new content is on the drive under the
// target's name, so a device reading the drive itself finds it there. False
// on any failure (the temporary file is then removed if the rename has not
// taken it).
bool WriteWholeFileSynced(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Flushes the folder that holds `path` (the current folder for a bare name)
// to its drive: a file created, renamed or removed in it is then on the
// drive, not only in the system's memory. A file system that cannot flush a
// folder on its own has its whole volume flushed instead. False, with the
// system's error number in *error when given, when the folder cannot be
// opened or flushed.
bool SyncFolderOf(const std::string& path, int* error = nullptr);

// When a file was last written, in the PC's local time; nothing when the
// file cannot be looked at.
std::optional<LocalDateTime> FileModificationTime(const std::string& path);

// Whether a regular file exists at the path.
bool RegularFileExists(const std::string& path);

}  // namespace platform
