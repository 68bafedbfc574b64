#pragma once

#include <cstdint>
#include <vector>

namespace vexo {

// The code table of a choice parameter: raw codes and the value of each (same
// index), no code twice, a value possibly twice, plus the default value taken
// for a code missing from the table. Comparisons of values are exact (a NaN
// matches nothing).
struct CodeTable {
  std::vector<std::uint8_t> codes;
  std::vector<double> values;
  bool write_default_on_invalid = false;
  bool has_default = false;
  double default_value = -1.0;

  static constexpr int kNone = -1;

  int IndexOfCode(std::uint8_t code) const {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] == code) return static_cast<int>(i);
    }
    return kNone;
  }
  int FirstIndexOfValue(double value) const {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] == value) return static_cast<int>(i);
    }
    return kNone;
  }
  int LastIndexOfValue(double value) const {
    for (std::size_t i = values.size(); i-- > 0;) {
      if (values[i] == value) return static_cast<int>(i);
    }
    return kNone;
  }
  void SetDefault(double value) {
    default_value = value;
    has_default = true;
  }
  // A code already in the table changes nothing; the first value added
  // becomes the default unless one was set before.
  void Add(std::uint8_t code, double value) {
    if (IndexOfCode(code) != kNone) return;
    codes.push_back(code);
    values.push_back(value);
    if (values.size() == 1 && !has_default) SetDefault(value);
  }
  // Erases the first entry of that value; false when there is none.
  bool RemoveFirst(double value) {
    const int index = FirstIndexOfValue(value);
    if (index == kNone) return false;
    codes.erase(codes.begin() + index);
    values.erase(values.begin() + index);
    return true;
  }
  // Empties the table; the default's number stays, but no default is set.
  void Clear() {
    codes.clear();
    values.clear();
    has_default = false;
  }
};

}  // namespace vexo
