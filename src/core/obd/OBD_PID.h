#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One OBD parameter of the car's engine computer: a SAE J1979 PID number
// (service 01 and the freeze frames of service 02 share the numbers) with the
// data bytes the car sent for it, turned into a value, a display text, an
// English and a Polish name and units by a built-in table of 82 PIDs
// (0x00-0x4E and 0x51-0x53). The data bytes are A, B, C, D in the order
// received. Records are held by boost::shared_ptr and used on the GUI thread
// only.
class TOBD_PID {
 public:
  // An empty record: number 0, no data, no texts; Init comes first.
  TOBD_PID();
  ~TOBD_PID();

  // The record of PID `number`: status 0, the table row's data size in zero
  // bytes and its texts. A number without a row (0x4F, 0x50, 0x54-0xFF)
  // keeps only the number: no data, empty texts.
  void Init(std::uint8_t number);

  // A byte the user keeps with the record (the freeze-frame reader stores
  // the adapter's answer status); not interpreted here.
  void SetStatus(std::uint8_t status) { status_ = status; }
  std::uint8_t GetStatus() const { return status_; }
  std::uint8_t GetNumber() const { return number_; }
  std::string GetNameEN() const { return name_en_; }
  // UTF-8.
  std::string GetNamePL() const { return name_pl_; }

  // Takes the bytes only when there are exactly as many as the PID's data
  // size; anything else is ignored and the record keeps its bytes.
  void SetData(std::vector<std::uint8_t> data);
  // True once SetData took the car's bytes: until then the record holds
  // Init's zero bytes, whose value the car never sent.
  bool HasData() const { return has_data_; }

  // The value by the PID's SAE J1979 formula, unrounded; 0 for a number
  // without a row. The bit-coded PIDs read their bytes with a bounds test
  // (std::out_of_range); other formulas take a missing byte as 0.
  long double GetValue() const;
  // The second value of the oxygen-sensor PIDs (0x14-0x1B, 0x24-0x2B,
  // 0x34-0x3B); 0 for every other PID.
  long double GetValue2() const;
  // The value as the freeze-frame grid shows it, with `decimalSeparator`
  // between whole and fraction digits (the screens use a comma). May hold
  // line feeds.
  std::string GetValueText(char decimalSeparator = ',') const;
  // Unit 1, a line feed, unit 2; the line feed is always there.
  std::string GetUnits() const;

  // True when `mask` is a single bit (1, 2, 4, ..., 128) that is set in
  // `value`; false for any other mask, 0 included.
  static bool IsBitSet(std::uint8_t value, std::uint8_t mask);

 private:
  std::uint8_t Byte(std::size_t index) const;
  std::uint8_t CheckedByte(std::size_t index) const;
  std::string Formatted(long double value, const std::string& format, char decimalSeparator) const;

  std::uint8_t number_ = 0;
  std::uint8_t status_ = 0;
  std::vector<std::uint8_t> data_;
  bool has_data_ = false;
  std::string name_en_;
  std::string name_pl_;
  std::string format1_;
  std::string unit1_;
  std::string format2_;
  std::string unit2_;
};
