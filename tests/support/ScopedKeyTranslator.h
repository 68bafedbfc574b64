#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "core/foundation/TranslateKey.h"

namespace testing_support {

// A translator registered for TranslateKey while it lives: known keys give
// their text, others what the language translator gives for a missing key.
class ScopedKeyTranslator final : public vexo::IKeyTranslator {
 public:
  ScopedKeyTranslator(std::initializer_list<std::pair<const std::string, std::string>> texts = {})
      : texts_(texts), previous_(vexo::GetKeyTranslator()) {
    vexo::SetKeyTranslator(this);
  }
  ~ScopedKeyTranslator() override { vexo::SetKeyTranslator(previous_); }
  ScopedKeyTranslator(const ScopedKeyTranslator&) = delete;
  ScopedKeyTranslator& operator=(const ScopedKeyTranslator&) = delete;

  std::string Translate(const std::string& key) override {
    const auto it = texts_.find(key);
    return it != texts_.end() ? it->second : key + " -Err in transl.";
  }

 private:
  std::map<std::string, std::string> texts_;
  vexo::IKeyTranslator* previous_;
};

}  // namespace testing_support
