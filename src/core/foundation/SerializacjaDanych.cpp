/*
 * Keeps one byte vector and one position, which the typed reads and writes share. Each typed write
 * ends in WriteBuffer and each typed read in ReadBuffer; these two check the position and move it
 * past the bytes transferred. SetPosition and Skip change it without looking at the content, so a
 * position off the content shows only at a later transfer or in GetRemaining. The bytes carry no
 * type marks, so fields must be read in the order and with the widths they were written.
 */
#include "core/foundation/SerializacjaDanych.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/foundation/Exceptions.h"
#include "core/foundation/WholeFile.h"
#include "platform/volume/RawVolume.h"

namespace {

// The length byte of a short string holds at most this many bytes.
constexpr std::size_t kMaxShortStringLength = 255;

}  // namespace

bool TSerializacjaDanych::SaveToFile(const std::string& fileName) {
  if (platform::IsReadOnlyFile(fileName)) return false;
  // A failed write throws, so a false result means only that the target was read-only.
  vexo::WriteWholeFile(fileName, content_.data(), content_.size());
  return true;
}

bool TSerializacjaDanych::LoadFromFile(const std::string& fileName) {
  // With an error code the existence check does not throw; a path that cannot be examined counts
  // as missing.
  std::error_code ignored;
  if (!std::filesystem::exists(fileName, ignored)) return false;
  Clear();
  std::vector<std::uint8_t> bytes;
  if (!vexo::ReadWholeFile(fileName, bytes)) return false;
  content_ = std::move(bytes);
  position_ = 0;
  return true;
}

std::int64_t TSerializacjaDanych::GetSize() {
  return static_cast<std::int64_t>(content_.size());
}

std::uint32_t TSerializacjaDanych::GetRemaining() {
  const std::int64_t size = GetSize();
  if (position_ > size) throw std::runtime_error("Stream position > size");
  return static_cast<std::uint32_t>(size - position_);
}

std::int64_t TSerializacjaDanych::GetPosition() {
  return position_;
}

void TSerializacjaDanych::SetPosition(int offset) {
  // The cast keeps the result from being negative: -1 becomes 4294967295. Skip has no such cast
  // and can take the position below zero, which the buffer methods refuse.
  position_ = static_cast<std::uint32_t>(offset);
}

void TSerializacjaDanych::Clear() {
  content_.clear();
  position_ = 0;
}

void TSerializacjaDanych::Skip(int count) {
  position_ += count;
}

// The bytes overwrite what stands at this position, as with any write, and the other stream's own
// position plays no part.
void TSerializacjaDanych::Append(TSerializacjaDanych& other) {
  // A copy first, so that appending a stream to itself is well defined.
  const std::vector<std::uint8_t> bytes = other.content_;
  if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

void TSerializacjaDanych::WriteByte(unsigned char value) {
  WriteBuffer(&value, 1);
}

void TSerializacjaDanych::WriteDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  std::uint8_t bytes[8];
  // Byte i takes bits 8*i and up, lowest byte first, so the file layout does not depend on the
  // byte order of the machine.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  WriteBuffer(bytes, 8);
}

void TSerializacjaDanych::WriteInt(int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::uint8_t bytes[4];
  // For example, 258 (0x102) is stored as the bytes 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  WriteBuffer(bytes, 4);
}

void TSerializacjaDanych::WriteString(const std::string& text) {
  WriteInt(static_cast<int>(text.size()));
  if (!text.empty()) WriteBuffer(text.data(), static_cast<int>(text.size()));
}

void TSerializacjaDanych::WriteBuffer(const void* data, int count) {
  if (count == 0) return;
  if (count < 0 || position_ < 0) throw EWriteError();
  const auto end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(count);
  // The content only grows here: a write inside it overwrites and keeps the tail. A position past
  // the end leaves a gap of zeros; with 4 bytes of content, writing 2 at position 6 gives 8 bytes,
  // of which 4 and 5 are zero.
  if (end > content_.size()) content_.resize(end, 0);
  std::memcpy(content_.data() + position_, data, static_cast<std::size_t>(count));
  position_ += count;
}

void TSerializacjaDanych::WriteChar(char value) {
  WriteBuffer(&value, 1);
}

void TSerializacjaDanych::WriteShortString(const std::string& text, unsigned char width) {
  // The length byte cannot count beyond 255, so a longer text is cut there
  // and the field still reads back as what was written.
  const std::size_t n = std::min(text.size(), kMaxShortStringLength);
  WriteByte(static_cast<unsigned char>(n));
  if (n > 0) WriteBuffer(text.data(), static_cast<int>(n));
  // The width pads but does not cut. With width 10, "abc" takes 11 bytes: the length 3, the text
  // and seven zeros. With width 4, a text of 6 takes 7 bytes and no padding.
  for (std::size_t i = n; i < width; ++i) WriteByte(0);
}

void TSerializacjaDanych::WriteFixedString(const std::string& text, unsigned char width) {
  // Cut first, then padded, so the field is exactly the width; no length is stored.
  std::string field = text.substr(0, width);
  field.resize(width, '\0');
  if (width > 0) WriteBuffer(field.data(), width);
}

unsigned char TSerializacjaDanych::ReadByte() {
  unsigned char value = 0;
  ReadBuffer(&value, 1);
  return value;
}

double TSerializacjaDanych::ReadDouble() {
  std::uint8_t bytes[8];
  ReadBuffer(bytes, 8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
  return std::bit_cast<double>(bits);
}

int TSerializacjaDanych::ReadInt() {
  std::uint8_t bytes[4];
  ReadBuffer(bytes, 4);
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | bytes[i];
  return static_cast<int>(bits);
}

std::string TSerializacjaDanych::ReadString() {
  const int length = ReadInt();
  // Both length checks come before the allocation, so a damaged length field cannot request a huge
  // string.
  if (length > kMaxStringLength) return std::string();
  if (length < 0) throw std::length_error("TSerializacjaDanych::ReadString: negative string length");
  std::string text(static_cast<std::size_t>(length), '\0');
  if (length > 0) ReadBuffer(text.data(), length);
  return text;
}

void TSerializacjaDanych::ReadBuffer(void* destination, int count) {
  if (count == 0) return;
  if (count < 0 || position_ < 0) throw EReadError();
  const std::int64_t size = GetSize();
  // A position beyond the end counts as nothing available instead of giving a negative count.
  const std::int64_t available = position_ < size ? size - position_ : 0;
  const std::int64_t taken = std::min<std::int64_t>(available, count);
  if (taken > 0) std::memcpy(destination, content_.data() + position_, static_cast<std::size_t>(taken));
  position_ += taken;
  if (taken < count) throw EReadError();
}

char TSerializacjaDanych::ReadChar() {
  char value = 0;
  ReadBuffer(&value, 1);
  return value;
}

std::string TSerializacjaDanych::ReadShortString(unsigned char width) {
  const std::uint32_t field = std::min<std::uint32_t>(width, GetRemaining());
  const unsigned char length = ReadByte();
  std::string text(length, '\0');
  const std::uint32_t present = std::min<std::uint32_t>(length, GetRemaining());
  if (present > 0) ReadBuffer(text.data(), static_cast<int>(present));
  // Passes over the writer's padding: with width 10 and a stored length of 3, 3 bytes are read and
  // 7 skipped.
  if (field > present) Skip(static_cast<int>(field - present));
  return text;
}

// Padding zeros stay in the result, so "ab" written with width 5 comes back as five characters.
// Near the end of the content the result is shorter instead of the read throwing.
std::string TSerializacjaDanych::ReadFixedString(unsigned char width) {
  const std::uint32_t count = std::min<std::uint32_t>(width, GetRemaining());
  std::string text(count, '\0');
  if (count > 0) ReadBuffer(text.data(), static_cast<int>(count));
  return text;
}
