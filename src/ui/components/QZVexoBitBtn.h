#pragma once

#include <QPointer>
#include <cstdint>
#include <string>

#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Button.h"

class TAVirtualVexoCommandHandler;
class TQZVexoLangTranslator;

// A translated button that executes a controller command, named by its
// number, when clicked. A click handler the screen assigns replaces the
// built-in one: such a button only translates.
class TQZVexoBitBtn : public vcl::BitButton {
 public:
  explicit TQZVexoBitBtn(QWidget* parent = nullptr);

  // Translates caption and hint, then looks the command up.
  void Initialize();
  void Process() {}

  void SetLang(TQZVexoLangTranslator* translator);
  TQZVexoLangTranslator* GetLang() const { return lang_; }
  TQZVirtualVexoSource* GetVirtualVexoSource() const { return source_; }
  void SetVirtualVexoSource(TQZVirtualVexoSource* source) { source_ = source; }
  const std::string& GetCaptionTranslate() const { return caption_key_; }
  void SetCaptionTranslate(const std::string& key);
  const std::string& GetHintTranslate() const { return hint_key_; }
  void SetHintTranslate(const std::string& key);
  bool GetSendCommandOnClick() const { return send_on_click_; }
  void SetSendCommandOnClick(bool send) { send_on_click_ = send; }
  std::uint32_t GetSendCommandNumber() const { return command_number_; }
  // Stores the number, then Initialize.
  void SetSendCommandNumber(std::uint32_t number);

  // The handler hooked to the button's click: executes the bound command.
  void OnClickEvent(QObject* sender);

 private:
  TQZVexoLangTranslator* lang_ = nullptr;
  QPointer<TQZVirtualVexoSource> source_;
  TAVirtualVexoCommandHandler* command_ = nullptr;
  std::string caption_key_;
  bool send_on_click_ = true;
  std::uint32_t command_number_ = 0;
  std::string hint_key_;
};
