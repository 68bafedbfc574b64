#pragma once

#include <QPixmap>
#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/Image.h"

class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// An image that shows one picture while a scalar parameter's value is at or
// above its switch value and another below it; several on one parameter
// make a level display. Its click is free for the screen.
class TQZVexoImage : public vcl::Image, public vexo::components::BoundScalar<TQZVexoImage> {
 public:
  explicit TQZVexoImage(QWidget* parent = nullptr);

  // The above or below picture for the parameter's value (unbound: the last
  // value).
  void Przerysuj();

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
  double value_ = 0;
  double switch_value_ = 0;
  QPixmap above_;
  QPixmap below_;
};
