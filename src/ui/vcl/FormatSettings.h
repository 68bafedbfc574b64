#pragma once

#include <QChar>
#include <QString>

namespace vcl {

// The decimal separator numbers are shown and read with (the system's
// until the program sets its own).
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// `value` in the number pattern `format` of vexo::FormatFloat ("0.0") with
// the decimal separator.
QString FormatWithSeparator(double value, const char* format);

// The program's own numbers with a decimal comma, set once at start-up: the
// default QLocale formats and reads them (without group separators) and the
// controls' separator follows it. The C library's locale is left alone.
void UseDecimalComma();

}  // namespace vcl
