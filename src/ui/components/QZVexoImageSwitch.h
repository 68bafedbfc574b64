#pragma once

#include <QPixmap>
#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/Image.h"

class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// An image that toggles a scalar parameter between two values, showing one
// picture for each: a click writes vxValue2 over vxValue1 and vxValue1 over
// vxValue2 (and vxValue1 over a value equal to neither), which vxOnValueSet
// may change or refuse.
class TQZVexoImageSwitch : public vcl::Image, public vexo::components::BoundScalar<TQZVexoImageSwitch> {
 public:
  explicit TQZVexoImageSwitch(QWidget* parent = nullptr);

  // Shows the picture of the parameter's value; a value equal to neither
  // keeps the picture, equal to both shows the value-2 picture.
  void Przerysuj();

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
  double value_ = 0;
  double value1_ = 0;
  double value2_ = 0;
  QPixmap picture1_;
  QPixmap picture2_;
  TVexoValueSetEvent on_value_set_;
  vcl::NotifyEvent on_click_vx_;
};
