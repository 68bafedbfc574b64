#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <string>

namespace vcl {

// The decimal separator numbers are shown and read with (the system's
// until the program sets its own).
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// `value` in the number pattern `format` of vexo::FormatFloat ("0.0") with
// the decimal separator.
QString FormatWithSeparator(double value, const char* format);

// The program's own numbers with a decimal comma, set once at start-up: the
// number locale formats and reads them (without group separators) and the
// controls' separator follows it. Neither the default QLocale, whose
// language Qt's own texts take, nor the C library's locale changes.
void UseDecimalComma();

// The locale the program's numbers are formatted and read with where Qt
// formats them (chart axes, edits): the one UseDecimalComma set, else the
// default QLocale.
QLocale NumberLocale();

// Qt's own texts (the buttons of message boxes, the labels of file dialogs,
// dates) in the language of the program's language file: the default
// QLocale becomes that language's, English for a file of a language the
// program does not know, and Qt's translation of that language, where the
// system has one, replaces the one loaded before.
void UseLanguageOfFile(const std::string& language_file);

}  // namespace vcl
