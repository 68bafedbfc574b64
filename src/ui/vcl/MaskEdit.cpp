/*
 * Translates masks of the form "mask;save;blank" into Qt input masks and reads the entry back.
 * Parse yields the Qt mask together with one flag per shown place, telling literals from input.
 * SetEditMask keeps those flags, and GetText walks them alongside the displayed text, so the two
 * must stay aligned place by place.
 */
#include "ui/vcl/MaskEdit.h"

namespace vcl {

namespace {

struct ParsedMask {
  QString qt_mask;  // without the blank field
  std::vector<bool> literal;
  bool save_literals = true;
  QChar blank = '_';
};

// Characters with a meaning in Qt's masks; a literal of that kind is escaped.
bool SpecialInQt(QChar ch) {
  return QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}").contains(ch);
}

// Splits the fields first, then translates the first one. "!9,99;1;0" gives the Qt mask "0,00",
// the flags input, literal, input, input, saved literals and the blank '0'. The digits 0 and 9
// swap roles, since Qt requires a digit at 9 and leaves it optional at 0.
ParsedMask Parse(const QString& mask) {
  // The fields are separated by unescaped ';'.
  QStringList fields;
  QString field;
  for (int i = 0; i < mask.size(); ++i) {
    // An escaped pair is copied with its backslash, so "\;" does not end the field and the second
    // pass can still see the escape.
    if (mask[i] == '\\' && i + 1 < mask.size()) {
      field += mask[i];
      field += mask[++i];
    } else if (mask[i] == ';') {
      fields << field;
      field.clear();
    } else {
      field += mask[i];
    }
  }
  fields << field;

  ParsedMask parsed;
  if (fields.size() > 1) parsed.save_literals = fields[1] != "0";
  if (fields.size() > 2 && !fields[2].isEmpty()) parsed.blank = fields[2][0];
  const QString& body = fields[0];
  auto input = [&](QChar qt_char) {
    parsed.qt_mask += qt_char;
    parsed.literal.push_back(false);
  };
  // The escape lengthens the Qt mask but not the flags, because it takes no place on screen.
  auto literal = [&](QChar ch) {
    if (SpecialInQt(ch)) parsed.qt_mask += '\\';
    parsed.qt_mask += ch;
    parsed.literal.push_back(true);
  };
  for (int i = 0; i < body.size(); ++i) {
    const QChar ch = body[i];
    switch (ch.unicode()) {
      case '!':  // trimming of blanks: no place of its own
        break;
      case '<':
        // "<>" ends case conversion, which Qt writes as '!'.
        if (i + 1 < body.size() && body[i + 1] == '>') {
          parsed.qt_mask += '!';
          ++i;
        } else {
          parsed.qt_mask += '<';
        }
        break;
      case '>':
        parsed.qt_mask += '>';
        break;
      case '\\':
        if (i + 1 < body.size()) literal(body[++i]);
        break;
      case 'L':
        input('A');
        break;
      case 'l':
        input('a');
        break;
      case 'A':
        input('N');
        break;
      case 'a':
        input('n');
        break;
      case 'C':
        input('X');
        break;
      case 'c':
        input('x');
        break;
      case '0':
        input('9');
        break;
      case '9':
        input('0');
        break;
      case '#':
        input('#');
        break;
      case '_':
        literal(' ');
        break;
      default:
        literal(ch);
        break;
    }
  }
  return parsed;
}

}  // namespace

QString MaskEdit::ToQtInputMask(const QString& mask) {
  const ParsedMask parsed = Parse(mask);
  // An empty result removes the mask from the field, so the blank is not appended to nothing.
  return parsed.qt_mask.isEmpty() ? QString() : parsed.qt_mask + ';' + parsed.blank;
}

void MaskEdit::SetEditMask(const QString& mask) {
  edit_mask_ = mask;
  const ParsedMask parsed = Parse(mask);
  literal_ = parsed.literal;
  save_literals_ = parsed.save_literals;
  blank_ = parsed.blank;
  setInputMask(ToQtInputMask(mask));
}

// With the mask "99/99;0;_" and "12/3_" on display, the result is "123 "; with saved literals it
// is "12/3 ".
QString MaskEdit::GetText() const {
  const QString shown = displayText();
  if (literal_.empty()) return text();
  QString result;
  for (int i = 0; i < shown.size(); ++i) {
    const bool is_literal = static_cast<size_t>(i) < literal_.size() && literal_[static_cast<size_t>(i)];
    if (is_literal) {
      if (save_literals_) result += shown[i];
    } else {
      result += shown[i] == blank_ ? QChar(' ') : shown[i];
    }
  }
  return result;
}

}  // namespace vcl
