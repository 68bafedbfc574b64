#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexo {

// True when a file of that name exists and may not be written: no write
// permission for anybody, or none for this process. This is how a file marked
// read-only by its owner shows on Linux.
bool IsReadOnlyFile(const std::string& path);

// Reads a whole regular file. False (and `bytes` empty) when it cannot be
// opened or read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Writes `size` bytes as the whole new content of `path`: into a temporary
// file in the same folder, flushed, then renamed over the target, so a crash
// never leaves half a file; the folder is flushed after the rename, so that
// once this returns the new content is on the drive under its name. An
// existing file keeps its permission bits. Throws
// std::runtime_error("Cannot create file \"<path>\"...") when any step fails.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The same replacement written a piece at a time, for content longer than
// memory should hold: `Write` appends to the temporary file, `Commit` flushes
// it, renames it over the target and flushes the folder. Until `Commit`
// succeeds the target is untouched; the temporary file goes away with the
// object unless committed. Every failure throws the same "Cannot create
// file" error as WriteWholeFile.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(std::string path);
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  void Write(const std::uint8_t* data, std::size_t size);
  void Commit();

 private:
  [[noreturn]] void Fail(int error);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace vexo
