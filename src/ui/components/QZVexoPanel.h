#pragma once

#include <QPointer>
#include <string>

#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Panel.h"

class TQZVexoLangTranslator;

// A translated panel that follows whether a parameter exists in the current
// model: it can hide while the parameter is missing, and tells the screen
// when it is bound (vxOnInitialize) and refreshed (vxOnProcess).
class TQZVexoPanel : public vcl::Panel {
 public:
  explicit TQZVexoPanel(QWidget* parent = nullptr);

  // Looks the parameter up (availability only), fires vxOnInitialize when a
  // model is bound, hides or shows itself when vxHideIfParamNotAvaible is
  // set, then translates caption and hint.
  void Initialize();
  // Fires vxOnProcess while the parameter exists.
  void Process();

  void SetLang(TQZVexoLangTranslator* translator);
  TQZVexoLangTranslator* GetLang() const { return lang_; }
  TQZVirtualVexoSource* GetVirtualVexoSource() const { return source_; }
  void SetVirtualVexoSource(TQZVirtualVexoSource* source) { source_ = source; }
  const std::string& GetCaptionTranslate() const { return caption_key_; }
  void SetCaptionTranslate(const std::string& key);
  const std::string& GetHintTranslate() const { return hint_key_; }
  void SetHintTranslate(const std::string& key);
  int GetParameterNumber() const { return number_; }
  // A negative number is ignored.
  void SetParameterNumber(int number);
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
  QPointer<TQZVirtualVexoSource> source_;
  TQZVexoLangTranslator* lang_ = nullptr;
  std::string caption_key_;
  bool hide_if_not_available_ = false;
  bool available_ = false;
  int number_ = 0;
  std::string hint_key_;
};
