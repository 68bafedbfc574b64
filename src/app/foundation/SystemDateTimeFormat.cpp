/*
 * Formats dates and times with patterns read from the locale once, at construction; the time
 * pattern first passes through WithoutTimeZone, so no call has to deal with a zone.
 */
#include "app/foundation/SystemDateTimeFormat.h"

#include <QDate>
#include <QTime>

namespace vexo {

SystemDateTimeFormat::SystemDateTimeFormat(const QLocale& locale)
    : locale_(locale),
      date_format_(locale.dateFormat(QLocale::ShortFormat)),
      time_format_(WithoutTimeZone(locale.timeFormat(QLocale::LongFormat))) {}

std::string SystemDateTimeFormat::ShortDate(int year, int month, int day) const {
  return locale_.toString(QDate(year, month, day), date_format_).toStdString();
}

std::string SystemDateTimeFormat::LongTime(int hour, int minute, int second) const {
  return locale_.toString(QTime(hour, minute, second), time_format_).toStdString();
}

QString WithoutTimeZone(const QString& format) {
  QString out;
  bool quoted = false;
  for (const QChar c : format) {
    // Text in single quotes is literal ('' is a quote inside or outside).
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  return out.trimmed();
}

}  // namespace vexo
