#include "core/lang/LanguageFile.h"

#include <atomic>
#include <cstdint>
#include <utility>

#include "core/foundation/WholeFile.h"

namespace vexo {

std::vector<std::string> SplitLanguageLines(std::string_view bytes, LineBreaks breaks) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\n') {
      std::size_t end = i;
      if (breaks == LineBreaks::kLineFeed && end > start && bytes[end - 1] == '\r') --end;
      lines.emplace_back(bytes.substr(start, end - start));
      start = ++i;
    } else if (c == '\r' && breaks == LineBreaks::kAny) {
      lines.emplace_back(bytes.substr(start, i - start));
      ++i;
      if (i < bytes.size() && bytes[i] == '\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) {
    std::size_t end = bytes.size();
    if (breaks == LineBreaks::kLineFeed && bytes[end - 1] == '\r') --end;
    lines.emplace_back(bytes.substr(start, end - start));
  }
  return lines;
}

std::optional<std::string> FindLanguageText(const std::vector<std::string>& lines, std::string_view key) {
  for (const std::string& line : lines) {
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=') {
      return line.substr(line.find('=') + 1);
    }
  }
  return std::nullopt;
}

namespace {

std::atomic<LanguageFileDecoder> g_decoder{nullptr};

}  // namespace

void SetLanguageFileDecoder(LanguageFileDecoder decoder) {
  g_decoder.store(decoder);
}

LanguageFileDecoder GetLanguageFileDecoder() {
  return g_decoder.load();
}

namespace {

bool ReadRawLanguageFile(const std::string& path, std::string& bytes) {
  std::vector<std::uint8_t> raw;
  bytes.clear();
  if (ReadWholeFileUpTo(path, kLongestLanguageFileBytes, raw) != BoundedRead::kRead) return false;
  bytes.assign(raw.begin(), raw.end());
  return true;
}

std::string Decoded(const std::string& path, std::string bytes) {
  if (const LanguageFileDecoder decoder = g_decoder.load()) return decoder(path, bytes);
  return bytes;
}

// The bytes with every line cut to its first kLongestLanguageLineCharacters,
// its line break kept: one pass, however long the lines.
std::string CutLongLines(std::string_view bytes, LineBreaks breaks) {
  std::string cut;
  cut.reserve(bytes.size());
  std::size_t in_line = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const bool lf = c == '\n';
    // With LF breaks a CR is the line's own, but one right before the LF
    // (or at the very end) belongs to the break.
    const bool cr_of_break = c == '\r' && (breaks == LineBreaks::kAny || i + 1 == bytes.size() || bytes[i + 1] == '\n');
    if (lf || cr_of_break) {
      cut += c;
      if (lf || breaks == LineBreaks::kAny) in_line = 0;
    } else if (in_line < kLongestLanguageLineCharacters) {
      cut += c;
      ++in_line;
    }
  }
  return cut;
}

}  // namespace

bool ReadLanguageFile(const std::string& path, std::string& bytes) {
  if (!ReadRawLanguageFile(path, bytes)) return false;
  bytes = Decoded(path, std::move(bytes));
  return true;
}

bool ReadLanguageLines(const std::string& path, LineBreaks breaks, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  if (!ReadRawLanguageFile(path, bytes)) return false;
  const std::string text = Decoded(path, CutLongLines(bytes, breaks));
  for (std::string& line : SplitLanguageLines(text, breaks)) {
    if (line.find('=') != std::string::npos) lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace vexo
