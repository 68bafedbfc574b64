/*
 * Translates keys from a language file that is loaded lazily: setting the name only raises a flag,
 * and the next Translate reloads before it searches the lines. A ReplaceInNextTranslate call
 * stores a placeholder and one value, with mode_ telling which value field counts; a later call
 * before the translation takes the place of the earlier one.
 */
#include "core/lang/QZVexoLangTranslator.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/foundation/FormatFloat.h"
#include "core/lang/LanguageFile.h"

namespace {

// Turns every backslash-n pair of a text into one line feed, in one pass:
// a line feed never makes a new pair, so no pair is left behind.
void ExpandLineBreaks(std::string& line) {
  // Writes in place: the write index never runs ahead of the read index, so no unread character is
  // overwritten, and the leftover tail is cut off at the end.
  std::string::size_type to = 0;
  for (std::string::size_type from = 0; from < line.size(); ++from) {
    if (line[from] == '\\' && from + 1 < line.size() && line[from + 1] == 'n') {
      line[to++] = '\n';
      ++from;
    } else {
      line[to++] = line[from];
    }
  }
  line.resize(to);
}

}  // namespace

void TQZVexoLangTranslator::SetLanguageFileName(const std::string& fileName) {
  file_name_ = fileName;
  reload_needed_ = true;
}

void TQZVexoLangTranslator::Reload() {
  reload_needed_ = false;
  std::error_code ignored;
  // Returning here leaves lines_ and loaded_ untouched, so the previous texts stay; a file that
  // exists but cannot be read goes on and clears them.
  if (file_name_.empty() || !std::filesystem::exists(file_name_, ignored)) return;
  loaded_ = vexo::ReadLanguageLines(file_name_, vexo::LineBreaks::kAny, lines_);
  // Done only after the split, or the new line feeds would cut one text into several lines.
  for (std::string& line : lines_) ExpandLineBreaks(line);
}

std::string TQZVexoLangTranslator::ReplacementText() const {
  switch (mode_) {
    case Replacement::kInteger:
      return std::to_string(replacement_integer_);
    case Replacement::kNumber:
      return vexo::FormatFloat(replacement_number_, "0");
    case Replacement::kText:
      break;
  }
  return replacement_text_;
}

std::string TQZVexoLangTranslator::Translate(const std::string& key) {
  if (reload_needed_) Reload();
  std::string placeholder;
  // Taken out before the lookup, so a miss uses it up too; if it is empty, the text is returned
  // without a replacement.
  placeholder.swap(placeholder_);  // a placeholder applies to this translation only
  if (!loaded_) return key + vexo::kMissingTranslation;
  std::optional<std::string> text = vexo::FindLanguageText(lines_, key);
  if (!text) return key + "=" + vexo::kMissingTranslation;
  if (!placeholder.empty()) {
    const std::string::size_type at = text->find(placeholder);
    if (at == std::string::npos) {
      text->insert(0, ReplacementText());
    } else {
      text->replace(at, placeholder.size(), ReplacementText());
    }
  }
  return *text;
}

void TQZVexoLangTranslator::ReplaceInNextTranslate(const std::string& placeholder, const std::string& text) {
  mode_ = Replacement::kText;
  placeholder_ = placeholder;
  replacement_text_ = text;
}

void TQZVexoLangTranslator::ReplaceInNextTranslate(const std::string& placeholder, int value) {
  mode_ = Replacement::kInteger;
  placeholder_ = placeholder;
  replacement_integer_ = value;
}

void TQZVexoLangTranslator::ReplaceInNextTranslate(const std::string& placeholder, double value) {
  mode_ = Replacement::kNumber;
  placeholder_ = placeholder;
  replacement_number_ = value;
}
