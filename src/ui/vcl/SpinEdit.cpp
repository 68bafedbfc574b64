/*
 * Keeps a number field whose text, not Qt's stored value, is what GetValue reads. Stepping parses
 * that text, adds the increment and goes through SetValue, which clamps, rounds and rewrites the
 * text. SetText switches to a free text by raising text_shown_; while that is set, textFromValue
 * hands the free text back to Qt, and SetValue ends this state.
 */
#include "ui/vcl/SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <cmath>

#include "ui/vcl/FormatSettings.h"

namespace vcl {

namespace {
// The range Qt is given when the field has no limits.
constexpr double kUnlimited = 1e12;
}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : ControlOf<QDoubleSpinBox>(parent) {
  setKeyboardTracking(false);
  ApplyRange();
  // Qt rounds its stored value to this many places; the places shown come from ShownDecimals
  // instead.
  QDoubleSpinBox::setDecimals(6);
}

bool SpinEdit::Parse(const QString& text, double* value) const {
  QString plain = text.trimmed();
  plain.replace(DecimalSeparator(), QChar('.'));
  bool ok = false;
  const double parsed = plain.toDouble(&ok);
  if (!ok || !std::isfinite(parsed)) return false;
  if (value_type_ == SpinValueType::Integer && parsed != std::trunc(parsed)) return false;
  *value = parsed;
  return true;
}

// The limits are not applied here: with MaxValue 100, a text of "500" reads as 500.
double SpinEdit::GetValue() const {
  double value = 0;
  return Parse(lineEdit()->text(), &value) ? value : min_value_;
}

std::optional<double> SpinEdit::TypedValue() const {
  double value = 0;
  if (!Parse(lineEdit()->text(), &value)) return std::nullopt;
  return value;
}

double SpinEdit::Clamp(double value) const {
  if (min_value_ == max_value_) return value;
  return std::min(std::max(value, min_value_), max_value_);
}

void SpinEdit::SetValue(double value) {
  value = Clamp(value);
  if (value_type_ == SpinValueType::Integer) value = std::round(value);
  // Must be cleared before textFromValue is called, here or by Qt, or the old free text would come
  // back instead of the number. The blocker keeps a value set by code from emitting valueChanged.
  text_shown_ = false;
  const QSignalBlocker blocker(this);
  QDoubleSpinBox::setValue(value);
  // Setting the same text again would drop what the user has selected.
  const QString text = textFromValue(value);
  if (lineEdit()->text() != text) lineEdit()->setText(text);
}

void SpinEdit::ApplyRange() {
  if (min_value_ == max_value_) {
    setRange(-kUnlimited, kUnlimited);
  } else {
    setRange(min_value_, max_value_);
  }
}

void SpinEdit::SetMinValue(double value) {
  min_value_ = value;
  ApplyRange();
}

void SpinEdit::SetMaxValue(double value) {
  max_value_ = value;
  ApplyRange();
}

void SpinEdit::SetDecimal(int decimals) {
  decimal_ = decimals;
  if (!text_shown_) lineEdit()->setText(textFromValue(value()));
}

void SpinEdit::SetValueType(SpinValueType type) {
  value_type_ = type;
  if (!text_shown_) lineEdit()->setText(textFromValue(value()));
}

void SpinEdit::SetEditorEnabled(bool enabled) {
  editor_enabled_ = enabled;
  // Only the text is locked: a read-only spin box of Qt would lock its
  // buttons too.
  lineEdit()->setReadOnly(!enabled);
}

void SpinEdit::SetAlignment(TextAlign alignment) {
  alignment_ = alignment;
  setAlignment(ToQtAlignment(alignment) | Qt::AlignVCenter);
}

QString SpinEdit::GetText() const {
  return lineEdit()->text();
}

void SpinEdit::SetText(const QString& text) {
  shown_text_ = text;
  text_shown_ = true;
  lineEdit()->setText(text);
}

void SpinEdit::stepBy(int steps) {
  const bool up = steps > 0;
  // Each step parses the text anew and raises its own event. From "---" with MinValue 5 and
  // Increment 1, one step up gives 6.
  for (int i = 0; i < std::abs(steps); ++i) {
    SetValue(GetValue() + (up ? increment_ : -increment_));
    const NotifyEvent& handler = up ? on_top_click_ : on_bottom_click_;
    if (handler) handler(this);
  }
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
  // Both directions stay enabled at the limits, so a click on the up button at MaxValue leaves the
  // value alone but still raises OnTopClick.
  return isEnabled() ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

QString SpinEdit::textFromValue(double value) const {
  if (text_shown_) return shown_text_;
  const double scale = std::pow(10.0, ShownDecimals());
  // With one decimal, -0.04 scales to -0.4 and rounds to zero, so it is shown as "0.0".
  if (std::round(value * scale) == 0) value = 0;  // no "-0.0"
  QString text = QString::number(value, 'f', ShownDecimals());
  return text.replace(QChar('.'), DecimalSeparator());
}

double SpinEdit::valueFromText(const QString& text) const {
  double value = 0;
  return Parse(text, &value) ? Clamp(value) : min_value_;
}

QValidator::State SpinEdit::validate(QString& text, int&) const {
  double value = 0;
  if (text_shown_ && text == shown_text_) return QValidator::Acceptable;
  if (Parse(text, &value)) return QValidator::Acceptable;
  // An unfinished entry such as "-" or "8,5," must remain typable, so only foreign characters are
  // refused outright.
  for (QChar ch : text) {
    if (!ch.isDigit() && ch != '-' && ch != '+' && ch != DecimalSeparator() && !ch.isSpace()) {
      return QValidator::Invalid;
    }
  }
  return QValidator::Intermediate;
}

void SpinEdit::fixup(QString& text) const {
  text = textFromValue(value());
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    std::unique_ptr<QKeyEvent> replacement;
    FilterKeyPress(event, &replacement);
    event->accept();
    return;
  }
  ControlOf<QDoubleSpinBox>::keyPressEvent(event);
}

void SpinEdit::wheelEvent(QWheelEvent* event) {
  // An ignored event goes on to the parent widget, so a scrolling area around the field can still
  // use the wheel.
  event->ignore();
}

}  // namespace vcl
