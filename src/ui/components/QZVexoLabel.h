#pragma once

#include <QPointer>
#include <string>

#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Label.h"

class TQZVexoLangTranslator;

// A label whose caption and hint are translation keys; it binds no
// parameter.
class TQZVexoLabel : public vcl::Label {
 public:
  explicit TQZVexoLabel(QWidget* parent = nullptr);

  // Translates the caption, and the hint when the label shows hints on its
  // own (ParentShowHint off, ShowHint on).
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

 private:
  QPointer<TQZVirtualVexoSource> source_;
  TQZVexoLangTranslator* lang_ = nullptr;
  std::string caption_key_;
  std::string hint_key_;
};
