#include "app/KontrolerAplikacjiMarki.h"

#include <stdexcept>

#include "core/foundation/TranslateKey.h"

namespace {

TKontrolerAplikacjiMarki* g_brand = nullptr;

// TranslateKey's way to the brand controller's language.
class BrandKeyTranslator final : public vexo::IKeyTranslator {
 public:
  std::string Translate(const std::string& key) override { return g_brand ? g_brand->Translate(key) : "err"; }
};

BrandKeyTranslator g_translator;

}  // namespace

TKontrolerAplikacjiMarki::TKontrolerAplikacjiMarki() = default;

TKontrolerAplikacjiMarki::~TKontrolerAplikacjiMarki() {
  // A brand controller deleted while still installed must not be reached
  // through the pointer afterwards.
  if (g_brand == this) SetKontrolerAplikacjiMarki(nullptr);
}

TKontrolerAplikacjiMarki* GetKontrolerAplikacjiMarki() {
  return g_brand;
}

TKontrolerAplikacjiMarki& RequireKontrolerAplikacjiMarki() {
  TKontrolerAplikacjiMarki* brand = GetKontrolerAplikacjiMarki();
  if (!brand) throw std::runtime_error("No brand application controller");
  return *brand;
}

void SetKontrolerAplikacjiMarki(TKontrolerAplikacjiMarki* brand) {
  g_brand = brand;
  if (brand) {
    vexo::SetKeyTranslator(&g_translator);
  } else if (vexo::GetKeyTranslator() == &g_translator) {
    vexo::SetKeyTranslator(nullptr);
  }
}
