#include "core/lang/CodePage.h"

#include <iconv.h>

#include <cerrno>

#include "core/lang/LanguageFiles.h"

namespace vexo {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// One iconv conversion descriptor, closed on every path.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) ::iconv_close(handle_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::string DecodeCodePage(std::string_view bytes, const char* code_page) {
  if (code_page == nullptr) return std::string(bytes);
  IconvHandle converter("UTF-8", code_page);
  if (!converter.valid()) return std::string(bytes);

  std::string text;
  text.reserve(bytes.size() * 2);
  char chunk[1024];
  char* in = const_cast<char*>(bytes.data());  // iconv's signature; it does not write the input
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    const std::size_t result = ::iconv(converter.get(), &in, &in_left, &out, &out_left);
    text.append(chunk, static_cast<std::size_t>(out - chunk));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;  // the chunk is full: go on with a fresh one
    // EILSEQ (undefined byte) or EINVAL (sequence cut off at the end): mark
    // the one byte and carry on after it.
    text.append(kReplacementCharacter);
    ++in;
    --in_left;
    ::iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  }
  return text;
}

std::string DecodeLanguageFileBytes(std::string_view file_name, std::string_view bytes) {
  if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    return std::string(bytes.substr(kUtf8ByteOrderMark.size()));
  }
  return DecodeCodePage(bytes, CodePageOfCharset(CharsetOfLanguageFile(file_name)));
}

}  // namespace vexo
