/*
 * Holds a choice stored as one raw byte, translated through a code table in both directions.
 * Writes look up the value and store its first code; decodes look up the byte and give subscribers
 * a chance to replace an unknown code before the default applies.
 */
#include "core/params/CustomByteParam.h"

TVXPar_template1ByteCustomParam::TVXPar_template1ByteCustomParam(TVirtualVexoTransmissionPacket* ownerPacket)
    : ScalarKind(ownerPacket) {
  values_.assign(1, 0.0);
  raw_bytes_.assign(1, 0);
}

void TVXPar_template1ByteCustomParam::SetValue(unsigned index, double value) {
  // An index other than 0 throws here, before anything is changed.
  double& slot = values_.at(index);
  const int entry = table_.FirstIndexOfValue(value);
  if (entry == vexo::CodeTable::kNone) return;
  slot = value;
  BeginEdit();
  raw_bytes_.at(0) = table_.codes[static_cast<std::size_t>(entry)];
  ValueSet();
}

void TVXPar_template1ByteCustomParam::DecodeValues() {
  const int entry = table_.IndexOfCode(raw_bytes_.at(0));
  if (entry != vexo::CodeTable::kNone) {
    values_.at(0) = table_.values[static_cast<std::size_t>(entry)];
  } else {
    InvalidCodeEvent.Fire();
    // A subscriber may have put a known code in its place (and decoded it):
    // that code's value stands, not the default.
    const int replaced = table_.IndexOfCode(raw_bytes_.at(0));
    if (replaced != vexo::CodeTable::kNone) {
      values_.at(0) = table_.values[static_cast<std::size_t>(replaced)];
      return;
    }
    // Without a default set, as after the table was cleared, the value keeps its earlier reading.
    if (table_.has_default) values_.at(0) = table_.default_value;
    if (table_.write_default_on_invalid) SetFirstValue(table_.default_value);
  }
}

void TVXPar_template1ByteCustomParam::EncodeForRequest() {
  // A known code is left alone even when another code has the same value. An unknown one is
  // replaced only if the current value is in the table.
  if (table_.IndexOfCode(raw_bytes_.at(0)) != vexo::CodeTable::kNone) return;
  const int entry = table_.LastIndexOfValue(values_.at(0));
  if (entry != vexo::CodeTable::kNone) raw_bytes_.at(0) = table_.codes[static_cast<std::size_t>(entry)];
}

void TVXPar_template1ByteCustomParam::CopySettingsFrom(TVXPar_template1ByteCustomParam* other) {
  if (other != nullptr) table_ = other->table_;
}

void TVXPar_template1ByteCustomParam::GetCodeTable(std::vector<std::uint8_t>& codes,
                                                   std::vector<double>& values) const {
  codes = table_.codes;
  values = table_.values;
}
