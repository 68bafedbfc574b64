#include "app/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "core/foundation/WholeFile.h"
#include "platform/volume/RawVolume.h"

namespace vexo {

namespace {

enum class LineKind { kOther, kSection, kKey };

// What one line of the file says: a section header with its name, a key
// with its name and stored value text, or nothing the reader uses.
struct ParsedLine {
  LineKind kind = LineKind::kOther;
  QString name;
  QString stored;
};

bool HasLineBreak(const QString& text) {
  return text.contains('\n') || text.contains('\r');
}

bool IsTrimmedName(const QString& name) {
  return !name.isEmpty() && name == name.trimmed() && !HasLineBreak(name);
}

bool ValidSection(const QString& name) {
  return IsTrimmedName(name) && !name.contains(']');
}

bool ValidKey(const QString& name) {
  return IsTrimmedName(name) && !name.contains('=') && !name.startsWith('[') && !name.startsWith(';');
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

ParsedLine ParseLine(QByteArray bytes, bool first) {
  if (bytes.endsWith('\r')) bytes.chop(1);
  if (first && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const QString line = QString::fromUtf8(bytes).trimmed();
  if (line.isEmpty() || line.startsWith(';')) return {};
  if (line.startsWith('[')) {
    // A header without its closing bracket is no header: the lines after it
    // stay with the section before.
    const qsizetype close = line.lastIndexOf(']');
    if (close < 0) return {};
    return {LineKind::kSection, line.mid(1, close - 1).trimmed(), {}};
  }
  const qsizetype equals = line.indexOf('=');
  if (equals < 0) return {};
  const QString name = line.left(equals).trimmed();
  if (name.isEmpty()) return {};
  return {LineKind::kKey, name, line.mid(equals + 1).trimmed()};
}

std::vector<ParsedLine> ParseLines(const QList<QByteArray>& lines) {
  std::vector<ParsedLine> parsed;
  parsed.reserve(static_cast<std::size_t>(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i) parsed.push_back(ParseLine(lines[i], i == 0));
  return parsed;
}

// The index of the first header of the section, or -1.
qsizetype FindSection(const std::vector<ParsedLine>& parsed, const QString& section) {
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (parsed[i].kind == LineKind::kSection && SameName(parsed[i].name, section)) return static_cast<qsizetype>(i);
  }
  return -1;
}

// The index just past the section whose header is at `header`.
qsizetype SectionEnd(const std::vector<ParsedLine>& parsed, qsizetype header) {
  const auto size = static_cast<qsizetype>(parsed.size());
  for (qsizetype i = header + 1; i < size; ++i) {
    if (parsed[static_cast<std::size_t>(i)].kind == LineKind::kSection) return i;
  }
  return size;
}

// The index of the first line of the key between `header` and `end`, or -1.
qsizetype FindKey(const std::vector<ParsedLine>& parsed, qsizetype header, qsizetype end, const QString& key) {
  for (qsizetype i = header + 1; i < end; ++i) {
    const ParsedLine& line = parsed[static_cast<std::size_t>(i)];
    if (line.kind == LineKind::kKey && SameName(line.name, key)) return i;
  }
  return -1;
}

// The line of the key in the first section of the name, or -1.
qsizetype FindValue(const std::vector<ParsedLine>& parsed, const QString& section, const QString& key) {
  const qsizetype header = FindSection(parsed, section);
  return header < 0 ? -1 : FindKey(parsed, header, SectionEnd(parsed, header), key);
}

// A stored text as plain INI reads it: without matching outer quotes.
QString PlainValue(const QString& stored) {
  if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') && stored.back() == stored.front()) {
    return stored.mid(1, stored.size() - 2);
  }
  return stored;
}

// What the previous build's INI writer stored for a text without control
// characters: a leading "@" doubled, backslashes and double quotes escaped
// with a backslash, the whole in double quotes when it holds a comma,
// semicolon or equals sign or begins or ends with a blank.
QString OldWriterForm(const QString& text) {
  const QString doubled = text.startsWith('@') ? '@' + text : text;
  QString escaped;
  for (QChar c : doubled) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  const bool quoted = doubled.contains(',') || doubled.contains(';') || doubled.contains('=') ||
                      doubled.startsWith(' ') || doubled.endsWith(' ');
  return quoted ? '"' + escaped + '"' : escaped;
}

// The text the previous build's writer stored as `stored`, when it could
// have; none when `stored` is not exactly that writer's output.
std::optional<QString> OldWriterText(const QString& stored) {
  const bool quoted = stored.size() >= 2 && stored.front() == '"' && stored.back() == '"';
  const QString body = quoted ? stored.mid(1, stored.size() - 2) : stored;
  QString text;
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body[i];
    if (c.unicode() < 0x20 || c == '"') return std::nullopt;
    if (c == '\\') {
      if (i + 1 >= body.size() || (body[i + 1] != '\\' && body[i + 1] != '"')) return std::nullopt;
      text += body[++i];
    } else {
      text += c;
    }
  }
  if (text.startsWith('@')) {
    if (!text.startsWith(QStringLiteral("@@"))) return std::nullopt;
    text.remove(0, 1);
  }
  if (OldWriterForm(text) != stored) return std::nullopt;
  return text;
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

QString IniFile::DecodeValue(const QString& stored) {
  // Only an escape or a doubled "@" tells the old writer's text from plain
  // text; without them both read alike, quotes aside, and plain INI rules.
  if (stored.contains('\\') || stored.startsWith(QStringLiteral("@@")) || stored.startsWith(QStringLiteral("\"@@"))) {
    if (const std::optional<QString> old = OldWriterText(stored)) return *old;
  }
  return PlainValue(stored);
}

std::optional<QString> IniFile::EncodeValue(const QString& value) {
  if (HasLineBreak(value)) return std::nullopt;
  const bool edge_blanks = value != value.trimmed();
  const bool in_quotes =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  // Quotes keep what the reader would strip, and turn a text that looks
  // like the old writer's into plain text again.
  QString stored = value;
  if (edge_blanks || in_quotes || DecodeValue(stored) != value) stored = '"' + value + '"';
  if (DecodeValue(stored) != value) return std::nullopt;
  return stored;
}

IniFile::Text IniFile::Load() const {
  Text text;
  std::vector<std::uint8_t> bytes;
  switch (ReadWholeFileUpTo(QFile::encodeName(path_).toStdString(), kLongestIniFileBytes, bytes)) {
    case BoundedRead::kMissing:
      return text;
    case BoundedRead::kUnreadable:
      text.readable = false;
      return text;
    case BoundedRead::kRead:
      break;
  }
  if (bytes.empty()) return text;
  QByteArray content(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  if (content.endsWith('\n')) content.chop(1);
  text.lines = content.split('\n');
  if (text.lines.front().endsWith('\r')) text.line_end = "\r\n";
  return text;
}

bool IniFile::Store(const Text& text) const {
  // A file that is there but could not be read is never written over, nor
  // one its owner marked read-only: a replacement would take its place
  // whatever its mode.
  const std::string name = QFile::encodeName(path_).toStdString();
  if (!text.readable || platform::IsReadOnlyFile(name)) return false;
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
  QByteArray content;
  for (const QByteArray& line : text.lines) content += line + '\n';
  // The file is replaced only by the whole new text, which is on the drive
  // under the file's name once Commit returns; every failure leaves the old
  // file and nothing beside it.
  platform::FileReplacement file(name);
  return file.Write(reinterpret_cast<const std::uint8_t*>(content.constData()),
                    static_cast<std::size_t>(content.size())) &&
         file.Commit();
}

IniFile::Stamp IniFile::StampNow() const {
  struct stat info {};
  if (::stat(QFile::encodeName(path_).constData(), &info) != 0) return Stamp{.error = errno};
  return Stamp{.device = static_cast<std::int64_t>(info.st_dev),
               .inode = static_cast<std::int64_t>(info.st_ino),
               .size = static_cast<std::int64_t>(info.st_size),
               .modified_s = static_cast<std::int64_t>(info.st_mtim.tv_sec),
               .modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_nsec),
               .changed_s = static_cast<std::int64_t>(info.st_ctim.tv_sec),
               .changed_ns = static_cast<std::int64_t>(info.st_ctim.tv_nsec)};
}

const IniFile::Text& IniFile::Kept() {
  // Only the file's status is looked at: the file itself is opened again
  // only when something else changed it since (a hand edit). A pipe's status
  // stays as it is while a writer waits at it, so it is opened once.
  const Stamp now = StampNow();
  if (!kept_ || now != kept_stamp_) {
    kept_ = Load();
    kept_stamp_ = now;
  }
  return *kept_;
}

IniFile::Text IniFile::Current() {
  return update_text_ ? *update_text_ : Kept();
}

bool IniFile::Put(Text text) {
  if (!text.readable) return false;
  if (!update_text_) return StoreAndKeep(std::move(text));
  *update_text_ = std::move(text);
  update_changed_ = true;
  return true;
}

bool IniFile::StoreAndKeep(Text text) {
  // What the drive refused is not the file's: later reads keep seeing the
  // text the file still holds.
  if (!Store(text)) return false;
  kept_ = std::move(text);
  kept_stamp_ = StampNow();
  return true;
}

IniFile::Update::Update(IniFile& ini) : ini_(&ini) {
  if (ini.update_depth_++ == 0) {
    ini.update_text_ = ini.Kept();
    ini.update_changed_ = false;
  }
}

IniFile::Update::~Update() {
  // Writes made before a failure that ends the update early still reach
  // the file, as each would have on its own; the outcome has no taker.
  try {
    End();
  } catch (...) {
  }
}

bool IniFile::Update::End() {
  IniFile* ini = std::exchange(ini_, nullptr);
  if (!ini) return false;
  if (--ini->update_depth_ > 0) return true;
  std::optional<Text> text = std::exchange(ini->update_text_, std::nullopt);
  return !ini->update_changed_ || ini->StoreAndKeep(std::move(*text));
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& default_value) {
  if (!ValidSection(section) || !ValidKey(key)) return default_value;
  const Text text = Current();
  const std::vector<ParsedLine> parsed = ParseLines(text.lines);
  const qsizetype line = FindValue(parsed, section, key);
  return line < 0 ? default_value : DecodeValue(parsed[static_cast<std::size_t>(line)].stored);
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
  if (!ValidSection(section) || !ValidKey(key)) return false;
  const std::optional<QString> stored = EncodeValue(value);
  if (!stored) return false;
  Text text = Current();
  const std::vector<ParsedLine> parsed = ParseLines(text.lines);
  const QByteArray cr = text.line_end.startsWith('\r') ? "\r" : "";
  const qsizetype header = FindSection(parsed, section);
  if (header < 0) {
    // A new section goes at the end, after a blank line.
    if (!text.lines.isEmpty() && !text.lines.back().trimmed().isEmpty()) text.lines.append(cr);
    text.lines.append('[' + section.toUtf8() + ']' + cr);
    text.lines.append(key.toUtf8() + '=' + stored->toUtf8() + cr);
    return Put(std::move(text));
  }
  const qsizetype end = SectionEnd(parsed, header);
  const qsizetype found = FindKey(parsed, header, end, key);
  if (found >= 0) {
    // The key keeps its place and the spelling of its name in the file.
    QByteArray& line = text.lines[found];
    const QByteArray own_cr = line.endsWith('\r') ? "\r" : "";
    line = parsed[static_cast<std::size_t>(found)].name.toUtf8() + '=' + stored->toUtf8() + own_cr;
    return Put(std::move(text));
  }
  // A new key follows the section's last key (its header when it has none).
  qsizetype after = header;
  for (qsizetype i = header + 1; i < end; ++i) {
    if (parsed[static_cast<std::size_t>(i)].kind == LineKind::kKey) after = i;
  }
  text.lines.insert(after + 1, key.toUtf8() + '=' + stored->toUtf8() + cr);
  return Put(std::move(text));
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) {
  if (!ValidSection(section)) return false;
  const std::vector<ParsedLine> parsed = ParseLines(Current().lines);
  const qsizetype header = FindSection(parsed, section);
  if (header < 0) return false;
  const qsizetype end = SectionEnd(parsed, header);
  for (qsizetype i = header + 1; i < end; ++i) {
    if (parsed[static_cast<std::size_t>(i)].kind == LineKind::kKey) return true;
  }
  return false;
}

bool IniFile::ValueExists(const QString& section, const QString& key) {
  if (!ValidSection(section) || !ValidKey(key)) return false;
  return FindValue(ParseLines(Current().lines), section, key) >= 0;
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
  if (!ValidSection(section) || !ValidKey(key)) return false;
  Text text = Current();
  const std::vector<ParsedLine> parsed = ParseLines(text.lines);
  const qsizetype header = FindSection(parsed, section);
  if (header < 0) return text.readable;
  // Every line of the key in the section goes, so no later one shows up.
  bool removed = false;
  for (qsizetype i = SectionEnd(parsed, header) - 1; i > header; --i) {
    const ParsedLine& line = parsed[static_cast<std::size_t>(i)];
    if (line.kind == LineKind::kKey && SameName(line.name, key)) {
      text.lines.removeAt(i);
      removed = true;
    }
  }
  return removed ? Put(std::move(text)) : text.readable;
}

bool IniFile::EraseSection(const QString& section) {
  if (!ValidSection(section)) return false;
  Text text = Current();
  const std::vector<ParsedLine> parsed = ParseLines(text.lines);
  // Every section of the name goes, with everything up to the next header.
  QList<QByteArray> kept;
  bool removing = false;
  bool removed = false;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    if (parsed[i].kind == LineKind::kSection) removing = SameName(parsed[i].name, section);
    if (removing) {
      removed = true;
    } else {
      kept.append(text.lines[static_cast<qsizetype>(i)]);
    }
  }
  if (!removed) return text.readable;
  text.lines = kept;
  return Put(std::move(text));
}

}  // namespace vexo
