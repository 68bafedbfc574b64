#include "ui/vcl/FormatSettings.h"

#include <QLocale>
#include <optional>

#include "core/foundation/FormatFloat.h"

namespace vcl {

namespace {
std::optional<QChar> g_decimal_separator;
}  // namespace

QChar DecimalSeparator() {
  if (!g_decimal_separator) {
    const QString point = QLocale::system().decimalPoint();
    g_decimal_separator = point.isEmpty() ? QChar('.') : point.at(0);
  }
  return *g_decimal_separator;
}

QString FormatWithSeparator(double value, const char* format) {
  return QString::fromStdString(vexo::FormatFloat(value, format, DecimalSeparator().toLatin1()));
}

void SetDecimalSeparator(QChar separator) {
  g_decimal_separator = separator;
}

void UseDecimalComma() {
  QLocale locale(QLocale::Polish, QLocale::Poland);
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  QLocale::setDefault(locale);
  SetDecimalSeparator(locale.decimalPoint().at(0));
}

}  // namespace vcl
