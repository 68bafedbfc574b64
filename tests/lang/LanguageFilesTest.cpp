// The language files shipped in Lang/, read with the program's own
// translators: every key of the inventory and every key the sources hand to a
// translator has a text in every language, with the same placeholders.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/lang/LanguageFile.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/lang/VirtVexoLangTranslator.h"
#include "lang/InventoryKeys.h"
#include "lang/SourceKeyScan.h"
#include "support/TestPaths.h"

namespace {

namespace fs = std::filesystem;

struct LanguageCase {
  const char* file;
  const char* language;  // the file's own "Language" text
};

void PrintTo(const LanguageCase& language, std::ostream* out) {
  *out << language.file;
}

constexpr LanguageCase kLanguages[] = {{"English.lng", "English"}, {"Polish.lng", "Polski"}};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The build tree this program runs in: the nearest folder above it holding a
// CMakeCache.txt.
std::optional<fs::path> BuildTree() {
  std::error_code error;
  fs::path dir = fs::read_symlink("/proc/self/exe", error).parent_path();
  if (error) return std::nullopt;
  for (; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "CMakeCache.txt")) return dir;
  }
  return std::nullopt;
}

fs::path LanguageFile(const char* name) {
  return testing_support::SourceDir() / "Lang" / name;
}

bool IsFrameworkKey(const std::string& key) {
  return key.rfind("Par", 0) == 0;
}

int CountPlaceholders(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) ++count;
  return count;
}

// The major.minor of the project's version, as the language menu compares a
// file's "FileVersion" with the program's version cut to two fields.
std::string ProgramMajorMinor() {
  static const std::regex kVersion(R"(project\s*\([^)]*VERSION\s+([0-9]+)\.([0-9]+))");
  const std::string cmake = ReadText(testing_support::SourceDir() / "CMakeLists.txt");
  std::smatch match;
  if (!std::regex_search(cmake, match, kVersion)) return "no project version in CMakeLists.txt";
  return match[1].str() + "." + match[2].str();
}

// Windows-1250 bytes as UTF-8, through iconv; nullopt when a byte has no
// character in that code page.
std::optional<std::string> DecodeWindows1250(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = bytes;
  std::string out(in.size() * 4 + 4, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  const std::size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

std::vector<std::string> SourceFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(testing_support::SourceDir() / "src")) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path().string());
  }
  return files;
}

class LanguageFileTest : public ::testing::TestWithParam<LanguageCase> {
 protected:
  fs::path Path() const { return LanguageFile(GetParam().file); }
};

TEST_P(LanguageFileTest, HasEveryInventoryKeyWithItsPlaceholders) {
  ASSERT_TRUE(fs::exists(Path())) << Path();
  TQZVexoLangTranslator component;
  component.SetLanguageFileName(Path().string());
  TVirtVexoLangTranslator framework(Path().string());
  for (const lang_test::InventoryKey& entry : lang_test::kInventoryKeys) {
    const std::string key = entry.key;
    const std::string text = component.Translate(key);
    ASSERT_NE(text, key + "=" + vexo::kMissingTranslation) << GetParam().file << " has no text for " << key;
    EXPECT_EQ(CountPlaceholders(text), entry.placeholders) << GetParam().file << " " << key << "=" << text;
    if (IsFrameworkKey(key)) {
      // Parameter value texts are read by the model's translator, which keeps
      // "\n" as two characters and reads at most 499 characters per line.
      const std::string value = framework.Translate(key);
      EXPECT_NE(value, key + vexo::kMissingTranslation) << GetParam().file << " " << key;
      EXPECT_EQ(value.find("\\n"), std::string::npos) << GetParam().file << " " << key;
      EXPECT_LT(key.size() + 1 + value.size(), 499u) << GetParam().file << " " << key;
    }
  }
}

TEST_P(LanguageFileTest, EveryLineIsOneInventoryKeyOnce) {
  std::string bytes;
  ASSERT_TRUE(vexo::ReadLanguageFile(Path().string(), bytes)) << Path();
  // No CR: the framework translator would keep it at the end of a text.
  EXPECT_EQ(bytes.find('\r'), std::string::npos) << GetParam().file;
  EXPECT_EQ(bytes.back(), '\n') << GetParam().file;
  std::set<std::string> inventory;
  for (const lang_test::InventoryKey& entry : lang_test::kInventoryKeys) inventory.insert(entry.key);
  std::map<std::string, int> seen;
  for (const std::string& line : vexo::SplitLanguageLines(bytes, vexo::LineBreaks::kAny)) {
    const std::size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << GetParam().file << ": line without a key: " << line;
    const std::string key = line.substr(0, equals);
    EXPECT_TRUE(inventory.count(key)) << GetParam().file << ": key not in the inventory: \"" << key << "\"";
    EXPECT_EQ(++seen[key], 1) << GetParam().file << ": key twice: " << key;
  }
}

TEST_P(LanguageFileTest, HeaderNamesTheLanguageAndTheProgramVersion) {
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(Path().string());
  EXPECT_EQ(translator.Translate("Language"), GetParam().language);
  EXPECT_EQ(translator.Translate("FileVersion"), ProgramMajorMinor());
}

TEST_P(LanguageFileTest, MapViewButtonsHaveDistinctInitials) {
  // The petrol, gas, deviation and map view buttons show only the first
  // character of their texts.
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(Path().string());
  std::set<char> initials;
  for (const char* key : {"430", "431", "432", "433"}) initials.insert(translator.Translate(key).at(0));
  EXPECT_EQ(initials.size(), 4u) << GetParam().file;
}

TEST_P(LanguageFileTest, HasEveryKeyTheSourcesTranslate) {
  ASSERT_TRUE(fs::exists(Path())) << Path();
  TQZVexoLangTranslator component;
  component.SetLanguageFileName(Path().string());
  const std::vector<std::string> files = SourceFiles();
  ASSERT_FALSE(files.empty()) << testing_support::SourceDir();
  std::size_t found = 0;
  for (const std::string& file : files) {
    for (const std::string& key : lang_test::TranslationKeysIn(ReadText(file))) {
      ++found;
      EXPECT_NE(component.Translate(key), key + "=" + vexo::kMissingTranslation)
          << GetParam().file << " has no text for " << key << ", used in " << file;
    }
  }
  // The message-box captions alone are translated in the sources already.
  EXPECT_GT(found, 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFileTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.language); });

TEST(LanguageFiles, PlaceholdersAgreeBetweenLanguages) {
  TQZVexoLangTranslator english;
  english.SetLanguageFileName(LanguageFile("English.lng").string());
  TQZVexoLangTranslator polish;
  polish.SetLanguageFileName(LanguageFile("Polish.lng").string());
  for (const lang_test::InventoryKey& entry : lang_test::kInventoryKeys) {
    EXPECT_EQ(CountPlaceholders(english.Translate(entry.key)), CountPlaceholders(polish.Translate(entry.key)))
        << entry.key;
  }
}

TEST(LanguageFiles, EnglishIsPlainAscii) {
  const std::string bytes = ReadText(LanguageFile("English.lng"));
  ASSERT_FALSE(bytes.empty());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << "byte " << int(byte) << " at offset " << i;
  }
}

TEST(LanguageFiles, PolishIsWindows1250) {
  const std::string bytes = ReadText(LanguageFile("Polish.lng"));
  ASSERT_FALSE(bytes.empty());
  const std::optional<std::string> text = DecodeWindows1250(bytes);
  ASSERT_TRUE(text) << "Polish.lng holds bytes that are no Windows-1250 characters";

  // Every 8-bit byte is a Polish letter (or the degree sign) in Windows-1250;
  // a file saved as UTF-8 shows up as other characters here.
  struct Letter {
    unsigned char byte;
    const char* utf8;
  };
  constexpr std::array<Letter, 19> kLetters = {{{0xA5, "Ą"}, {0xB9, "ą"}, {0xC6, "Ć"}, {0xE6, "ć"}, {0xCA, "Ę"},
                                                {0xEA, "ę"}, {0xA3, "Ł"}, {0xB3, "ł"}, {0xD1, "Ń"}, {0xF1, "ń"},
                                                {0xD3, "Ó"}, {0xF3, "ó"}, {0x8C, "Ś"}, {0x9C, "ś"}, {0x8F, "Ź"},
                                                {0x9F, "ź"}, {0xAF, "Ż"}, {0xBF, "ż"}, {0xB0, "°"}}};
  std::set<unsigned char> allowed;
  for (const Letter& letter : kLetters) {
    allowed.insert(letter.byte);
    EXPECT_EQ(DecodeWindows1250(std::string(1, static_cast<char>(letter.byte))), letter.utf8);
  }
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      EXPECT_TRUE(allowed.count(byte)) << "byte " << int(byte);
    }
  }
  // Every lower-case Polish letter is written in its own byte.
  for (const char* letter : {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż"}) {
    EXPECT_NE(text->find(letter), std::string::npos) << letter;
  }

  // Texts as the program reads them, decoded: the quoted designer texts and
  // texts with capitals.
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(LanguageFile("Polish.lng").string());
  const std::pair<const char*, const char*> kTexts[] = {
      {"1301",
       "Sterownik rejestruje wszystkie połączenia. Zmiana nastaw przez nieuprawnione osoby może być podstawą do "
       "utraty gwarancji !!!"},
      {"1302", "Czy chcesz kontynuować ?"},
      {"1561", "Wyszukaj miejsca gdzie..."},
      {"700_3", "Łączenie..."},
      {"1890_2",
       "Jeźdź na benzynie w różnych warunkach (obroty i obciążenie), aż mapa zostanie zebrana; asystent adaptacji "
       "pomaga dźwiękami."},
      {"625", "Temperatura [°C]"},
  };
  for (const auto& [key, expected] : kTexts) {
    EXPECT_EQ(DecodeWindows1250(translator.Translate(key)), expected) << key;
  }
}

// An installed program has no README: a message that sends the installer to
// instructions names the installer's guide and the menu that opens its
// folder, in every language.
TEST(LanguageFiles, TheRecorderRuleMessageNamesTheInstallersGuide) {
  struct Case {
    const char* file;
    bool windows_1250;
    const char* guide;
    const char* menu;
  };
  const Case kCases[] = {
      {"English.lng", false, "the installer's guide", "(Documentation menu)"},
      {"Polish.lng", true, "w poradniku instalatora", "(menu Dokumentacja)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    TQZVexoLangTranslator translator;
    translator.SetLanguageFileName(LanguageFile(c.file).string());
    const std::string raw = translator.Translate("550_RAW");
    const std::string text = c.windows_1250 ? DecodeWindows1250(raw).value_or("") : raw;
    EXPECT_NE(text.find(c.guide), std::string::npos) << text;
    EXPECT_NE(text.find(c.menu), std::string::npos) << text;
    EXPECT_EQ(text.find("README"), std::string::npos) << text;
  }
}

// An environment variable taken away for the life of the object and put
// back afterwards.
class ScopedUnset {
 public:
  explicit ScopedUnset(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) old_ = value;
    unsetenv(name);
  }
  ~ScopedUnset() {
    if (old_) setenv(name_, old_->c_str(), 1);
  }
  ScopedUnset(const ScopedUnset&) = delete;
  ScopedUnset& operator=(const ScopedUnset&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Run by hand from any folder, with none of the variables that could name
// them, a test program finds the language files in the source tree it was
// built from and writes what it makes under its own build tree.
TEST(LanguageFiles, ATestProgramRunByHandFindsThemAndWritesIntoItsBuildTree) {
  const std::optional<fs::path> build = BuildTree();
  if (!build) GTEST_SKIP() << "not run from a build tree";
  const ScopedUnset source("VEXO_SOURCE_DIR");
  const ScopedUnset output("VEXO_TEST_OUTPUT");
  for (const LanguageCase& language : kLanguages) {
    EXPECT_TRUE(fs::is_regular_file(testing_support::SourceDir() / "Lang" / language.file)) << language.file;
  }
  const fs::path written = fs::weakly_canonical(testing_support::OutputDir());
  const fs::path tree = fs::weakly_canonical(*build);
  const fs::path inside = written.lexically_relative(tree);
  EXPECT_TRUE(!inside.empty() && *inside.begin() == "test-output") << written << " lies outside " << tree;
}

TEST(LanguageFiles, BuildTreeHoldsTheSameFilesNextToTheProgram) {
  const std::optional<fs::path> build = BuildTree();
  if (!build) GTEST_SKIP() << "not run from a build tree";
  for (const LanguageCase& language : kLanguages) {
    const fs::path copy = *build / "Lang" / language.file;
    ASSERT_TRUE(fs::exists(copy)) << copy;
    EXPECT_TRUE(ReadText(copy) == ReadText(LanguageFile(language.file))) << copy << " differs from the source";
  }
}

}  // namespace
