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

}  // namespace vexo
