/*
 * Lookups shared by the bound controls, where a missing link in the chain from source to model to
 * parameter gives an empty result.
 */
#include "ui/components/BoundControl.h"

#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"

namespace vexo::components {

TAVirtualVexo* ModelOf(const TQZVirtualVexoSource* source) {
  return source ? source->GetVirtualVexo() : nullptr;
}

// The index is checked against this parameter's own count: with 3 values, 0 to 2 pass, 3 and −1
// give null.
TAVirtualVexoScalarParam* LookUpScalar(const TQZVirtualVexoSource* source, int number, int scalarIndex) {
  TAVirtualVexo* model = ModelOf(source);
  if (!model) return nullptr;
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model->GetScalarParam(number, param) || !param) return nullptr;
  if (scalarIndex < 0 || static_cast<unsigned>(scalarIndex) >= param->GetValueCount()) return nullptr;
  return param;
}

// Whatever text the translator returns counts as a result, even an empty one.
std::optional<QString> Translated(TQZVexoLangTranslator* translator, const std::string& key) {
  if (!translator || key.empty()) return std::nullopt;
  return vexo::ToQString(translator->Translate(key));
}

}  // namespace vexo::components
