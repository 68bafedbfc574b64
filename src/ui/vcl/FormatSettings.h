#pragma once

#include <QChar>

namespace vcl {

// The decimal separator numbers are shown and read with (the system's
// until the program sets its own).
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

}  // namespace vcl
