#pragma once

#include <string>

namespace vexo {

// What TranslateKey asks for the text of a key: the brand application
// controller registers itself here when it is created and removes itself
// (nullptr) when it goes. GUI thread only.
class IKeyTranslator {
 public:
  virtual ~IKeyTranslator() = default;
  virtual std::string Translate(const std::string& key) = 0;
};

void SetKeyTranslator(IKeyTranslator* translator);
IKeyTranslator* GetKeyTranslator();

}  // namespace vexo

// The text of a translation key in the current language, as the registered
// translator gives it (its own answer for a missing key included); "err"
// while none is registered. Never fails.
std::string TranslateKey(std::string key);
