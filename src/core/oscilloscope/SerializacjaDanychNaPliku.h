#pragma once

// Data serialization on a file: the typed stream reading straight from an open file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"

namespace vexo::oscilloscope {

// An open, read-only file; closed when the last holder lets it go.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace vexo::oscilloscope

// The typed stream working directly on an open file instead of on a memory
// copy: a recording of hours is read record by record and never loaded
// whole. Every typed read, the size, the position and skipping work on the
// held file; the file is only read, so a write throws EWriteError. Without a
// held file the size is 0 and every read throws EReadError.
//
// The size is the file's when it was opened, and reads go through a
// read-ahead block, so that reading a recording record by record costs
// neither a system call per record nor one per size check. A file cut short
// while open reads short, which throws EReadError.
class TSerializacjaDanychNaPliku : public TSerializacjaDanych {
 public:
  TSerializacjaDanychNaPliku() = default;

  // Copies the held file, from its first byte, to a new file of that name
  // (written beside it a block at a time, whatever the file's length, then
  // put in place). False, nothing written, when that file exists and is
  // read-only, or when no file is held. Reading goes on from the held file,
  // the position left at its end. A copy that cannot be created or written
  // throws std::runtime_error, and one that cannot read the held file
  // EReadError; either leaves the name as it was.
  bool SaveToFile(const std::string& fileName) override;
  // Opens the file read-only and holds it, position 0. False when it does
  // not exist, cannot be opened or is no regular file (a folder, or a pipe,
  // which is never waited on); what was held before is then kept.
  bool LoadFromFile(const std::string& fileName) override;
  // Lets the held file go, deletes the file of the remembered name and holds
  // a new, empty file of that name.
  void Clear() override;
  // Lets the held file go.
  virtual void Close();
  // Moves to a position counted from the file's start in 64 bits: a
  // recording may be longer than the 32-bit positions of SetPosition reach.
  virtual void Seek(std::int64_t position);

  std::int64_t GetSize() override;
  // A remainder of 4 GiB or more reads as 0xFFFFFFFF, never wrapped.
  std::uint32_t GetRemaining() override;
  std::int64_t GetPosition() override;
  void SetPosition(int offset) override;
  void Skip(int count) override;
  void ReadBuffer(void* destination, int count) override;
  void WriteBuffer(const void* data, int count) override;

  bool IsOpen() const { return stream_ != nullptr; }
  // True when the held file is shorter now than when it was opened, or its
  // size can no longer be read: bytes it held may be gone.
  bool IsCutShort() const;
  // The name given to the last LoadFromFile that succeeded.
  const std::string& GetFileName() const { return fileName_; }

 private:
  std::shared_ptr<vexo::oscilloscope::OpenFile> stream_;
  std::string fileName_;
  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
  // The read-ahead block: the file's bytes from blockStart_ on.
  std::vector<std::uint8_t> block_;
  std::int64_t blockStart_ = 0;
};
