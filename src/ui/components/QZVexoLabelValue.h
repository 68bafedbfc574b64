#pragma once

#include <QPointer>
#include <string>

#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Label.h"

class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// A label that shows one value of a scalar parameter as a number in its
// float format ("0.00;-0.00;0.00" until set: sections for positive,
// negative and zero values).
class TQZVexoLabelValue : public vcl::Label {
 public:
  explicit TQZVexoLabelValue(QWidget* parent = nullptr);

  // Binds the scalar parameter and translates the hint.
  void Initialize();
  // Redraws when the bound parameter reports a change.
  void Process();
  // Shows the parameter's value (unbound: the last value again).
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
  int GetParameterScalarIndex() const { return index_; }
  // A negative index is ignored.
  void SetParameterScalarIndex(int index);
  double GetParameterValue() const { return value_; }
  // Writes the value to the bound parameter; the caption follows at the
  // next refresh that finds the parameter changed.
  void SetValue(double value);
  const std::string& GetFloatFormat() const { return float_format_; }
  void SetFloatFormat(const std::string& format);

 private:
  TQZVexoLangTranslator* lang_ = nullptr;
  QPointer<TQZVirtualVexoSource> source_;
  std::string float_format_;
  int number_ = 0;
  int index_ = 0;
  double value_ = 0;
  std::string hint_key_;
  TAVirtualVexoScalarParam* param_ = nullptr;
};
