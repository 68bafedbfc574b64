#pragma once

#include <QPointer>
#include <string>

#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Label.h"

class TAVirtualVexoParamHandler;
class TAVirtualVexoParamWithString;
class TQZVexoLangTranslator;

// A label that shows the text of a parameter's first value, from the
// parameter's own (translated) value-to-text table.
class TQZVexoLabelStringValue : public vcl::Label {
 public:
  explicit TQZVexoLabelStringValue(QWidget* parent = nullptr);

  // Binds the parameter (as a handle and as a parameter with texts) and
  // translates the hint.
  void Initialize();
  void Process();
  // Shows the text of the value; unbound, the caption stays.
  void Przerysuj();

  void SetLang(TQZVexoLangTranslator* translator);
  TQZVexoLangTranslator* GetLang() const { return lang_; }
  TQZVirtualVexoSource* GetVirtualVexoSource() const { return source_; }
  void SetVirtualVexoSource(TQZVirtualVexoSource* source) { source_ = source; }
  const std::string& GetHintTranslate() const { return hint_key_; }
  void SetHintTranslate(const std::string& key);
  int GetParameterNumber() const { return number_; }
  // A negative number is ignored.
  void SetParameterNumber(int number);

 private:
  TAVirtualVexoParamWithString* texts_ = nullptr;
  TAVirtualVexoParamHandler* handle_ = nullptr;
  TQZVexoLangTranslator* lang_ = nullptr;
  QPointer<TQZVirtualVexoSource> source_;
  int number_ = 0;
  std::string hint_key_;
};
