/*
 * Holds two parameter kinds whose raw image is single bits: a switch, and a choice whose bits form
 * a code looked up in a table. A local write stores the value, calls BeginEdit, changes the bits
 * and ends in ValueSet; decoding goes from the bits back to the value. Encoding for a request can
 * also change the bits, to apply a forced value or replace an unknown code.
 */
#include "core/params/BitParams.h"

#include <algorithm>

// ---- one bit --------------------------------------------------------------

TVXPar_template1BitParam::TVXPar_template1BitParam(TVirtualVexoTransmissionPacket* ownerPacket, bool inverted)
    : ScalarKind(ownerPacket), inverted_(inverted), raw_for_one_(inverted ? 0 : 1), raw_for_zero_(inverted ? 1 : 0) {
  values_.assign(1, 0.0);
  raw_bits_.assign(1, raw_for_zero_);
}

void TVXPar_template1BitParam::SetValue(unsigned index, double value) {
  if (index != 0 || (value != 0.0 && value != 1.0)) return;
  values_.at(0) = value;
  // Comes before the raw bit changes, so that the backup kept for the edit holds the old bit.
  BeginEdit();
  if (force_value_) values_[0] = forced_value_;
  raw_bits_.at(0) = RawFor(values_[0]);
  ValueSet();
}

void TVXPar_template1BitParam::DecodeValues() {
  values_.at(0) = raw_bits_.at(0) == raw_for_one_ ? 1.0 : 0.0;
}

void TVXPar_template1BitParam::EncodeForRequest() {
  if (force_value_ && forced_value_ != values_.at(0)) {
    SetFirstValue(forced_value_);
    ValueSet();
  }
  raw_bits_.at(0) = RawFor(values_.at(0));
}

void TVXPar_template1BitParam::SetForcedValue(bool force, std::int8_t value) {
  force_value_ = force;
  forced_value_ = value;
}

void TVXPar_template1BitParam::SetInverted(bool inverted) {
  inverted_ = inverted;
  raw_for_one_ = inverted ? 0 : 1;
  raw_for_zero_ = inverted ? 1 : 0;
  // The raw bit itself stays, so the next decode reads it the other way round: a raw 1 that meant
  // 1.0 now means 0.0.
  decode_pending_ = true;
}

// ---- multi-bit choice -----------------------------------------------------

TVXPar_templateMultiBitParam::TVXPar_templateMultiBitParam(TVirtualVexoTransmissionPacket* ownerPacket, int bitCount)
    : ScalarKind(ownerPacket), bit_count_(std::max(bitCount, 0)) {
  values_.assign(1, 0.0);
  raw_bits_.assign(static_cast<std::size_t>(bit_count_), 0);
}

std::uint8_t TVXPar_templateMultiBitParam::CodeOfBits() const {
  // Codes are 8-bit: with more bits only the low eight take part.
  std::uint8_t code = 0;
  for (int i = bit_count_ - 1; i >= 0; --i) {
    // Runs from the highest bit down: raw bits 1, 0, 1 build 1, then 2, then 5. The cast drops
    // whatever is shifted past bit 7.
    code = static_cast<std::uint8_t>((code << 1) + (raw_bits_.at(static_cast<std::size_t>(i)) == 1 ? 1 : 0));
  }
  return code;
}

void TVXPar_templateMultiBitParam::PutCode(std::uint8_t code) {
  // A code wider than the group loses its upper bits: code 5 in a group of two is stored as 1.
  // Bits from the ninth on are cleared.
  for (std::size_t j = 0; j < raw_bits_.size(); ++j) raw_bits_[j] = j < 8 ? ((code >> j) & 1) : 0;
}

void TVXPar_templateMultiBitParam::SetValue(unsigned index, double value) {
  if (index != 0) return;
  const int entry = table_.FirstIndexOfValue(value);
  if (entry != vexo::CodeTable::kNone) {
    values_.at(0) = value;
    BeginEdit();
    PutCode(table_.codes[static_cast<std::size_t>(entry)]);
  }
  ValueSet();
}

void TVXPar_templateMultiBitParam::DecodeValues() {
  values_.at(0) = 0.0;
  const int entry = table_.IndexOfCode(CodeOfBits());
  if (entry != vexo::CodeTable::kNone) {
    values_[0] = table_.values[static_cast<std::size_t>(entry)];
  } else {
    // The value is 0.0 while the subscribers run; the default is stored after them and replaces a
    // value they left.
    if (InvalidCodeEvent.GetCount() > 0) InvalidCodeEvent.Fire();
    values_[0] = table_.default_value;
    if (table_.write_default_on_invalid) SetFirstValue(table_.default_value);
  }
}

void TVXPar_templateMultiBitParam::EncodeForRequest() {
  if (table_.IndexOfCode(CodeOfBits()) != vexo::CodeTable::kNone) return;
  // Takes the last match where SetValue takes the first: if codes 3 and 7 both mean 2.0, this
  // writes 7 and SetValue writes 3.
  const int entry = table_.LastIndexOfValue(values_.at(0));
  if (entry != vexo::CodeTable::kNone) PutCode(table_.codes[static_cast<std::size_t>(entry)]);
}

void TVXPar_templateMultiBitParam::SetBitCount(std::uint8_t count) {
  bit_count_ = count;
  raw_bits_.resize(count, 0);
}

void TVXPar_templateMultiBitParam::AddCode(std::uint8_t code, double value) {
  table_.Add(code, value);
}

void TVXPar_templateMultiBitParam::RemoveValue(double value) {
  if (!table_.RemoveFirst(value)) return;
  // Once the table is empty, the default keeps its number, as no value is left to move it to.
  if (table_.default_value == value && !table_.values.empty()) table_.default_value = table_.values.front();
}

void TVXPar_templateMultiBitParam::CopySettingsFrom(TVXPar_templateMultiBitParam* other) {
  if (other == nullptr || other->bit_count_ != bit_count_) return;
  table_ = other->table_;
}
