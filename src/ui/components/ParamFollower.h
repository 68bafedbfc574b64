#pragma once

#include <type_traits>

#include "core/link/AVirtualVexo.h"
#include "ui/components/BoundControl.h"
#include "ui/vcl/Events.h"

namespace vexo::components {

// A translated container over the VCL base `Base` that follows whether a
// parameter exists in the current model: it can hide while the parameter is
// missing, and tells the screen when it is bound (vxOnInitialize) and
// refreshed (vxOnProcess). `Number` is the type the container's parameter
// number is published in; a signed number ignores negative values.
template <class Base, class Number>
class ParamFollower : public Base,
                      public TranslatedContract<ParamFollower<Base, Number>>,
                      public TranslatedCaption<ParamFollower<Base, Number>> {
 public:
  explicit ParamFollower(QWidget* parent = nullptr) : Base(parent) {}

  // Looks the parameter up (availability only), fires vxOnInitialize when a
  // model is bound, hides or shows itself when vxHideIfParamNotAvaible is
  // set, then translates caption and hint.
  void Initialize() {
    available_ = false;
    if (TAVirtualVexo* model = ModelOf(this->source_)) {
      TAVirtualVexoParamHandler* handle = nullptr;
      available_ = model->GetParamHandler(static_cast<int>(number_), handle);
      if (on_initialize_) on_initialize_(this);
    }
    if (hide_if_not_available_) this->SetVisible(available_);
    if (auto caption = Translated(this->lang_, this->caption_key_)) this->SetCaption(*caption);
    if (auto hint = Translated(this->lang_, this->hint_key_)) this->SetHint(*hint);
  }
  // Fires vxOnProcess while the parameter exists.
  void Process() {
    if (available_ && on_process_) on_process_(this);
  }

  Number GetParameterNumber() const { return number_; }
  // Stores the number and binds again; a negative signed number is ignored
  // (an unsigned one beyond the table finds nothing).
  void SetParameterNumber(Number number) {
    if constexpr (std::is_signed_v<Number>) {
      if (number < 0) return;
    }
    number_ = number;
    Initialize();
  }
  // Takes effect at the next Initialize.
  bool GetHideIfParamNotAvaible() const { return hide_if_not_available_; }
  void SetHideIfParamNotAvaible(bool hide) { hide_if_not_available_ = hide; }
  // Whether the last Initialize found the parameter.
  bool IsParamAvailable() const { return available_; }

  const vcl::NotifyEvent& GetOnInitialize() const { return on_initialize_; }
  void SetOnInitialize(const vcl::NotifyEvent& handler) { on_initialize_ = handler; }
  const vcl::NotifyEvent& GetOnProcess() const { return on_process_; }
  void SetOnProcess(const vcl::NotifyEvent& handler) { on_process_ = handler; }

 private:
  vcl::NotifyEvent on_initialize_;
  vcl::NotifyEvent on_process_;
  bool hide_if_not_available_ = false;
  bool available_ = false;
  Number number_ = 0;
};

}  // namespace vexo::components
