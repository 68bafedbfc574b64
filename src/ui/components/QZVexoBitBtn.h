#pragma once

#include <cstdint>
#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/Button.h"

class TAVirtualVexoCommandHandler;
class TQZVexoLangTranslator;

// A translated button that executes a controller command, named by its
// number, when clicked. A click handler the screen assigns replaces the
// built-in one: such a button only translates.
class TQZVexoBitBtn : public vcl::BitButton,
                      public vexo::components::TranslatedContract<TQZVexoBitBtn>,
                      public vexo::components::TranslatedCaption<TQZVexoBitBtn> {
 public:
  explicit TQZVexoBitBtn(QWidget* parent = nullptr);

  // Translates caption and hint, then looks the command up.
  void Initialize();
  void Process() {}

  bool GetSendCommandOnClick() const { return send_on_click_; }
  void SetSendCommandOnClick(bool send) { send_on_click_ = send; }
  std::uint32_t GetSendCommandNumber() const { return command_number_; }
  // Stores the number, then Initialize.
  void SetSendCommandNumber(std::uint32_t number);

  // The handler hooked to the button's click: executes the bound command.
  void OnClickEvent(QObject* sender);

 private:
  TAVirtualVexoCommandHandler* command_ = nullptr;
  bool send_on_click_ = true;
  std::uint32_t command_number_ = 0;
};
