#include "ui/vcl/FormatSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <optional>
#include <string_view>

#include "core/foundation/FormatFloat.h"
#include "core/lang/LanguageFiles.h"

namespace vcl {

namespace {
std::optional<QChar> g_decimal_separator;
std::optional<QLocale> g_number_locale;

// Qt's own texts in `locale`'s language: the translation of Qt's base
// module the system ships for it (Debian's qt6-translations-l10n) replaces
// the one installed before. Without one (English, or a language Qt is not
// translated into) Qt's texts stay English. The translator belongs to the
// application object and goes with it.
void UseQtTranslation(const QLocale& locale) {
  static QPointer<QTranslator> installed;
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  auto* translator = new QTranslator(application);
  if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator)) {
    installed = translator;
  } else {
    delete translator;
  }
}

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
  // Only its numbers are taken: a locale whose decimal separator is a comma.
  QLocale locale(QLocale::Polish, QLocale::Poland);
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  g_number_locale = locale;
  SetDecimalSeparator(locale.decimalPoint().at(0));
}

QLocale NumberLocale() {
  return g_number_locale.value_or(QLocale());
}

void UseLanguageOfFile(const std::string& language_file) {
  QLocale::Language language = QLocale::English;
  for (const vexo::SystemLanguageFile& entry : vexo::kSystemLanguageFiles) {
    if (language_file.find(entry.file_name) == std::string::npos) continue;
    language = QLocale::codeToLanguage(
        QString::fromLatin1(entry.language_code.data(), static_cast<qsizetype>(entry.language_code.size())));
    break;
  }
  QLocale::setDefault(QLocale(language));
  UseQtTranslation(QLocale(language));
}

}  // namespace vcl
