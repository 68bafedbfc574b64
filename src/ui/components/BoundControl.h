#pragma once

#include <QString>
#include <optional>
#include <string>

#include "core/foundation/Closure.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;
class TQZVirtualVexoSource;

// The veto event of the bound editors and switches, raised around the
// installer's change: clearing AllowChange refuses it; NewValue is the value
// the change writes (whether a value the handler puts there is taken over
// depends on the control).
using TVexoValueSetEvent = TClosure<void(bool& AllowChange, double& NewValue)>;

// What every bound control does the same way: reach the model through its
// source, look its parameter up, translate its keys.
namespace vexo::components {

// The model the source currently holds; null without a source or a model.
TAVirtualVexo* ModelOf(const TQZVirtualVexoSource* source);

// The scalar parameter `number` of the source's model for a control that
// shows value `scalarIndex` of it; null when there is no model, the number
// names no active scalar parameter, or the index lies outside the
// parameter's values (a control with such an index is unbound rather than
// reading past the values on every refresh).
TAVirtualVexoScalarParam* LookUpScalar(const TQZVirtualVexoSource* source, int number, int scalarIndex);

// The translation of `key`; nothing without a translator or with an empty
// key (the control then keeps the text the screen gave it).
std::optional<QString> Translated(TQZVexoLangTranslator* translator, const std::string& key);

}  // namespace vexo::components
