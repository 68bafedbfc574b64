/*
 * Keeps the texts shown for a choice parameter's values in two sets of parallel vectors. The entry
 * vectors hold what was asked for (mode, value, key or literal), the shown vectors the finished
 * texts. Edits look up and change the entries, then Retranslate rebuilds the shown side, which the
 * getters read. Within a set, one index must mean one entry.
 */
#include "core/params/VirtualVexoParamWithString.h"

#include "core/lang/LanguageFile.h"
#include "core/lang/VirtVexoLangTranslator.h"

namespace {

constexpr const char* kNoText = "Error!";

}  // namespace

TVirtualVexoParamWithString::TVirtualVexoParamWithString(TVirtVexoLangTranslator* translator)
    : translator_(translator) {}

void TVirtualVexoParamWithString::GetValueTexts(std::vector<double>& values, std::vector<std::string>& texts) const {
  values = shown_values_;
  texts = shown_texts_;
}

// Values match exactly, with no tolerance: an entry for 0.3 is not found by 0.1 + 0.2, which gives
// the error text.
std::string TVirtualVexoParamWithString::GetTextOfValue(double value) const {
  for (std::size_t i = 0; i < shown_values_.size(); ++i) {
    if (shown_values_[i] == value) return shown_texts_[i];
  }
  return kNoText;
}

std::string TVirtualVexoParamWithString::GetText() const {
  // The scalar part of the same object, if it has one.
  const auto* scalar = dynamic_cast<const TAVirtualVexoScalarParam*>(this);
  if (scalar == nullptr) return kNoText;
  return GetTextOfValue(scalar->GetFirstValue());
}

int TVirtualVexoParamWithString::IndexOfValue(double value) const {
  for (std::size_t i = 0; i < entry_values_.size(); ++i) {
    if (entry_values_[i] == value) return static_cast<int>(i);
  }
  return -1;
}

void TVirtualVexoParamWithString::AddValueText(const std::string& key, double value) {
  if (IndexOfValue(value) >= 0) return;
  entry_modes_.push_back(kTranslate);
  entry_values_.push_back(value);
  entry_texts_.push_back(key);
  Retranslate();
}

void TVirtualVexoParamWithString::AddValueLiteral(const std::string& text, double value) {
  if (IndexOfValue(value) >= 0) {
    // The existing entry keeps its place in the order, and a keyed one turns into a literal.
    ChangeValueLiteral(text, value);
    return;
  }
  entry_modes_.push_back(kLiteral);
  entry_values_.push_back(value);
  entry_texts_.push_back(text);
  Retranslate();
}

void TVirtualVexoParamWithString::RemoveValueText(double value) {
  const int index = IndexOfValue(value);
  if (index < 0) return;
  // The three erasures go together: leaving one out would pair later values with the wrong mode or
  // text.
  entry_modes_.erase(entry_modes_.begin() + index);
  entry_values_.erase(entry_values_.begin() + index);
  entry_texts_.erase(entry_texts_.begin() + index);
  Retranslate();
}

void TVirtualVexoParamWithString::ChangeEntry(int mode, const std::string& text, double value) {
  const int index = IndexOfValue(value);
  // A change never adds an entry; an unknown value is ignored.
  if (index < 0) return;
  entry_modes_[static_cast<std::size_t>(index)] = mode;
  entry_texts_[static_cast<std::size_t>(index)] = text;
  Retranslate();
}

void TVirtualVexoParamWithString::ChangeValueText(const std::string& key, double value) {
  ChangeEntry(kTranslate, key, value);
}

void TVirtualVexoParamWithString::ChangeValueLiteral(const std::string& text, double value) {
  ChangeEntry(kLiteral, text, value);
}

void TVirtualVexoParamWithString::ClearValueTexts() {
  entry_modes_.clear();
  entry_values_.clear();
  entry_texts_.clear();
  shown_values_.clear();
  shown_texts_.clear();
}

void TVirtualVexoParamWithString::Retranslate() {
  shown_values_.clear();
  shown_texts_.clear();
  // Either mode adds one value and one text, so the shown vectors stay equally long. The whole
  // table is redone on each call: filling an empty one with ten keyed entries makes 1 + 2 + ... +
  // 10 = 55 Translate calls when there is a translator.
  for (std::size_t i = 0; i < entry_modes_.size(); ++i) {
    if (entry_modes_[i] == kTranslate) {
      shown_values_.push_back(entry_values_[i]);
      // Without a translator every key shows as a miss.
      shown_texts_.push_back(translator_ != nullptr ? translator_->Translate(entry_texts_[i])
                                                    : entry_texts_[i] + vexo::kMissingTranslation);
    } else if (entry_modes_[i] == kLiteral) {
      shown_values_.push_back(entry_values_[i]);
      shown_texts_.push_back(entry_texts_[i]);
    }
  }
}
