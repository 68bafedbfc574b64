#pragma once

#include <QLocale>
#include <QString>
#include <string>

#include "core/foundation/DateTime.h"

namespace vexo {

// The system's short date and long time formats, as the user set them for
// the locale. A long time format may name the time zone; the times the
// program shows (controller clocks, build times) have none, so that part is
// left out.
class SystemDateTimeFormat final : public IDateTimeFormat {
 public:
  explicit SystemDateTimeFormat(const QLocale& locale = QLocale::system());

  std::string ShortDate(int year, int month, int day) const override;
  std::string LongTime(int hour, int minute, int second) const override;

  const QString& GetTimeFormat() const { return time_format_; }

 private:
  QLocale locale_;
  QString date_format_;
  QString time_format_;
};

// The long time format without its time-zone fields ("t" in any length) and
// the spaces they leave at either end.
QString WithoutTimeZone(const QString& format);

}  // namespace vexo
