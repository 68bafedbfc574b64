#pragma once

// The records of the oscilloscope recordings as data: each format version is
// a table of the fields it adds to the record, and one loop reads or writes a
// record by walking the fields every version of a structure has bound.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

namespace vexo::oscilloscope {

// How a field is stored; every multi-byte value is little-endian.
enum class FieldCoding : std::uint8_t {
  kUnsigned8,   // an integer: channel value = stored × scale
  kUnsigned16,  // likewise
  kUnsigned32,  // likewise
  kSigned8,     // likewise, two's complement
  kDouble,      // an IEEE 754 double, stored unchanged
  kByte,        // a flag byte, held in a byte channel as it is
};

// How a channel value becomes the stored integer of a scaled field.
enum class Rounding : std::uint8_t {
  kHalfUp,      // floor(v + 0.5)
  kTowardZero,  // the integer part
};

constexpr int FieldBytes(FieldCoding coding) {
  switch (coding) {
    case FieldCoding::kUnsigned8:
    case FieldCoding::kSigned8:
    case FieldCoding::kByte:
      return 1;
    case FieldCoding::kUnsigned16:
      return 2;
    case FieldCoding::kUnsigned32:
      return 4;
    case FieldCoding::kDouble:
      return 8;
  }
  return 0;
}

// One row of a version's field table: where the field sits in the record,
// how it is stored, and which channel of the structure S holds its samples
// (a double channel, or a byte channel for kByte).
template <class S>
struct FieldSpec {
  int offset;
  FieldCoding coding;
  double scale;
  std::vector<double> S::*values = nullptr;
  std::vector<std::uint8_t> S::*bytes = nullptr;
  Rounding rounding = Rounding::kHalfUp;
};

// True when the fields follow each other without gap or overlap from
// `first` to `end`, and every field names the kind of channel its coding
// needs: the check each version's table passes at compile time.
template <class S, std::size_t N>
constexpr bool FieldsFollowEachOther(const FieldSpec<S> (&fields)[N], int first, int end) {
  int at = first;
  for (const FieldSpec<S>& field : fields) {
    if (field.offset != at) return false;
    const bool byteChannel = field.coding == FieldCoding::kByte;
    if (byteChannel != (field.bytes != nullptr) || byteChannel == (field.values != nullptr)) return false;
    at += FieldBytes(field.coding);
  }
  return at == end;
}

// The fields of one structure's record, bound to that structure's channels:
// each class of a version chain adds its version's table in its constructor.
// The structure owns its layout, which points into it, so neither is copied.
class RecordLayout {
 public:
  RecordLayout() = default;
  RecordLayout(const RecordLayout&) = delete;
  RecordLayout& operator=(const RecordLayout&) = delete;

  // Binds a version's fields to the channels of `self`. A field whose channel
  // is bound already replaces that binding: a version that stores an older
  // field differently.
  template <class S>
  void Add(S& self, std::type_identity_t<std::span<const FieldSpec<S>>> fields) {
    for (const FieldSpec<S>& field : fields) {
      Bind(Binding{field.offset, field.coding, field.rounding, field.scale,
                   field.values ? &(self.*field.values) : nullptr, field.bytes ? &(self.*field.bytes) : nullptr});
    }
  }

  // The record's length in bytes: the end of its last field.
  int RecordBytes() const { return record_bytes_; }
  std::size_t FieldCount() const { return fields_.size(); }

  // Appends one sample to every channel from a whole record.
  void Decode(const std::uint8_t* record) const;
  // Encodes every channel's sample at `index` as one whole record. Throws
  // std::out_of_range, encoding nothing, when a channel holds no sample at
  // `index`. A value beyond its field's range is limited to it (NaN gives 0).
  void Encode(std::size_t index, std::uint8_t* record) const;
  // Room for `samples` more samples in every channel.
  void Reserve(std::size_t samples) const;
  // Empties every channel; the room reserved stays.
  void ClearChannels() const;

 private:
  struct Binding {
    int offset;
    FieldCoding coding;
    Rounding rounding;
    double scale;
    std::vector<double>* values;
    std::vector<std::uint8_t>* bytes;
  };

  void Bind(const Binding& binding);

  std::vector<Binding> fields_;
  int record_bytes_ = 0;
};

}  // namespace vexo::oscilloscope
