#include "app/IniFile.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <limits>

namespace vexo {

IniFile::IniFile(const QString& path) : path_(path) {
  Reopen();
}

void IniFile::Reopen() {
  // The old reader goes first, so the new one does not share its state
  // (an error once reported stays with a reader).
  settings_.reset();
  settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
}

bool IniFile::ValidName(const QString& name) {
  return !name.isEmpty() && !name.contains('/') && !name.contains('\\');
}

void IniFile::Refresh() {
  // Picks up what another program (or another copy) wrote meanwhile.
  settings_->sync();
}

void IniFile::RewriteBrokenFile() {
  // The INI reader never writes over a file it could not parse, so such a
  // file would keep every later write out: it is written anew from what
  // could be read, the pending change included.
  QList<QPair<QString, QVariant>> values;
  for (const QString& key : settings_->allKeys()) {
    if (!key.isEmpty()) values.append({key, settings_->value(key)});
  }
  settings_.reset();
  QFile::remove(path_);
  settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
  for (const auto& [key, value] : values) settings_->setValue(key, value);
  settings_->sync();
}

bool IniFile::Commit() {
  settings_->sync();
  if (settings_->status() == QSettings::FormatError) RewriteBrokenFile();
  return settings_->status() == QSettings::NoError;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& default_value) {
  if (!ValidName(section) || !ValidName(key)) return default_value;
  Refresh();
  const QVariant value = settings_->value(section + '/' + key);
  if (!value.isValid()) return default_value;
  // An unquoted comma makes the INI reader split the text; it was one text.
  if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(", ");
  if (!value.canConvert<QString>()) return default_value;
  return value.toString();
}

bool IniFile::ParseInteger(const QString& text, int& value) {
  QString digits = text.trimmed();
  bool negative = false;
  if (digits.startsWith('-') || digits.startsWith('+')) {
    negative = digits.startsWith('-');
    digits.remove(0, 1);
  }
  int base = 10;
  if (digits.startsWith("0x", Qt::CaseInsensitive)) {
    base = 16;
    digits.remove(0, 2);
  } else if (digits.startsWith('$')) {
    base = 16;
    digits.remove(0, 1);
  }
  if (digits.isEmpty()) return false;
  for (QChar c : digits) {
    if (!(c.isDigit() || (base == 16 && QString("abcdefABCDEF").contains(c))) || c.unicode() > 127) return false;
  }
  bool ok = false;
  const qlonglong magnitude = digits.toLongLong(&ok, base);
  if (!ok) return false;
  const qlonglong signed_value = negative ? -magnitude : magnitude;
  if (signed_value < std::numeric_limits<int>::min() || signed_value > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(signed_value);
  return true;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int default_value) {
  int value = 0;
  return ParseInteger(ReadString(section, key, QString()), value) ? value : default_value;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool default_value) {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!ValidName(section) || !ValidName(key)) return false;
  Refresh();
  const QString name = section + '/' + key;
  const QVariant before = settings_->value(name);
  settings_->setValue(name, value);
  if (Commit()) return true;
  // The value did not reach the file: take it back, so reads keep showing
  // the file, and start the next write without the old error.
  if (before.isValid()) {
    settings_->setValue(name, before);
  } else {
    settings_->remove(name);
  }
  Reopen();
  return false;
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) {
  if (!ValidName(section)) return false;
  Refresh();
  return settings_->childGroups().contains(section);
}

bool IniFile::ValueExists(const QString& section, const QString& key) {
  if (!ValidName(section) || !ValidName(key)) return false;
  Refresh();
  return settings_->contains(section + '/' + key);
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
  if (!ValidName(section) || !ValidName(key)) return false;
  Refresh();
  settings_->remove(section + '/' + key);
  if (Commit()) return true;
  Reopen();
  return false;
}

bool IniFile::EraseSection(const QString& section) {
  if (!ValidName(section)) return false;
  Refresh();
  settings_->remove(section);
  if (Commit()) return true;
  Reopen();
  return false;
}

}  // namespace vexo
