#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/volume/RawVolume.h"

namespace vexo {

// Reads a whole regular file, as ReadWholeFileUpTo does without a bound.
// False (and `bytes` empty) when it cannot be opened or read, or is no
// regular file.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// What a bounded read of a whole file found.
enum class BoundedRead {
  kRead,
  // Nothing is there under the name (a link that leads nowhere included).
  kMissing,
  // Something is there that cannot be read as the file: it cannot be
  // opened or read, it is no regular file once links are followed (a
  // device, a pipe, a folder), or it holds more than the bound.
  kUnreadable,
};

// Reads a whole regular file of at most `longest_bytes`, never more: an
// endless device or a pipe is not read at all (nor waited on), a file
// larger than the bound is refused before its content is read, and one
// that grows past it meanwhile is refused too. `bytes` is empty unless the
// file was read.
BoundedRead ReadWholeFileUpTo(const std::string& path, std::size_t longest_bytes, std::vector<std::uint8_t>& bytes);

// Writes `size` bytes as the whole new content of `path` through a
// platform::FileReplacement: the target is replaced only by the whole new
// content, which is on the drive under its name once this returns. An
// existing file keeps its permission bits where the file system lets them
// be set. Throws std::runtime_error("Cannot create file \"<path>\"...")
// when any step fails; nothing of the write is then left behind.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The same replacement written a piece at a time, for content longer than
// memory should hold: `Write` appends to the new content, `Commit` puts it in
// place of the target. Until `Commit` succeeds the target is untouched; the
// new content is discarded with the object unless committed. Every failure,
// the constructor's included, throws the same "Cannot create file" error as
// WriteWholeFile and leaves no temporary file and no open descriptor.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(std::string path);
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  void Write(const std::uint8_t* data, std::size_t size);
  void Commit();

 private:
  [[noreturn]] void Fail();

  std::string path_;
  platform::FileReplacement file_;
};

}  // namespace vexo
