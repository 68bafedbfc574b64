#pragma once

#include <QDoubleSpinBox>
#include <QString>
#include <optional>

#include "ui/vcl/Control.h"
#include "ui/vcl/TextAlign.h"

namespace vcl {

enum class SpinValueType { Integer, Float };

// A number field with up and down buttons. The buttons and the Up and Down
// keys change Value by Increment (within MinValue..MaxValue unless both are
// equal, which means no limits) and then raise OnTopClick or OnBottomClick.
// With EditorEnabled off the text cannot be typed into, but the buttons and
// keys still step. Value is read from the text as shown: a text that is no
// number (such as "---", which code may show while the field is unbound)
// reads as MinValue; TypedValue tells such a text apart. Page keys and the
// mouse wheel do not step. Showing the text the field already holds leaves
// its selection and caret alone.
class SpinEdit : public ControlOf<QDoubleSpinBox> {
 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  double GetValue() const;
  // The value the text stands for; none when the text is no value of the
  // field (empty, "---", "8,5,", or a fraction in an integer field).
  std::optional<double> TypedValue() const;
  void SetValue(double value);
  double GetMinValue() const { return min_value_; }
  void SetMinValue(double value);
  double GetMaxValue() const { return max_value_; }
  void SetMaxValue(double value);
  double GetIncrement() const { return increment_; }
  void SetIncrement(double increment) { increment_ = increment; }
  int GetDecimal() const { return decimal_; }
  void SetDecimal(int decimals);
  SpinValueType GetValueType() const { return value_type_; }
  void SetValueType(SpinValueType type);
  bool GetEditorEnabled() const { return editor_enabled_; }
  void SetEditorEnabled(bool enabled);
  TextAlign GetAlignment() const { return alignment_; }
  void SetAlignment(TextAlign alignment);
  QString GetText() const;
  // Shows any text; the next value set or step replaces it.
  void SetText(const QString& text);

  const NotifyEvent& GetOnTopClick() const { return on_top_click_; }
  void SetOnTopClick(const NotifyEvent& handler) { on_top_click_ = handler; }
  const NotifyEvent& GetOnBottomClick() const { return on_bottom_click_; }
  void SetOnBottomClick(const NotifyEvent& handler) { on_bottom_click_ = handler; }

  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;
  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double Clamp(double value) const;
  int ShownDecimals() const { return value_type_ == SpinValueType::Integer ? 0 : decimal_; }
  void ApplyRange();
  bool Parse(const QString& text, double* value) const;

  double min_value_ = 0;
  double max_value_ = 0;
  double increment_ = 1;
  int decimal_ = 2;
  SpinValueType value_type_ = SpinValueType::Integer;
  bool editor_enabled_ = true;
  TextAlign alignment_ = TextAlign::Left;
  QString shown_text_;
  bool text_shown_ = false;
  NotifyEvent on_top_click_;
  NotifyEvent on_bottom_click_;
};

}  // namespace vcl
