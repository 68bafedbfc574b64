#pragma once

#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/SpinEdit.h"

class QFocusEvent;
class QKeyEvent;
class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// A spin edit bound to one value of a scalar parameter. Enter writes the
// typed number, Home and End the parameter's limits, Page Up and Page Down
// ten increments (or ten steps of the parameter), the arrows one increment
// or step; vxOnValueSet may then refuse the change, which writes the old
// value back. Every key ends with a write of the shown value, except
// selecting the whole text, which writes nothing: the installer selects to
// type over it.
//
// While the installer types a number the edit keeps the typed text: only
// the action keys (Enter, Home, End, Page Up, Page Down, the up and down
// arrows) and leaving the edit bring the parameter's value back into it.
// A typed text that is no value of the edit is refused, never read as a
// number: Enter then writes nothing, and Page Up, Page Down and the arrows
// step from the parameter's value; the edit shows the parameter's value
// again. A typed number beyond the limits goes to the parameter, which
// clamps it to its own.
//
// SetValue is the setter of vxParameterValue (a write to the parameter);
// the edit's own Value stays vcl::SpinEdit::SetValue and GetValue.
class TQZVexoRXSpinEdit : public vcl::SpinEdit, public vexo::components::TranslatedContract<TQZVexoRXSpinEdit> {
 public:
  explicit TQZVexoRXSpinEdit(QWidget* parent = nullptr);

  // Binds the scalar parameter and translates the hint.
  void Initialize();
  void Process();
  // Shows the parameter's value, clamped to MinValue..MaxValue unless both
  // are equal.
  void Przerysuj();

  // Binds again and shows the value in the new translator.
  void SetLang(TQZVexoLangTranslator* translator);
  int GetParameterNumber() const { return number_; }
  // Any number is stored.
  void SetParameterNumber(int number);
  int GetParameterScalarIndex() const { return index_; }
  // Any index is stored; one outside the parameter's values leaves the edit
  // unbound.
  void SetParameterScalarIndex(int index);
  double GetParameterValue() const { return value_; }
  // Writes the value to the bound parameter.
  void SetValue(double value);
  bool GetIncrementByVexo() const { return increment_by_vexo_; }
  void SetIncrementByVexo(bool by_vexo);
  double GetPageUpDownIncrement() const { return page_increment_; }
  void SetPageUpDownIncrement(double increment) { page_increment_ = increment; }

  const TVexoValueSetEvent& GetOnValueSet() const { return on_value_set_; }
  void SetOnValueSet(const TVexoValueSetEvent& handler) { on_value_set_ = handler; }
  const vcl::NotifyEvent& GetOnKeyDownVX() const { return on_key_down_vx_; }
  void SetOnKeyDownVX(const vcl::NotifyEvent& handler) { on_key_down_vx_ = handler; }
  const vcl::NotifyEvent& GetOnTopClickVX() const { return on_top_click_vx_; }
  void SetOnTopClickVX(const vcl::NotifyEvent& handler) { on_top_click_vx_ = handler; }
  const vcl::NotifyEvent& GetOnBottomClickVX() const { return on_bottom_click_vx_; }
  void SetOnBottomClickVX(const vcl::NotifyEvent& handler) { on_bottom_click_vx_ = handler; }

  // The handlers hooked to the edit's key-down, top-click and bottom-click
  // events (a handler the screen assigns there replaces them).
  void OnKeyDownEvent(QObject* sender, int& key, vcl::ShiftState shift);
  void OnTopClickEvent(QObject* sender);
  void OnBottomClickEvent(QObject* sender);

  void stepBy(int steps) override;

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The parameter's value into vxParameterValue, clamped as shown.
  void TakeValue();
  void ArrowClicked(const vcl::NotifyEvent& vx_event, bool up);
  // vxOnValueSet after a write; a refusal writes `old_value` back.
  void AskAfterWrite(double old_value);

  TAVirtualVexoScalarParam* param_ = nullptr;
  int number_ = 0;
  int index_ = 0;
  double value_ = 0;
  bool increment_by_vexo_ = false;
  double page_increment_ = 10;
  TVexoValueSetEvent on_value_set_;
  vcl::NotifyEvent on_key_down_vx_;
  vcl::NotifyEvent on_top_click_vx_;
  vcl::NotifyEvent on_bottom_click_vx_;
  // The installer has typed into the edit since the value was last shown.
  bool typing_ = false;
  // The key being handled selects text (all of it, or up to an end).
  bool selecting_ = false;
};
