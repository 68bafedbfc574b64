// Language files arrive in the code page of their language, or in whatever a
// translator's editor saved; decoding them must never crash, hang or give
// anything but well-formed UTF-8.
// Input: one byte choosing the language file's name, then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/lang/CodePage.h"
#include "core/lang/LanguageFiles.h"

namespace {

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t choice = data[0] % (vexo::kLanguageFileCharsets.size() + 1);
  const std::string name = choice < vexo::kLanguageFileCharsets.size()
                               ? "/p/Lang/" + std::string(vexo::kLanguageFileCharsets[choice].file_name)
                               : std::string("/p/Lang/Own.lng");
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string text = vexo::DecodeLanguageFileBytes(name, bytes);
  // Every file of the table is decoded from its code page into UTF-8.
  if (choice < vexo::kLanguageFileCharsets.size() && bytes.substr(0, 3) != "\xEF\xBB\xBF" && !IsUtf8(text)) {
    __builtin_trap();
  }
  return 0;
}
