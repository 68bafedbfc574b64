/*
 * Turns raw recording records into channel samples and back by walking one list of bound fields.
 * Bind fills that list and keeps the record length up to date. Decode then appends one sample to
 * each bound channel, while Encode takes the sample at one index from each and writes it at the
 * field's offset. The samples live in vectors that the layout merely points to, so those vectors
 * must outlive every use of it.
 */
#include "core/oscilloscope/RecordLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace vexo::oscilloscope {

namespace {

// Starts at the highest byte and shifts it up as the lower ones follow, so the bytes 34 12 (hex)
// give 0x1234 whatever the byte order of the host.
std::uint64_t ReadLittleEndian(const std::uint8_t* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void WriteLittleEndian(std::uint64_t value, std::uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The stored integer of a scaled field: the channel value in the field's
// units (× 100 for a scale of 0.01, × 10 for 0.1: a multiplication, which
// keeps 0.15 at 1.5 tenths where a division by 0.1 falls just short),
// rounded as the field says and limited to the field's range (NaN gives 0),
// so a wild value never wraps into a plausible-looking one.
std::int64_t StoredInteger(double value, double unitsPerValue, Rounding rounding, FieldCoding coding) {
  double v = value * unitsPerValue;
  // Half-up also goes up below zero: 2.5 gives 3 and -2.5 gives -2, while truncation gives 2 and
  // -2.
  v = rounding == Rounding::kHalfUp ? std::floor(v + 0.5) : std::trunc(v);
  double low = 0.0;
  double high = 0.0;
  switch (coding) {
    case FieldCoding::kSigned8:
      low = -128.0;
      high = 127.0;
      break;
    case FieldCoding::kUnsigned8:
      high = 255.0;
      break;
    case FieldCoding::kUnsigned16:
      high = 65535.0;
      break;
    case FieldCoding::kUnsigned32:
      high = 4294967295.0;
      break;
    case FieldCoding::kDouble:
    case FieldCoding::kByte:
      break;
  }
  // std::clamp lets a NaN through, and converting one to an integer is undefined, so it has to be
  // caught before the cast.
  if (std::isnan(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(v, low, high));
}

}  // namespace

void RecordLayout::Bind(const Binding& binding) {
  // The channel pointer identifies a field. Without the null tests two byte fields would match
  // each other by their null `values`, and two double fields by their null `bytes`.
  const auto same = std::find_if(fields_.begin(), fields_.end(), [&](const Binding& bound) {
    return (binding.values && bound.values == binding.values) || (binding.bytes && bound.bytes == binding.bytes);
  });
  if (same != fields_.end()) {
    *same = binding;
  } else {
    fields_.push_back(binding);
  }
  // The length never shrinks, even when a replacement ends earlier than the binding it replaces.
  record_bytes_ = std::max(record_bytes_, binding.offset + FieldBytes(binding.coding));
}

void RecordLayout::Decode(const std::uint8_t* record) const {
  for (const Binding& field : fields_) {
    const std::uint8_t* at = record + field.offset;
    switch (field.coding) {
      case FieldCoding::kUnsigned8:
      case FieldCoding::kUnsigned16:
      case FieldCoding::kUnsigned32:
        field.values->push_back(static_cast<double>(ReadLittleEndian(at, FieldBytes(field.coding))) * field.scale);
        break;
      case FieldCoding::kSigned8:
        field.values->push_back(static_cast<double>(static_cast<std::int8_t>(at[0])) * field.scale);
        break;
      case FieldCoding::kDouble:
        field.values->push_back(std::bit_cast<double>(ReadLittleEndian(at, 8)));
        break;
      case FieldCoding::kByte:
        field.bytes->push_back(at[0]);
        break;
    }
  }
}

void RecordLayout::Encode(std::size_t index, std::uint8_t* record) const {
  // A separate pass checks the channels first, so channels of uneven length throw before any byte
  // of the record changes.
  for (const Binding& field : fields_) {
    const std::size_t held = field.values ? field.values->size() : field.bytes->size();
    if (index >= held) throw std::out_of_range("A channel holds no sample for the record");
  }
  for (const Binding& field : fields_) {
    std::uint8_t* at = record + field.offset;
    switch (field.coding) {
      case FieldCoding::kUnsigned8:
      case FieldCoding::kUnsigned16:
      case FieldCoding::kUnsigned32:
      case FieldCoding::kSigned8: {
        const std::int64_t stored =
            StoredInteger((*field.values)[index], 1.0 / field.scale, field.rounding, field.coding);
        // A negative value keeps its two's complement low byte: -5 is stored as 0xFB, which Decode
        // turns back into -5 through int8_t.
        WriteLittleEndian(static_cast<std::uint64_t>(stored), at, FieldBytes(field.coding));
        break;
      }
      case FieldCoding::kDouble:
        WriteLittleEndian(std::bit_cast<std::uint64_t>((*field.values)[index]), at, 8);
        break;
      case FieldCoding::kByte:
        at[0] = (*field.bytes)[index];
        break;
    }
  }
}

void RecordLayout::Reserve(std::size_t samples) const {
  for (const Binding& field : fields_) {
    // reserve takes a total, not an increase, so the samples already held are counted in.
    if (field.values) field.values->reserve(field.values->size() + samples);
    if (field.bytes) field.bytes->reserve(field.bytes->size() + samples);
  }
}

void RecordLayout::ClearChannels() const {
  for (const Binding& field : fields_) {
    if (field.values) field.values->clear();
    if (field.bytes) field.bytes->clear();
  }
}

}  // namespace vexo::oscilloscope
