/*
 * Moves bytes between one zero-filled block and vectors, files or a second block; the loads size
 * the block through reset first, while a cursor copy takes its length from the destination's
 * current size.
 */
#include "core/foundation/Buffer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

void TBuffer::reset(std::uint32_t size) {
  // Clearing first makes resize write zeros to every byte; resize alone would keep the old ones.
  data_.clear();
  data_.shrink_to_fit();
  data_.resize(size, 0);
}

void TBuffer::fromVector(const std::vector<unsigned char>& bytes) {
  reset(static_cast<std::uint32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), data_.begin());
}

void TBuffer::toVector(std::vector<unsigned char>& bytes) const {
  bytes.clear();
  bytes.insert(bytes.end(), data_.begin(), data_.end());
}

void TBuffer::fromFile(const std::string& path, int size) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return;
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  std::uint32_t wanted = 0;
  if (size > 0) {
    wanted = static_cast<std::uint32_t>(size);
  } else {
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    wanted = error ? 0 : static_cast<std::uint32_t>(std::min<std::uintmax_t>(length, UINT32_MAX));
  }
  reset(wanted);
  if (wanted > 0) file.read(reinterpret_cast<char*>(data_.data()), static_cast<std::streamsize>(wanted));
}

void TBuffer::bufferFromBuffer(std::uint32_t& position, TBuffer& destination) const {
  // The whole destination must fit: 10 source bytes at position 8 fill a destination of 2 but
  // throw for one of 3.
  if (!Fits(position, destination.size())) throw EEndOfBuffer("Zbyt malo danych w buforze zrodlowym!");
  std::copy_n(data_.begin() + position, destination.size(), destination.data_.begin());
  position += destination.size();
}
