// While a language-file cache lives, every translator of a file reads what
// it kept: the file is opened once, however many translators of either kind
// ask for it, until the cache forgets what it kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/lang/CodePage.h"
#include "core/lang/LanguageFileCache.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/lang/VirtVexoLangTranslator.h"
#include "support/FolderWatch.h"
#include "support/TestPaths.h"

namespace {

class LanguageFileCacheTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.File(name), std::ios::binary | std::ios::trunc) << bytes;
    return dir.File(name);
  }

  // Three translators of each kind on the file, each translating `key`:
  // what the framework ones and the component ones answered.
  static std::vector<std::string> TranslateBySix(const std::string& file, const std::string& key) {
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
      TVirtVexoLangTranslator framework(file);
      texts.push_back(framework.Translate(key));
      TQZVexoLangTranslator component;
      component.SetLanguageFileName(file);
      texts.push_back(component.Translate(key));
    }
    return texts;
  }

  testing_support::TempDir dir;
};

// A file that can be read and one that cannot (a pipe under a language
// file's name, which a reader's open would hand its writer's end of): each
// is opened once for all translators.
TEST_F(LanguageFileCacheTest, EveryTranslatorOfAFileReadsWhatTheOneOpenGave) {
  const struct {
    const char* what;
    std::function<std::string()> make;
    std::string framework_text;
    std::string component_text;
  } cases[] = {
      {"a language file", [this] { return Write("English.lng", "1=jeden\\nraz\n"); }, "jeden\\nraz", "jeden\nraz"},
      {"a pipe",
       [this] {
         EXPECT_EQ(::mkfifo(dir.File("Polish.lng").c_str(), 0600), 0);
         return dir.File("Polish.lng");
       },
       "1 -Err in transl.", "1 -Err in transl."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.make();
    const std::string name = std::filesystem::path(file).filename().string();
    testing_support::FolderWatch watch(dir.path());
    if (!watch.why_not.empty()) GTEST_SKIP() << watch.why_not;
    vexo::LanguageFileCache cache;
    const std::vector<std::string> texts = TranslateBySix(file, "1");
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i], i % 2 == 0 ? c.framework_text : c.component_text) << "translator " << i;
    }
    EXPECT_EQ(watch.TimesOpened(name), 1);
  }
}

// What the cache kept is read until it forgets it: then the next read
// opens the file once more and sees it as it is now. Once the cache is gone
// every read sees the file as it is.
TEST_F(LanguageFileCacheTest, AfterForgetTheFileIsReadOnceMore) {
  const std::string file = Write("English.lng", "1=stary\n");
  testing_support::FolderWatch watch(dir.path());
  if (!watch.why_not.empty()) GTEST_SKIP() << watch.why_not;
  {
    vexo::LanguageFileCache cache;
    TVirtVexoLangTranslator framework(file);
    TQZVexoLangTranslator component;
    component.SetLanguageFileName(file);
    EXPECT_EQ(framework.Translate("1"), "stary");
    EXPECT_EQ(component.Translate("1"), "stary");
    EXPECT_EQ(watch.TimesOpened("English.lng"), 1);

    Write("English.lng", "1=nowy\n");
    watch.TimesOpened("English.lng");  // the test's own write
    EXPECT_EQ(TranslateBySix(file, "1"), std::vector<std::string>(6, "stary"));
    EXPECT_EQ(watch.TimesOpened("English.lng"), 0);

    cache.Forget();
    framework.SetLanguageFileName(file);
    component.SetLanguageFileName(file);
    EXPECT_EQ(framework.Translate("1"), "nowy");
    EXPECT_EQ(component.Translate("1"), "nowy");
    EXPECT_EQ(TranslateBySix(file, "1"), std::vector<std::string>(6, "nowy"));
    EXPECT_EQ(watch.TimesOpened("English.lng"), 1);
  }
  Write("English.lng", "1=trzeci\n");
  EXPECT_EQ(TranslateBySix(file, "1"), std::vector<std::string>(6, "trzeci"));
}

// A text kept as one decoder made it is not what a read through another
// decoder gives: the program's code-page decoding comes in, the file is
// read again.
TEST_F(LanguageFileCacheTest, AReadThroughAnotherDecoderReadsTheFileAgain) {
  const std::string file = Write("Polish.lng", "1=\xB3\xF3\xBF\x6B\x6F\n");
  vexo::LanguageFileCache cache;
  EXPECT_EQ(TVirtVexoLangTranslator(file).Translate("1"), "\xB3\xF3\xBF\x6B\x6F");
  const vexo::LanguageFileDecoding decoding;
  EXPECT_EQ(TVirtVexoLangTranslator(file).Translate("1"), "\u0142\u00F3\u017Cko");
}

}  // namespace
