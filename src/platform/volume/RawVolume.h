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

// What an open for reading takes under a name.
enum class ReadableKind {
  kRegularFile,
  // The recorder's drive is read through its block device too.
  kRegularFileOrBlockDevice,
};

// Opens an existing file for reading, never waiting: a pipe (which would
// hold the open until a writer comes), a terminal or any other kind than
// asked for is opened without blocking and refused. The descriptor, which
// reads block as usual and which the caller closes; -1, with the system's
// error number in `error` (EISDIR for a folder, EINVAL for any other kind
// refused), when the file cannot be opened or is refused. `extra_flags`
// are added to O_RDONLY | O_CLOEXEC (O_DIRECT).
int OpenForReading(const std::string& path, ReadableKind kind, int extra_flags, int& error);

// Reads at most `length` bytes from `offset` of an existing file or block
// device, opened read-only. Nothing before `offset` or after
// `offset + length` is read. Anything else under the name (a pipe, a
// folder) is not opened for reading: `opened` is false, never waited on.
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

// A whole file written anew and put in place of its target only when it is
// whole, so a crash, a full or a pulled drive never leaves a part of it
// under the target's name. The content goes into a temporary file in the
// target's folder: an unnamed one where the file system has them (nothing
// is left behind by a crash), otherwise one named
// ".<name>.<process>.<count>.vexo-partial.tmp" (the name cut short enough
// that the whole stays within the 255 bytes a file name may have). A
// writer holds a lock on its temporary file (an open-file-description lock,
// which other process namespaces and hosts sharing the folder see too) for
// as long as it writes it. Each replacement first removes from the folder
// the leftovers of that naming (a writer killed or a power cut midway):
// regular files of this user only, whose process is gone and which nobody
// holds locked, so no other program's or user's file, nor a file another
// copy of the tool is writing, is ever taken for one.
//
// A target that is a symbolic link, or a chain of them, is followed once,
// when the object is made: the file the link names is replaced (made,
// where the link names no file yet) and the link is kept, as an editor
// saves through one; the temporary file goes beside that file. A link is
// followed only where the system would follow it: one in a folder that is
// sticky and writable by everybody (/tmp) only when it belongs to this user
// or to the folder's owner, whatever the machine's own setting; any other
// fails with EACCES. A loop of links fails with ELOOP, and a pipe or a
// device under the name with EINVAL, before anything is written. Where a
// link must not lead anywhere (a drive that anyone can make, see
// DriveFolder), the link is instead taken for no file: the new file takes
// its place, and what it names is neither looked at nor touched.
//
// A replaced file keeps its permission bits; a file system that refuses the
// mode change (some mounted shares) leaves the new file with the mode it was
// created with, which is no failure. `Commit` flushes the content, puts it
// under the target's name and flushes the folder, so that once it returns
// true the new content is on the drive under its name. Every failure leaves
// the target as it was, no temporary file and no open descriptor, and gives
// the system's error number in `error()`; a replacement not committed is
// discarded when the object goes.
class FileReplacement {
 public:
  enum class Temporary {
    // An unnamed temporary file where the file system has them.
    kUnnamedWherePossible,
    // Always a named one, as on a file system without unnamed ones.
    kNamed,
  };
  // What a symbolic link under the target's name stands for.
  enum class Link {
    // The file it names, replaced while the link stays.
    kFollowed,
    // No file: the link is replaced by the new file.
    kTakenAsAbsent,
  };

  explicit FileReplacement(std::string path, Temporary temporary = Temporary::kUnnamedWherePossible,
                           Link link = Link::kFollowed);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The system's error number of the failure; 0 while none happened.
  int error() const { return error_; }
  // Appends to the new content; false (and nothing more done) once a step
  // has failed.
  bool Write(const std::uint8_t* data, std::size_t size);
  // Puts the new content in place of the target; false on any failure.
  bool Commit();

 private:
  bool Fail(int error);
  void Discard();

  std::string path_;
  std::string folder_;
  // The temporary file's name while it has one.
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
};

// Writes a whole file through a FileReplacement. True only when the new
// content is on the drive under the target's name, so a device reading the
// drive itself finds it there; false on any failure.
bool WriteWholeFileSynced(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Removes the files and then flushes each folder that held one, so that a
// deletion reported done is on the drive, not only in the system's memory
// (a device reading the drive itself, or a drive pulled right away, would
// still find the file). A symbolic link is removed itself, not the file it
// names, as `rm` does. A file that is not there is no failure. False, with
// the system's error number of the first failure in *error when given, when
// a file cannot be removed or a folder cannot be flushed; the other files
// are still removed.
bool RemoveFilesSynced(const std::vector<std::string>& paths, int* error = nullptr);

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

// True when a file of that name exists (links followed) and may not be
// written: no write permission for anybody, or none for this process. This
// is how a file its owner marked read-only shows on Linux; the bits decide
// also for root, who could write it all the same.
bool IsReadOnlyFile(const std::string& path);

}  // namespace platform
