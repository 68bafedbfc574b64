#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The descriptions of the OBD trouble codes in one language, as a flat table
// indexed by the code: 0 for the letter P, 10000 for C, 20000 for B, 30000
// for U, plus the four characters after the letter read as a decimal number
// (P0133 is 133, U0100 is 30100). A code with a hexadecimal digit A-F among
// the four has no index and so no description.
class TTroubleCodeTexts {
 public:
  static constexpr int kTableSize = 40000;

  TTroubleCodeTexts() = default;

  // The table index of a five-character code, or none.
  static std::optional<int> GetCodeIndex(std::string_view code);

  // Empties the table, then fills it from a description resource: one code a
  // line, the fields in single quotes separated by semicolons, the code and
  // its text ('P0001';'text';) or the code, text and qualifier
  // ('P0008';'text';'Bank 1'), which becomes "text, Bank 1". The split is
  // positional: the character after each semicolon and the one before the
  // next are dropped whatever they are. A line without two semicolons gives
  // nothing; a later line for a code replaces an earlier one. The texts are
  // decoded from `code_page` (an iconv name; null keeps the bytes).
  void Load(std::string_view resource, const char* code_page);

  // The description at an index; empty for none or out of the table.
  const std::string& GetText(int index) const;
  // The description of a code; empty when it has no index or no text.
  const std::string& GetText(std::string_view code) const;

  // How many entries hold a text.
  int CountTexts() const;

 private:
  std::vector<std::string> table_;
};
