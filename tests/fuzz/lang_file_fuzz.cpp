// Language files come with the program but are edited and exchanged by
// translators; a broken one must never crash or hang the translators.
// Input: a key, a NUL byte, then the file's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "core/lang/LanguageFile.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/lang/VirtVexoLangTranslator.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = "/tmp/lang_file_fuzz." + std::to_string(::getpid()) + ".lng";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string key(input.substr(0, split == std::string_view::npos ? 0 : split));
  const std::string_view file = split == std::string_view::npos ? input : input.substr(split + 1);

  for (vexo::LineBreaks breaks : {vexo::LineBreaks::kLineFeed, vexo::LineBreaks::kAny}) {
    const auto lines = vexo::SplitLanguageLines(file, breaks);
    std::size_t total = 0;
    for (const auto& line : lines) total += line.size();
    if (total > file.size()) __builtin_trap();
    if (const auto text = vexo::FindLanguageText(lines, key); text && text->size() >= file.size() + 1) {
      __builtin_trap();
    }
  }

  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
  }
  // A line is read whole, however long, yet no text is longer than the file
  // (a miss is the key, "=" and the miss text).
  const std::size_t longest = std::max(file.size(), key.size() + 1 + std::strlen(vexo::kMissingTranslation));
  TVirtVexoLangTranslator framework(ScratchFile());
  if (framework.Translate(key).size() > longest) __builtin_trap();
  framework.Translate("840");
  TQZVexoLangTranslator component;
  component.SetLanguageFileName(ScratchFile());
  if (component.Translate(key).size() > longest) __builtin_trap();
  component.ReplaceInNextTranslate("%s", 12.5);
  component.Translate(key);
  component.ReplaceInNextTranslate(key, std::string(file.substr(0, 16)));
  component.Translate("840");
  std::remove(ScratchFile().c_str());
  return 0;
}
