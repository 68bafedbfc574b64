/*
 * Keeps one borrowed translator pointer and passes keys to it, so a registered translator must be
 * unregistered before it is destroyed.
 */
#include "core/foundation/TranslateKey.h"

namespace vexo {

namespace {

IKeyTranslator* g_translator = nullptr;

}  // namespace

void SetKeyTranslator(IKeyTranslator* translator) {
  g_translator = translator;
}

IKeyTranslator* GetKeyTranslator() {
  return g_translator;
}

}  // namespace vexo

std::string TranslateKey(std::string key) {
  vexo::IKeyTranslator* translator = vexo::GetKeyTranslator();
  return translator ? translator->Translate(key) : std::string("err");
}
