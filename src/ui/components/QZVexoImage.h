#pragma once

#include <QPixmap>
#include <QPointer>
#include <string>

#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Image.h"

class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// An image that shows one picture while a scalar parameter's value is at or
// above its switch value and another below it; several on one parameter
// make a level display. Its click is free for the screen.
class TQZVexoImage : public vcl::Image {
 public:
  explicit TQZVexoImage(QWidget* parent = nullptr);

  // Binds the scalar parameter and translates the hint.
  void Initialize();
  void Process();
  // The above or below picture for the parameter's value (unbound: the last
  // value).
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
  // Writes the value to the bound parameter.
  void SetValue(double value);
  double GetSwitchValue() const { return switch_value_; }
  void SetSwitchValue(double value);
  const QPixmap& GetAbovePicture() const { return above_; }
  void SetAbovePicture(const QPixmap& picture);
  const QPixmap& GetBelowPicture() const { return below_; }
  void SetBelowPicture(const QPixmap& picture);

 private:
  TAVirtualVexoScalarParam* param_ = nullptr;
  QPointer<TQZVirtualVexoSource> source_;
  TQZVexoLangTranslator* lang_ = nullptr;
  int number_ = 0;
  int index_ = 0;
  double value_ = 0;
  double switch_value_ = 0;
  QPixmap above_;
  QPixmap below_;
  std::string hint_key_;
};
