#pragma once

// Data serialization: the typed in-memory byte stream that every binary file of the program is read and written with.

#include <cstdint>
#include <string>
#include <vector>

// The typed little-endian byte stream behind every binary file of the system.
// The whole content lives in memory; fields are read and written at the
// current position, and the content is loaded from or saved to one file as a
// whole. The stream adds no header, length or checksum of its own: a file is
// exactly the fields its user writes.
//
// Reads of more bytes than remain throw EReadError after consuming what was
// there. Strings are byte strings (8-bit text, no code-page conversion).
class TSerializacjaDanych {
 public:
  TSerializacjaDanych() = default;
  virtual ~TSerializacjaDanych() = default;
  TSerializacjaDanych(const TSerializacjaDanych&) = delete;
  TSerializacjaDanych& operator=(const TSerializacjaDanych&) = delete;

  // False, writing nothing, when the file exists and is read-only. Writes the
  // whole content whatever the position; a file that cannot be created throws.
  virtual bool SaveToFile(const std::string& fileName);
  // False, content unchanged, when the file does not exist; false with an
  // empty stream when it exists but cannot be read. Position 0 on success.
  virtual bool LoadFromFile(const std::string& fileName);

  virtual std::int64_t GetSize();
  // Size minus position; throws "Stream position > size" when the position
  // lies beyond the end.
  virtual std::uint32_t GetRemaining();
  virtual std::int64_t GetPosition();
  // The offset counts from the start and is taken as an unsigned 32-bit value.
  virtual void SetPosition(int offset);
  virtual void Clear();
  // Moves the position by a signed count, unchecked.
  virtual void Skip(int count);
  // Copies the other stream's whole content in at this position.
  virtual void Append(TSerializacjaDanych& other);

  virtual void WriteByte(unsigned char value);
  virtual void WriteDouble(double value);
  virtual void WriteInt(int value);
  virtual void WriteString(const std::string& text);
  virtual void WriteBuffer(const void* data, int count);
  virtual void WriteChar(char value);
  virtual void WriteShortString(const std::string& text, unsigned char width);
  virtual void WriteFixedString(const std::string& text, unsigned char width);

  virtual unsigned char ReadByte();
  virtual double ReadDouble();
  virtual int ReadInt();
  virtual std::string ReadString();
  virtual void ReadBuffer(void* destination, int count);
  virtual char ReadChar();
  virtual std::string ReadShortString(unsigned char width);
  virtual std::string ReadFixedString(unsigned char width);

  // A long string field longer than this reads as empty.
  static constexpr int kMaxStringLength = 100000;

 protected:
  // The memory content, for variants that load and save it elsewhere.
  std::vector<std::uint8_t>& Content() { return content_; }
  void SetPositionRaw(std::int64_t position) { position_ = position; }

 private:
  std::vector<std::uint8_t> content_;
  std::int64_t position_ = 0;
};
