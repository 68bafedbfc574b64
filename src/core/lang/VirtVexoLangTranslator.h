#pragma once

#include <string>
#include <vector>

// The framework's translator of parameter texts: each model owns one. The
// file is read at the first Translate after a file name was set, never by the
// setter (what a LanguageFileCache keeps of it, while one lives). A missing
// key, or a file that cannot be read, answers the key followed by
// " -Err in transl.". Texts are returned as the file holds them
// (8-bit, "\n" kept as the two characters). A line is read whole, however
// long: no part of a long line is taken for a line of its own, so no key is
// found inside a text.
class TVirtVexoLangTranslator {
 public:
  explicit TVirtVexoLangTranslator(const std::string& fileName);

  void SetLanguageFileName(const std::string& fileName);
  std::string GetLanguageFileName() const;
  std::string Translate(const std::string& key);

 private:
  void Reload();

  std::vector<std::string> lines_;
  std::string file_name_;
  bool reload_needed_ = true;
  bool loaded_ = false;
};
