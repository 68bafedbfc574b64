#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/params/CodeTable.h"
#include "core/params/ScalarKind.h"

// A switch: one raw bit that reads as the value 0 or 1, with an optional
// inverted sense and an optional forced value that every local write stores
// and that an encode writes back when the controller holds another.
class TVXPar_template1BitParam : public vexo::ScalarKind {
 public:
  TVXPar_template1BitParam(TVirtualVexoTransmissionPacket* ownerPacket, bool inverted);

  // Only index 0 and the values 0.0 and 1.0 are written; anything else is
  // ignored without an edit, a write or an event.
  void SetValue(unsigned index, double value) override;
  std::string GetClassName() const override { return "TVXPar_template1BitParam"; }

  virtual void SetForced(bool force) { SetForcedValue(force, 0); }
  virtual void SetForcedValue(bool force, std::int8_t value);
  // Changes the sense and decodes again.
  virtual void SetInverted(bool inverted);

 protected:
  void DecodeValues() override;
  // A forced switch whose controller value differs is written back.
  void EncodeForRequest() override;

 private:
  std::uint8_t RawFor(double value) const { return value == 1.0 ? raw_for_one_ : raw_for_zero_; }

  bool inverted_;
  std::uint8_t raw_for_one_;
  std::uint8_t raw_for_zero_;
  bool force_value_ = false;
  int forced_value_ = 0;
};

// A choice from a list: a group of raw bits (raw bit 0 the least significant)
// forms an 8-bit code looked up in a code table. A code missing from the
// table shows the default value, fires InvalidCodeEvent and, when asked to,
// writes the default back.
class TVXPar_templateMultiBitParam : public vexo::ScalarKind {
 public:
  TVXPar_templateMultiBitParam(TVirtualVexoTransmissionPacket* ownerPacket, int bitCount);

  // Index 0 only. A value in the table writes its first code; any other value
  // leaves the bits unchanged but still ends in a write of the image.
  void SetValue(unsigned index, double value) override;
  std::string GetClassName() const override { return "TVXPar_templateMultiBitParam"; }

  // Resizes the bit group; existing bits keep their values, new ones are 0.
  virtual void SetBitCount(std::uint8_t count);
  virtual void AddCode(std::uint8_t code, double value);
  bool HasCode(std::uint8_t code) const { return table_.IndexOfCode(code) != vexo::CodeTable::kNone; }
  // Removes the first entry of the value; a removed default moves to the
  // first remaining value.
  virtual void RemoveValue(double value);
  virtual void ClearCodes() { table_.Clear(); }
  // Copies the table and its settings from a parameter of the same bit
  // count; a parameter of another bit count is refused (nothing copied), as
  // the raw image keeps its size for the packets that carry it.
  virtual void CopySettingsFrom(TVXPar_templateMultiBitParam* other);
  virtual void SetDefaultValue(double value) { table_.SetDefault(value); }
  virtual void SetWriteDefaultOnInvalid(bool on) { table_.write_default_on_invalid = on; }

  TVirtualVexoEvent InvalidCodeEvent;

 protected:
  void DecodeValues() override;
  // A valid code stays; an invalid one becomes the code of the last table
  // entry equal to the value (or stays when there is none).
  void EncodeForRequest() override;

 private:
  std::uint8_t CodeOfBits() const;
  void PutCode(std::uint8_t code);

  int bit_count_;
  vexo::CodeTable table_;
};
