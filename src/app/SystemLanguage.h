#pragma once

#include <QLocale>
#include <QString>
#include <string>

namespace vexo {

// The language file for a locale's language, in the language folder; the
// English file of that folder (not checked) when the language has no file
// there.
std::string ChooseLanguageFileFor(const QLocale& locale, const QString& language_folder);

// The same for the system's language.
std::string ChooseSystemLanguageFile(const QString& language_folder);

}  // namespace vexo
