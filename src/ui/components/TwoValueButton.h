#pragma once

#include "core/params/AVirtualVexoParams.h"
#include "ui/components/BoundControl.h"
#include "ui/vcl/CheckBox.h"

class TQZVexoLangTranslator;

namespace vexo::components {

// What the bound check box and radio button share over their VCL-style
// button: the mark shows whether a parameter value equals the checked or
// the unchecked value, and the installer's click writes the value of the new
// mark. A mark set by code (a redraw, a screen's logic) writes nothing.
template <class Button>
class TwoValueButton : public Button,
                       public TranslatedContract<TwoValueButton<Button>>,
                       public TranslatedCaption<TwoValueButton<Button>>,
                       public ScalarAddress<TwoValueButton<Button>> {
 public:
  explicit TwoValueButton(QWidget* parent) : Button(parent) {
    Button::SetOnClick(MakeClosure(this, &TwoValueButton::OnClickEvent));
  }

  // Binds the scalar parameter, then translates caption and hint.
  void Initialize() {
    param_ = LookUpScalar(this->source_, this->number_, this->index_);
    if (auto caption = Translated(this->lang_, this->caption_key_)) Button::SetCaption(*caption);
    if (auto hint = Translated(this->lang_, this->hint_key_)) Button::SetHint(*hint);
  }
  void Process() {
    if (param_ && param_->IsChanged()) Przerysuj();
  }
  // Checks the mark for the checked value, then clears it for the
  // unchecked one; a value equal to neither leaves the mark.
  void Przerysuj() {
    redrawing_ = true;
    if (param_) value_ = param_->GetValue(static_cast<unsigned>(this->index_));
    if (value_ == checked_value_) Button::SetChecked(true);
    if (value_ == unchecked_value_) Button::SetChecked(false);
    redrawing_ = false;
  }

  double GetParameterValue() const { return value_; }
  // Writes the value to the bound parameter.
  void SetValue(double value) {
    if (param_) param_->SetValue(static_cast<unsigned>(this->index_), value);
  }
  double GetCheckedValue() const { return checked_value_; }
  double GetUnCheckedValue() const { return unchecked_value_; }

  const TVexoValueSetEvent& GetOnValueSet() const { return on_value_set_; }
  void SetOnValueSet(const TVexoValueSetEvent& handler) { on_value_set_ = handler; }
  const vcl::NotifyEvent& GetOnClickVX() const { return on_click_vx_; }
  void SetOnClickVX(const vcl::NotifyEvent& handler) { on_click_vx_ = handler; }

  // The handler hooked to the button's click (a handler the screen assigns
  // there replaces it, and the button then only shows the parameter).
  void OnClickEvent(QObject*) {
    if (redrawing_) return;
    const bool installer = installer_change_;
    installer_change_ = false;
    if (on_click_vx_) on_click_vx_(this);
    if (!installer) return;
    bool allow = true;
    double new_value = Button::GetChecked() ? checked_value_ : unchecked_value_;
    if (on_value_set_) on_value_set_(allow, new_value);
    if (!allow) {
      Przerysuj();
    } else if (param_) {
      param_->SetValue(static_cast<unsigned>(this->index_), new_value);
    }
  }

 protected:
  void StoreCheckedValue(double value) { checked_value_ = value; }
  void StoreUnCheckedValue(double value) { unchecked_value_ = value; }
  // The button's mark is about to change by the installer's click or key:
  // the click it raises writes.
  void MarkInstallerChange(bool on) { installer_change_ = on; }

 private:
  TAVirtualVexoScalarParam* param_ = nullptr;
  double value_ = 0;
  double checked_value_ = 0;
  double unchecked_value_ = 0;
  bool redrawing_ = false;
  bool installer_change_ = false;
  TVexoValueSetEvent on_value_set_;
  vcl::NotifyEvent on_click_vx_;
};

}  // namespace vexo::components
