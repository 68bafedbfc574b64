#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/lang/LanguageFile.h"

namespace vexo {

// Keeps what the language files read while it lives, so that a file is
// opened once however many translators ask for it: every form, the brand
// controller, the language menu and every model has a translator of its own,
// and each would otherwise read the file at its first translation. A file
// that could not be read is kept as such too, so nothing under a language
// file's name (a pipe, say) is opened again and again.
//
// The program holds one for its whole run and calls Forget at each language
// switch: the start reads each file once, and each switch once more, so a
// file edited meanwhile is seen after a switch. Reads go through the one
// made last of those that live; without one, every read reads the file.
class LanguageFileCache {
 public:
  LanguageFileCache();
  ~LanguageFileCache();
  LanguageFileCache(const LanguageFileCache&) = delete;
  LanguageFileCache& operator=(const LanguageFileCache&) = delete;

  // The next read of each file reads it again.
  void Forget();

  // What a read of a file through a decoder gave: the decoded text, or
  // nothing when the file could not be read.
  struct Kept {
    bool read = false;
    std::string text;
  };
  // What the cache reads go through keeps of `path` as read through
  // `decoder`; none when it keeps nothing of it, or no cache lives.
  static std::optional<Kept> Find(const std::string& path, LanguageFileDecoder decoder);
  // Has that cache keep what the read gave; nothing when no cache lives.
  static void Keep(const std::string& path, LanguageFileDecoder decoder, bool read, const std::string& text);

 private:
  // By path; the text is the one its decoder made.
  struct Entry {
    LanguageFileDecoder decoder;
    Kept kept;
  };
  std::map<std::string, Entry> files_;
};

}  // namespace vexo
