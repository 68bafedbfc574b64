#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vexo {

// The language files the program ships, with the font charset each one's
// texts are written for (the Windows charset numbers; they name the code
// page the file's bytes are in), and the file chosen for each system
// language when the settings name none.

// The folder next to the program that holds the language files.
inline constexpr std::string_view kLanguageFolderName = "Lang";
inline constexpr std::string_view kEnglishLanguageFile = "English.lng";

// The charset of a file whose name matches none of the table.
inline constexpr std::uint8_t kDefaultCharset = 1;

struct LanguageFileCharset {
  std::string_view file_name;
  std::uint8_t charset;
};

// Walked in this order: the first name found anywhere in the file name wins.
inline constexpr std::array<LanguageFileCharset, 16> kLanguageFileCharsets{{
    {"Czech.lng", 238},
    {"Deutsch.lng", 0},
    {"English.lng", 0},
    {"Greek.lng", 161},
    {"Italian.lng", 0},
    {"lietuviu LT.lng", 186},
    {"Magyar.lng", 238},
    {"Polish.lng", 238},
    {"Russian.lng", 204},
    {"Srpski.lng", 238},
    {"Thai.lng", 222},
    {"Turkish.lng", 162},
    {"Chinese.lng", 134},
    {"Spanish.lng", 0},
    {"Korean.lng", 129},
    {"Portuguese.lng", 0},
}};

struct CharsetCodePage {
  std::uint8_t charset;
  const char* code_page;  // the iconv name
};

// The code page of each charset the language files use. The default charset
// has none: such a file is taken as the program's own text (UTF-8).
inline constexpr std::array<CharsetCodePage, 9> kCharsetCodePages{{
    {0, "CP1252"},    // Western
    {238, "CP1250"},  // Central European
    {161, "CP1253"},  // Greek
    {186, "CP1257"},  // Baltic
    {204, "CP1251"},  // Cyrillic
    {222, "CP874"},   // Thai
    {162, "CP1254"},  // Turkish
    {134, "CP936"},   // Simplified Chinese (GBK)
    {129, "CP949"},   // Korean (Unified Hangul)
}};

struct SystemLanguageFile {
  std::string_view language_code;  // ISO 639-1
  std::string_view file_name;
};

// The file for the system's language; every other language gets English.
// Serbian has a charset entry above but no file here, so it gets English.
inline constexpr std::array<SystemLanguageFile, 15> kSystemLanguageFiles{{
    {"en", "English.lng"},
    {"zh", "Chinese.lng"},
    {"cs", "Czech.lng"},
    {"de", "Deutsch.lng"},
    {"el", "Greek.lng"},
    {"it", "Italian.lng"},
    {"ko", "Korean.lng"},
    {"lt", "lietuviu LT.lng"},
    {"hu", "Magyar.lng"},
    {"pl", "Polish.lng"},
    {"ru", "Russian.lng"},
    {"th", "Thai.lng"},
    {"tr", "Turkish.lng"},
    {"es", "Spanish.lng"},
    {"pt", "Portuguese.lng"},
}};

// The charset of a language file by its name (case-sensitive substring test
// against the table, first match wins); kDefaultCharset when none matches.
std::uint8_t CharsetOfLanguageFile(std::string_view file_name);

// The iconv name of a charset's code page; nullptr for a charset without one.
const char* CodePageOfCharset(std::uint8_t charset);

// The language file for a system language given as a locale or language
// name ("pl", "pl_PL", "pl-PL.UTF-8", case ignored); English for any other.
std::string_view LanguageFileForSystemLanguage(std::string_view locale_name);

}  // namespace vexo
