#pragma once

#include <QPixmap>
#include <QPointer>
#include <string>

#include "ui/components/BoundControl.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Image.h"

class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// An image that toggles a scalar parameter between two values, showing one
// picture for each: a click writes vxValue2 over vxValue1 and vxValue1 over
// vxValue2 (and vxValue1 over a value equal to neither), which vxOnValueSet
// may change or refuse.
class TQZVexoImageSwitch : public vcl::Image {
 public:
  explicit TQZVexoImageSwitch(QWidget* parent = nullptr);

  // Binds the scalar parameter and translates the hint.
  void Initialize();
  void Process();
  // Shows the picture of the parameter's value; a value equal to neither
  // keeps the picture, equal to both shows the value-2 picture.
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
  double GetValue1() const { return value1_; }
  void SetValue1(double value);
  double GetValue2() const { return value2_; }
  void SetValue2(double value);
  const QPixmap& GetValue1Picture() const { return picture1_; }
  void SetValue1Picture(const QPixmap& picture);
  const QPixmap& GetValue2Picture() const { return picture2_; }
  void SetValue2Picture(const QPixmap& picture);

  const TVexoValueSetEvent& GetOnValueSet() const { return on_value_set_; }
  void SetOnValueSet(const TVexoValueSetEvent& handler) { on_value_set_ = handler; }
  const vcl::NotifyEvent& GetOnClickVX() const { return on_click_vx_; }
  void SetOnClickVX(const vcl::NotifyEvent& handler) { on_click_vx_ = handler; }

  // The handler hooked to the image's click.
  void OnClickEvent(QObject* sender);

 private:
  TAVirtualVexoScalarParam* param_ = nullptr;
  TQZVexoLangTranslator* lang_ = nullptr;
  QPointer<TQZVirtualVexoSource> source_;
  int number_ = 0;
  int index_ = 0;
  double value_ = 0;
  double value1_ = 0;
  double value2_ = 0;
  QPixmap picture1_;
  QPixmap picture2_;
  std::string hint_key_;
  TVexoValueSetEvent on_value_set_;
  vcl::NotifyEvent on_click_vx_;
};
