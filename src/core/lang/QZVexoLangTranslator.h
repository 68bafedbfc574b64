#pragma once

#include <string>
#include <vector>

// The translator every form and frame carries (named LangTranslator) and the
// brand controller keeps for its own texts. Reads the language file at the
// first Translate after a file name was set (what a LanguageFileCache keeps
// of it, while one lives); turns each "\n" of a text into a
// line feed; can replace one placeholder in the next translation only.
//
// Misses: with a file loaded the answer is key + "=" + " -Err in transl.";
// without one, key + " -Err in transl.". A file name that is empty or names
// no file keeps the texts of the previous file. CR, LF and CR LF end a line;
// a line is read whole, however long. A file that cannot be read (too
// large, no regular file) loads nothing.
class TQZVexoLangTranslator {
 public:
  TQZVexoLangTranslator() = default;

  // The vxLanguageFileName property.
  void SetLanguageFileName(const std::string& fileName);
  std::string GetLanguageFileName() const { return file_name_; }

  std::string Translate(const std::string& key);

  // The next Translate replaces the first occurrence of the placeholder by
  // the text (or puts the text at the start when the placeholder is absent).
  void ReplaceInNextTranslate(const std::string& placeholder, const std::string& text);
  // ... by the value in decimal.
  void ReplaceInNextTranslate(const std::string& placeholder, int value);
  // ... by the value rounded to a whole number (half away from zero).
  void ReplaceInNextTranslate(const std::string& placeholder, double value);

 private:
  enum class Replacement { kText, kInteger, kNumber };

  void Reload();
  std::string ReplacementText() const;

  std::string file_name_;
  std::vector<std::string> lines_;
  bool reload_needed_ = true;
  bool loaded_ = false;
  Replacement mode_ = Replacement::kText;
  std::string placeholder_;
  std::string replacement_text_;
  int replacement_integer_ = 0;
  double replacement_number_ = 0.0;
};
