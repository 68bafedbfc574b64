#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace vexo {

// An INI file read and written the way the VCL INI file does it: every read
// looks at the file as it is now, every write reaches the file at once, and
// a missing file, section or key, or a value that is not of the kind asked
// for, gives the caller's default. Nothing here throws: a write the system
// refuses (a read-only folder) returns false and changes nothing else.
//
// A file the INI reader cannot fully make sense of gives what it could read;
// the next write rewrites it with those values and the new one.
//
// Integers are written as decimal text and read as decimal, "0x" or "$"
// hexadecimal; booleans are written as 1 and 0 and read as integers, any
// value but 0 meaning true. Section and key names may not hold "/" or "\":
// reads of such names give the default, writes fail.
class IniFile {
 public:
  explicit IniFile(const QString& path);
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  QString GetFileName() const { return path_; }

  QString ReadString(const QString& section, const QString& key, const QString& default_value);
  int ReadInteger(const QString& section, const QString& key, int default_value);
  bool ReadBool(const QString& section, const QString& key, bool default_value);

  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);

  bool SectionExists(const QString& section);
  bool ValueExists(const QString& section, const QString& key);
  bool DeleteKey(const QString& section, const QString& key);
  bool EraseSection(const QString& section);

  // The integer a VCL reader sees in a text, if it sees one.
  static bool ParseInteger(const QString& text, int& value);

 private:
  static bool ValidName(const QString& name);
  void Refresh();
  bool Commit();
  void Reopen();
  void RewriteBrokenFile();

  QString path_;
  std::unique_ptr<QSettings> settings_;
};

}  // namespace vexo
