#pragma once

#include <string>

#include "core/foundation/TranslateKey.h"
#include "core/lang/CodePage.h"
#include "core/lang/QZVexoLangTranslator.h"

namespace main_test {

// Every translation key answered from the program's language file, decoded
// as the program decodes it, while it lives.
class LanguageKeys final : public vexo::IKeyTranslator {
 public:
  explicit LanguageKeys(const std::string& file) : previous_(vexo::GetKeyTranslator()) {
    translator_.SetLanguageFileName(file);
    vexo::SetKeyTranslator(this);
  }
  ~LanguageKeys() override { vexo::SetKeyTranslator(previous_); }
  LanguageKeys(const LanguageKeys&) = delete;
  LanguageKeys& operator=(const LanguageKeys&) = delete;
  std::string Translate(const std::string& key) override { return translator_.Translate(key); }

 private:
  vexo::LanguageFileDecoding decoding_;
  TQZVexoLangTranslator translator_;
  vexo::IKeyTranslator* previous_;
};

}  // namespace main_test
