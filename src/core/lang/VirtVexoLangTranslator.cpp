/*
 * Answers keys from a language file read on demand: the constructor and the setter only note the
 * name and mark a reload, and the next Translate does the reading before its search.
 */
#include "core/lang/VirtVexoLangTranslator.h"

#include <optional>

#include "core/lang/LanguageFile.h"

TVirtVexoLangTranslator::TVirtVexoLangTranslator(const std::string& fileName) {
  SetLanguageFileName(fileName);
}

void TVirtVexoLangTranslator::SetLanguageFileName(const std::string& fileName) {
  file_name_ = fileName;
  reload_needed_ = true;
}

std::string TVirtVexoLangTranslator::GetLanguageFileName() const {
  return file_name_;
}

void TVirtVexoLangTranslator::Reload() {
  reload_needed_ = false;
  // An empty name keeps whatever the previous file left.
  if (file_name_.empty()) return;
  // A failed read empties lines_ as well, so the previous file's texts are gone then.
  loaded_ = vexo::ReadLanguageLines(file_name_, vexo::LineBreaks::kLineFeed, lines_);
}

std::string TVirtVexoLangTranslator::Translate(const std::string& key) {
  if (reload_needed_) Reload();
  if (loaded_) {
    if (std::optional<std::string> text = vexo::FindLanguageText(lines_, key)) return *text;
  }
  return key + vexo::kMissingTranslation;
}
