#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <string>

#include "core/foundation/Closure.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVirtualVexoSource.h"

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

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

// The members of the contract every bound control publishes the same way:
// its source, its translator and its hint key. A new translator, or a
// non-empty hint key, makes the control `Control` Initialize again.
template <class Control>
class TranslatedContract {
 public:
  void SetLang(TQZVexoLangTranslator* translator) {
    lang_ = translator;
    static_cast<Control*>(this)->Initialize();
  }
  TQZVexoLangTranslator* GetLang() const { return lang_; }
  TQZVirtualVexoSource* GetVirtualVexoSource() const { return source_; }
  void SetVirtualVexoSource(TQZVirtualVexoSource* source) { source_ = source; }
  const std::string& GetHintTranslate() const { return hint_key_; }
  void SetHintTranslate(const std::string& key) {
    hint_key_ = key;
    if (!key.empty()) static_cast<Control*>(this)->Initialize();
  }

 protected:
  QPointer<TQZVirtualVexoSource> source_;
  TQZVexoLangTranslator* lang_ = nullptr;
  std::string hint_key_;
};

// The caption key of a control whose caption is translated; a non-empty key
// makes the control Initialize again.
template <class Control>
class TranslatedCaption {
 public:
  const std::string& GetCaptionTranslate() const { return caption_key_; }
  void SetCaptionTranslate(const std::string& key) {
    caption_key_ = key;
    if (!key.empty()) static_cast<Control*>(this)->Initialize();
  }

 protected:
  std::string caption_key_;
};

// The parameter number and scalar index of a control showing one value of a
// scalar parameter, for the controls that ignore a negative number or index
// and show the parameter again after binding it anew.
template <class Control>
class ScalarAddress {
 public:
  int GetParameterNumber() const { return number_; }
  // A negative number is ignored.
  void SetParameterNumber(int number) {
    if (number < 0) return;
    number_ = number;
    Rebind();
  }
  int GetParameterScalarIndex() const { return index_; }
  // A negative index is ignored.
  void SetParameterScalarIndex(int index) {
    if (index < 0) return;
    index_ = index;
    Rebind();
  }

 protected:
  void Rebind() {
    auto* self = static_cast<Control*>(this);
    self->Initialize();
    self->Przerysuj();
  }

  int number_ = 0;
  int index_ = 0;
};

// A control that shows one value of a scalar parameter: the contract, the
// parameter's address, and the bound parameter, found by Initialize and
// redrawn (the control's Przerysuj) by Process when it reports a change.
template <class Control>
class BoundScalar : public TranslatedContract<Control>, public ScalarAddress<Control> {
 public:
  // Binds the scalar parameter and translates the hint.
  void Initialize() {
    param_ = LookUpScalar(this->source_, this->number_, this->index_);
    if (auto hint = Translated(this->lang_, this->hint_key_)) static_cast<Control*>(this)->SetHint(*hint);
  }
  // Redraws when the bound parameter reports a change.
  void Process() {
    if (param_ && param_->IsChanged()) static_cast<Control*>(this)->Przerysuj();
  }

 protected:
  TAVirtualVexoScalarParam* param_ = nullptr;
};

}  // namespace vexo::components
