/*
 * Picks a language file by turning the locale's name, such as "de_DE", into a file name and
 * looking for it in the language folder, with the English file as the fallback.
 */
#include "app/SystemLanguage.h"

#include <QDir>
#include <QFileInfo>

#include "core/lang/LanguageFiles.h"

namespace vexo {

namespace {

QString InFolder(const QString& folder, std::string_view file_name) {
  // The length is passed along because a string_view need not end in a null character.
  return QDir(folder).filePath(QString::fromUtf8(file_name.data(), static_cast<qsizetype>(file_name.size())));
}

}  // namespace

std::string ChooseLanguageFileFor(const QLocale& locale, const QString& language_folder) {
  const QString path = InFolder(language_folder, LanguageFileForSystemLanguage(locale.name().toStdString()));
  if (QFileInfo(path).isFile()) return path.toStdString();
  return InFolder(language_folder, kEnglishLanguageFile).toStdString();
}

std::string ChooseSystemLanguageFile(const QString& language_folder) {
  return ChooseLanguageFileFor(QLocale::system(), language_folder);
}

}  // namespace vexo
