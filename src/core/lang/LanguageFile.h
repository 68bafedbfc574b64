#pragma once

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

// Reads a whole language file, through the installed decoder; false when it
// cannot be opened or read.
bool ReadLanguageFile(const std::string& path, std::string& bytes);

}  // namespace vexo
