#pragma once

#include <QPixmap>
#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/Image.h"

class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// An image that shows whether a scalar parameter holds the image's own
// value (vxValue) and sets that value on a click; several on one parameter
// make a choice of pictures.
class TQZVexoImageSetSwitch : public vcl::Image, public vexo::components::BoundScalar<TQZVexoImageSetSwitch> {
 public:
  explicit TQZVexoImageSetSwitch(QWidget* parent = nullptr);

  // Bound: the equal or not-equal picture; unbound with a source: the
  // not-equal picture; without a source the picture stays.
  void Przerysuj();

  // The setter of vxValue, the value the image stands for.
  double GetValue() const { return value_; }
  void SetValue(double value);
  bool GetSetValueOnClick() const { return set_value_on_click_; }
  void SetValueOnClick(bool set) { set_value_on_click_ = set; }
  const QPixmap& GetPictureWhenEqualValue() const { return equal_; }
  void SetPictureWhenEqualValue(const QPixmap& picture);
  const QPixmap& GetPictureWhenNotEqualValue() const { return not_equal_; }
  void SetPictureWhenNotEqualValue(const QPixmap& picture);

  const TVexoValueSetEvent& GetOnValueSet() const { return on_value_set_; }
  void SetOnValueSet(const TVexoValueSetEvent& handler) { on_value_set_ = handler; }
  const vcl::NotifyEvent& GetOnClickVX() const { return on_click_vx_; }
  void SetOnClickVX(const vcl::NotifyEvent& handler) { on_click_vx_ = handler; }

  // The handler hooked to the image's click: vxOnValueSet receives vxValue,
  // and a value it puts there becomes the image's vxValue.
  void OnClickEvent(QObject* sender);

 private:
  bool set_value_on_click_ = true;
  double value_ = 0;
  QPixmap equal_;
  QPixmap not_equal_;
  TVexoValueSetEvent on_value_set_;
  vcl::NotifyEvent on_click_vx_;
};
