/*
 * Reads language files into memory, cuts them into lines and finds the text that belongs to a key.
 * A read asks LanguageFileCache first; on a miss it loads the file up to the size limit, runs the
 * bytes through the installed decoder, if there is one, and hands the outcome to the cache.
 * ReadLanguageLines builds on that read and yields the lines that FindLanguageText can search. The
 * decoder pointer is the one piece of state here, process-wide and atomic.
 */
#include "core/lang/LanguageFile.h"

#include <atomic>
#include <cstdint>
#include <utility>

#include "core/foundation/WholeFile.h"
#include "core/lang/LanguageFileCache.h"

namespace vexo {

std::vector<std::string> SplitLanguageLines(std::string_view bytes, LineBreaks breaks) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\n') {
      std::size_t end = i;
      // The test end > start keeps an empty line from looking at the byte before it, which at the
      // start of the text would lie outside the buffer.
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
    // The size test comes first so that line[key.size()] exists; the "=" test keeps the key "12"
    // from matching the line "123=abc".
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

bool ReadDecodedLanguageFile(const std::string& path, LanguageFileDecoder decoder, std::string& text) {
  std::vector<std::uint8_t> raw;
  text.clear();
  if (ReadWholeFileUpTo(path, kLongestLanguageFileBytes, raw) != BoundedRead::kRead) return false;
  text.assign(raw.begin(), raw.end());
  // Decoded whole: no character of any code page is split, however long
  // its line.
  if (decoder) text = decoder(path, text);
  return true;
}

}  // namespace

bool ReadLanguageFile(const std::string& path, std::string& bytes) {
  // Loaded once, so the lookup, the decoding and the stored entry all use the same decoder even if
  // another one is installed meanwhile.
  const LanguageFileDecoder decoder = g_decoder.load();
  if (std::optional<LanguageFileCache::Kept> kept = LanguageFileCache::Find(path, decoder)) {
    bytes = std::move(kept->text);
    return kept->read;
  }
  const bool read = ReadDecodedLanguageFile(path, decoder, bytes);
  LanguageFileCache::Keep(path, decoder, read, bytes);
  return read;
}

bool ReadLanguageLines(const std::string& path, LineBreaks breaks, std::vector<std::string>& lines) {
  lines.clear();
  std::string text;
  if (!ReadLanguageFile(path, text)) return false;
  for (std::string& line : SplitLanguageLines(text, breaks)) {
    if (line.find('=') != std::string::npos) lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace vexo
