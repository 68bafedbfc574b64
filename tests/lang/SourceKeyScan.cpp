/*
 * Picks translation keys out of C++ text without parsing it as a compiler would. One pass from
 * left to right collects the string literals with their offsets. Each literal is then judged by
 * its own text and, where that does not settle it, by the source around its offset. A translator
 * call admits any non-empty text, the shape of a key admits it in any place, and a bare number
 * needs a telling word on its line.
 */
#include "lang/SourceKeyScan.h"

#include <cctype>
#include <regex>
#include <string>

namespace lang_test {

namespace {

struct Literal {
  std::string text;
  std::size_t begin;  // offset of the opening quote (or of the raw-string prefix)
};

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Every ordinary and raw string literal of the source, comments and character
// literals skipped. Escapes are kept as written: keys contain none.
std::vector<Literal> StringLiterals(std::string_view source) {
  std::vector<Literal> literals;
  std::size_t i = 0;
  const std::size_t n = source.size();
  while (i < n) {
    const char c = source[i];
    if (c == '/' && i + 1 < n && source[i + 1] == '/') {
      i = source.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
      i = source.find("*/", i + 2);
      // An unclosed comment ends the scan, and the literals collected before it are still
      // returned.
      if (i == std::string_view::npos) break;
      i += 2;
    } else if (c == '\'') {
      // A digit separator (1'000) follows a digit; anything else opens a
      // character literal.
      if (i > 0 && std::isalnum(static_cast<unsigned char>(source[i - 1]))) {
        ++i;
        continue;
      }
      ++i;
      while (i < n && source[i] != '\'') i += source[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '"') {
      // An R that is just the last letter of a name such as BAR opens no raw literal; one after
      // u8, u, U or L does.
      const bool raw = i > 0 && source[i - 1] == 'R' &&
                       (i < 2 || !IsIdentifierChar(source[i - 2]) || source[i - 2] == '8' || source[i - 2] == 'u' ||
                        source[i - 2] == 'U' || source[i - 2] == 'L');
      if (raw) {
        const std::size_t open = source.find('(', i);
        if (open == std::string_view::npos) break;
        // For R"x(a)x" the delimiter is x, so the literal runs up to )x" and a quote inside it
        // does not end it.
        const std::string close = std::string(")").append(source.substr(i + 1, open - i - 1)).append("\"");
        const std::size_t end = source.find(close, open);
        if (end == std::string_view::npos) break;
        literals.push_back({std::string(source.substr(open + 1, end - open - 1)), i});
        i = end + close.size();
      } else {
        // A backslash and the character after it are stepped over as a pair, so \" stays inside
        // the literal; an unclosed literal stops at the end of its line.
        std::size_t j = i + 1;
        while (j < n && source[j] != '"' && source[j] != '\n') j += source[j] == '\\' ? 2 : 1;
        literals.push_back({std::string(source.substr(i + 1, j - i - 1)), i});
        i = j + 1;
      }
    } else {
      ++i;
    }
  }
  return literals;
}

std::string_view LineAround(std::string_view source, std::size_t at) {
  std::size_t begin = source.rfind('\n', at);
  begin = begin == std::string_view::npos ? 0 : begin + 1;
  std::size_t end = source.find('\n', at);
  if (end == std::string_view::npos) end = source.size();
  return source.substr(begin, end - begin);
}

// Whether the literal is the first argument of a call such as
// TranslateKey( "840" ): the text before it is a name holding "Translat" and
// an opening parenthesis.
bool IsTranslatorArgument(std::string_view source, std::size_t quote) {
  std::size_t i = quote;
  while (i > 0 && std::isspace(static_cast<unsigned char>(source[i - 1]))) --i;
  if (i == 0 || source[i - 1] != '(') return false;
  --i;
  while (i > 0 && std::isspace(static_cast<unsigned char>(source[i - 1]))) --i;
  // In translator_.Translate("x") the dot ends the walk back, leaving the name Translate. A second
  // argument follows a comma, not a parenthesis, and was rejected above.
  const std::size_t end = i;
  while (i > 0 && IsIdentifierChar(source[i - 1])) --i;
  return source.substr(i, end - i).find("Translat") != std::string_view::npos;
}

}  // namespace

std::set<std::string> TranslationKeysIn(std::string_view source) {
  // The whole literal has to match: "202_30" does, while the prefix "563_" fails because nothing
  // follows its underscore.
  static const std::regex kKeyShaped(R"(Par[0-9]+_V[0-9]+|ParCustom[A-Za-z0-9_]+|[0-9]+(_[A-Za-z0-9]+)+)");
  static const std::regex kNumber("[0-9]+");
  // Key counts in kVersionKey and Key(1, but not in Keyboard, where a small letter follows, nor in
  // keyCode, where the k is small.
  static const std::regex kKeyContext("(Translat|Caption|Hint)|Key(?![a-z])");
  std::set<std::string> keys;
  for (const Literal& literal : StringLiterals(source)) {
    const std::string& text = literal.text;
    if (text.empty()) continue;
    if (IsTranslatorArgument(source, literal.begin) || std::regex_match(text, kKeyShaped)) {
      keys.insert(text);
    } else if (std::regex_match(text, kNumber)) {
      // The line comes from the unfiltered source, so a trailing comment such as "// Caption,
      // Hint" also makes its numbers keys.
      const std::string line(LineAround(source, literal.begin));
      if (std::regex_search(line, kKeyContext)) keys.insert(text);
    }
  }
  return keys;
}

}  // namespace lang_test
