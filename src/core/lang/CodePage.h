#pragma once

#include <string>
#include <string_view>

#include "core/lang/LanguageFile.h"

namespace vexo {

// Text of an 8-bit (or double-byte) Windows code page turned into the
// program's UTF-8. A byte or sequence the code page does not define, and a
// sequence cut off at the end, each become U+FFFD; decoding never fails.
// An unknown code page name leaves the bytes as they are.
std::string DecodeCodePage(std::string_view bytes, const char* code_page);

// A language file's bytes as the program's UTF-8 text: decoded in the code
// page of the charset its name calls for; a file that starts with the UTF-8
// byte-order mark is UTF-8 already (the mark is dropped); a file whose name
// calls for no code page is kept as it is.
std::string DecodeLanguageFileBytes(std::string_view file_name, std::string_view bytes);

// Every language file is read through DecodeLanguageFileBytes while this
// lives; the decoder installed before comes back after. The brand
// application controller holds one for the program, and whatever shows the
// program's screens without it (a test fixture) holds one too, so the texts
// look as the program shows them.
class LanguageFileDecoding {
 public:
  LanguageFileDecoding() : previous_(GetLanguageFileDecoder()) { SetLanguageFileDecoder(&DecodeLanguageFileBytes); }
  ~LanguageFileDecoding() { SetLanguageFileDecoder(previous_); }
  LanguageFileDecoding(const LanguageFileDecoding&) = delete;
  LanguageFileDecoding& operator=(const LanguageFileDecoding&) = delete;

 private:
  LanguageFileDecoder previous_;
};

}  // namespace vexo
