/*
 * Looks up a language file's charset, a charset's code page and the file for a system language by
 * walking the constant tables of the header in order, with a fallback when no entry fits.
 */
#include "core/lang/LanguageFiles.h"

#include <cctype>
#include <string>

namespace vexo {

std::uint8_t CharsetOfLanguageFile(std::string_view file_name) {
  for (const LanguageFileCharset& entry : kLanguageFileCharsets) {
    if (file_name.find(entry.file_name) != std::string_view::npos) return entry.charset;
  }
  return kDefaultCharset;
}

const char* CodePageOfCharset(std::uint8_t charset) {
  for (const CharsetCodePage& entry : kCharsetCodePages) {
    if (entry.charset == charset) return entry.code_page;
  }
  return nullptr;
}

std::string_view LanguageFileForSystemLanguage(std::string_view locale_name) {
  // The language is what comes before the territory, the encoding or the
  // modifier: "pt_BR.UTF-8@euro" is Portuguese.
  const std::size_t end = locale_name.find_first_of("_-.@");
  // Without a separator end is npos and substr takes the whole name: "PL" goes on as "pl" and
  // gives Polish.lng.
  const std::string_view language = locale_name.substr(0, end);
  std::string lower;
  for (char c : language) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const SystemLanguageFile& entry : kSystemLanguageFiles) {
    if (lower == entry.language_code) return entry.file_name;
  }
  return kEnglishLanguageFile;
}

}  // namespace vexo
