#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/params/CodeTable.h"
#include "core/params/ScalarKind.h"

// A one-byte choice: the raw byte is a code looked up in a code table. A code
// missing from the table fires InvalidCodeEvent and shows the default value
// (when one is set), and can write the default back to the controller.
class TVXPar_template1ByteCustomParam : public vexo::ScalarKind {
 public:
  explicit TVXPar_template1ByteCustomParam(TVirtualVexoTransmissionPacket* ownerPacket);

  // Writes the first code of the value; a value not in the table is ignored
  // (no edit, no write). The index is checked first.
  void SetValue(unsigned index, double value) override;
  std::string GetClassName() const override { return "TVXPar_template1ByteCustomParam"; }

  virtual void AddCode(std::uint8_t code, double value) { table_.Add(code, value); }
  bool HasCode(std::uint8_t code) const { return table_.IndexOfCode(code) != vexo::CodeTable::kNone; }
  virtual void RemoveValue(double value) { table_.RemoveFirst(value); }
  virtual void ClearCodes() { table_.Clear(); }
  // The table and its settings; subscriptions of InvalidCodeEvent stay.
  virtual void CopySettingsFrom(TVXPar_template1ByteCustomParam* other);
  virtual void SetWriteDefaultOnInvalid(bool on) { table_.write_default_on_invalid = on; }
  virtual void SetDefaultValue(double value) { table_.SetDefault(value); }
  virtual void GetCodeTable(std::vector<std::uint8_t>& codes, std::vector<double>& values) const;

  TVirtualVexoEvent InvalidCodeEvent;

 protected:
  void DecodeValues() override;
  // A known code is never replaced; an unknown one becomes the code of the
  // last table entry equal to the value.
  void EncodeForRequest() override;

 private:
  vexo::CodeTable table_;
};
