#pragma once

#include <string>

#include "ui/components/BoundControl.h"
#include "ui/vcl/Label.h"

class TAVirtualVexoScalarParam;
class TQZVexoLangTranslator;

// A label that shows one value of a scalar parameter as a number in its
// float format ("0.00;-0.00;0.00" until set: sections for positive,
// negative and zero values).
class TQZVexoLabelValue : public vcl::Label, public vexo::components::BoundScalar<TQZVexoLabelValue> {
 public:
  explicit TQZVexoLabelValue(QWidget* parent = nullptr);

  // Shows the parameter's value (unbound: the last value again).
  void Przerysuj();

  double GetParameterValue() const { return value_; }
  // Writes the value to the bound parameter; the caption follows at the
  // next refresh that finds the parameter changed.
  void SetValue(double value);
  const std::string& GetFloatFormat() const { return float_format_; }
  void SetFloatFormat(const std::string& format);

 private:
  std::string float_format_;
  double value_ = 0;
};
