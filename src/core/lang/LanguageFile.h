#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexo {

// The text of a language file's miss: the key (or what the translator asked
// for) followed by this.
inline constexpr const char* kMissingTranslation = " -Err in transl.";

// How a language file's bytes are cut into lines.
enum class LineBreaks {
  // LF ends a line; a CR right before it (or at the very end) is dropped.
  kLineFeed,
  // CR, LF and CR LF each end a line.
  kAny,
};

// Splits a language file (8-bit text in its language's code page; the bytes
// pass through unchanged) into whole lines of any length. A last line without
// a line break is kept whole; a break at the very end adds no empty line.
std::vector<std::string> SplitLanguageLines(std::string_view bytes, LineBreaks breaks);

// The text of the first line that begins with exactly `key` followed by "=":
// everything after the line's first "=". Case-sensitive, nothing trimmed.
std::optional<std::string> FindLanguageText(const std::vector<std::string>& lines, std::string_view key);

// Turns a language file's bytes into the program's text; given the file's
// path, since the name says which code page the bytes are in.
using LanguageFileDecoder = std::string (*)(std::string_view path, std::string_view bytes);

// The decoder every language file read goes through; nullptr (the start)
// keeps the bytes as they are. The brand application controller installs
// the code-page decoder for the program.
void SetLanguageFileDecoder(LanguageFileDecoder decoder);
LanguageFileDecoder GetLanguageFileDecoder();

// Far more than any language file holds (the program's own are some 25 KiB):
// a larger file is taken as one that cannot be read. Every form's translator
// keeps the lines of the file, so a huge one would cost memory many times;
// within this bound a line of any length is read whole.
inline constexpr std::size_t kLongestLanguageFileBytes = 2 * 1024 * 1024;

// Reads a whole language file, through the installed decoder; false when it
// cannot be opened or read, is no regular file once links are followed, or
// is larger than kLongestLanguageFileBytes. While a LanguageFileCache lives,
// a file it keeps is not read again: its text (or its failure) is what the
// read gives.
bool ReadLanguageFile(const std::string& path, std::string& bytes);

// The lines of a language file as a translator reads them, cut by `breaks`:
// read as ReadLanguageFile reads it, each line whole however long, and only
// the lines that hold an "=" (no other line is any key's). False, and no
// lines, when the file cannot be read.
bool ReadLanguageLines(const std::string& path, LineBreaks breaks, std::vector<std::string>& lines);

}  // namespace vexo
