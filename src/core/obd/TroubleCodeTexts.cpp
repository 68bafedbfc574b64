#include "core/obd/TroubleCodeTexts.h"

#include <algorithm>

#include "core/lang/CodePage.h"

namespace {

const std::string kEmpty;

// The characters of `line` from `first` to `last` (both included); empty
// when the range is empty or starts beyond the line, and never past its end.
std::string_view Between(std::string_view line, std::size_t first, std::ptrdiff_t last) {
  if (last < 0 || first >= line.size() || static_cast<std::size_t>(last) < first) return {};
  const std::size_t end = std::min(static_cast<std::size_t>(last) + 1, line.size());
  return line.substr(first, end - first);
}

// One line split as the resource format says; false when it gives nothing.
bool SplitLine(std::string_view line, std::string_view& code, std::string& text) {
  const std::size_t h = line.find(';');
  if (h == std::string_view::npos) return false;
  code = Between(line, 1, static_cast<std::ptrdiff_t>(h) - 2);
  const std::size_t l = line.find(';', h + 1);
  if (l == std::string_view::npos) return false;
  text = std::string(Between(line, h + 2, static_cast<std::ptrdiff_t>(l) - 2));
  if (l + 1 != line.size()) {
    text += ", ";
    text += Between(line, l + 2, static_cast<std::ptrdiff_t>(line.size()) - 2);
  }
  return true;
}

}  // namespace

std::optional<int> TTroubleCodeTexts::GetCodeIndex(std::string_view code) {
  if (code.size() != 5) return std::nullopt;
  int base = 0;
  switch (code[0]) {
    case 'P':
      base = 0;
      break;
    case 'C':
      base = 10000;
      break;
    case 'B':
      base = 20000;
      break;
    case 'U':
      base = 30000;
      break;
    default:
      return std::nullopt;
  }
  int number = 0;
  for (std::size_t i = 1; i < code.size(); ++i) {
    if (code[i] < '0' || code[i] > '9') return std::nullopt;
    number = number * 10 + (code[i] - '0');
  }
  return base + number;
}

void TTroubleCodeTexts::Load(std::string_view resource, const char* code_page) {
  table_.assign(kTableSize, std::string());
  // The lines' texts are split from the raw bytes (the positional split
  // drops single bytes, which in UTF-8 could cut a letter), then decoded
  // together: one text a line, joined by line feeds, which no text holds.
  std::vector<int> indexes;
  std::string raw;
  std::size_t start = 0;
  while (start <= resource.size()) {
    std::size_t end = resource.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = resource.size();
    const std::string_view line = resource.substr(start, end - start);
    std::string_view code;
    std::string text;
    if (SplitLine(line, code, text)) {
      if (const std::optional<int> index = GetCodeIndex(code)) {
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        indexes.push_back(*index);
        raw += text;
        raw += '\n';
      }
    }
    if (end == resource.size()) break;
    // CR LF is one line end; a lone CR or LF is one too.
    start = end + ((resource[end] == '\r' && end + 1 < resource.size() && resource[end + 1] == '\n') ? 2 : 1);
  }
  const std::string decoded = code_page ? vexo::DecodeCodePage(raw, code_page) : raw;
  std::size_t at = 0;
  for (const int index : indexes) {
    const std::size_t next = decoded.find('\n', at);
    if (next == std::string::npos) break;
    table_[static_cast<std::size_t>(index)] = decoded.substr(at, next - at);
    at = next + 1;
  }
}

const std::string& TTroubleCodeTexts::GetText(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= table_.size()) return kEmpty;
  return table_[static_cast<std::size_t>(index)];
}

const std::string& TTroubleCodeTexts::GetText(std::string_view code) const {
  const std::optional<int> index = GetCodeIndex(code);
  return index ? GetText(*index) : kEmpty;
}

int TTroubleCodeTexts::CountTexts() const {
  return static_cast<int>(std::count_if(table_.begin(), table_.end(), [](const std::string& t) { return !t.empty(); }));
}
