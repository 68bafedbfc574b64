#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vexo {

// An INI file read and written the way the VCL INI file does it through the
// Windows profile-string calls: plain "key=value" lines under "[Section]"
// headers, the text kept as it stands (backslashes and commas included). The
// file is read at the first read or write and its text kept: every later read
// looks at that text with the writes made here since, so the file is opened
// once however many keys are read. Only when something else changed the file
// meanwhile (a hand edit: its status tells) is it read again, so such an edit
// is seen and kept by later writes. Every write rewrites the whole file at
// once, through the program's one writer of whole files
// (platform::FileReplacement: a temporary file in the same folder that takes
// the file's place only when whole, the file's permission bits kept, what a
// writer killed midway left removed by the next write); a write that returns
// true is on the drive under the file's name. The writes made while an Update
// lives reach the file together, in one replacement, when it ends. A missing
// file, section or key, or a value that is not of the kind asked for, gives
// the caller's default. Nothing here throws: a write the system refuses (a
// read-only folder, a full drive) returns false and leaves the file as it
// was.
//
// A file that is there but cannot be read is never written over: one that
// cannot be opened, one that is no regular file once links are followed (a
// device, a pipe, a folder), one larger than kLongestIniFileBytes. It is not
// read at all; every read gives the default, every write fails. A file its
// owner marked read-only (platform::IsReadOnlyFile, which root too heeds)
// is read as any other, and every write of it fails, leaving it as it is.
//
// As the profile calls do: section and key names match whatever their case;
// blanks around names and values do not count; a value in matching quotes
// ("..." or '...') is read without them; the first of two sections or keys
// of one name is the one read and written. Lines that are neither (comments,
// blank lines, anything unreadable) and sections and keys nobody asks for
// stay in the file as they are.
//
// A file the previous build wrote escaped backslashes and quotes with a
// backslash, quoted texts holding a comma, semicolon, equals sign or an edge
// blank, and doubled a leading "@". A stored value that is exactly what that
// writer made of some text, and that plain reading would take differently,
// is read as that text, so such files keep their values. A value written
// here always reads back as it was written; one with a line break, or one
// that no line could hold as it stands (an edge blank together with that
// old writer's escapes), is refused.
//
// Integers are written as decimal text and read as decimal, "0x" or "$"
// hexadecimal; booleans are written as 1 and 0 and read as integers, any
// value but 0 meaning true. A name must be non-empty, without edge blanks or
// line breaks; a section name may not hold "]", a key name may not hold "="
// nor begin with "[" or ";". Reads of other names give the default, writes
// of them fail.
class IniFile {
 public:
  // Far more than any settings file holds (a few KiB): a larger file is
  // none, and keeping it would only cost memory.
  static constexpr std::size_t kLongestIniFileBytes = 1024 * 1024;

  // Gathers the writes made through the file while it lives, so that they
  // reach the file together, in one replacement, when it ends: the first
  // Update begins with the file's text as kept, every read and write
  // meanwhile works on its own copy of it, and the last Update to end writes
  // it, if anything was written. Updates nest; one that ends inside another
  // hands its writes on to it. A write meanwhile returns true once it is
  // taken into the text (false as ever for a name or value no line can hold,
  // or a file that could not be read); End says whether they reached the
  // drive.
  class Update {
   public:
    explicit Update(IniFile& ini);
    // Ends the update, when End was not called.
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

    // Ends the update. The outermost one writes the file: true when nothing
    // was written meanwhile, or all of it is on the drive under the file's
    // name; false when the file could not be read or written, and it is
    // then as it was. An inner one gives true. Later calls give false.
    bool End();

   private:
    IniFile* ini_;
  };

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

  // A section exists when it holds at least one key.
  bool SectionExists(const QString& section);
  bool ValueExists(const QString& section, const QString& key);
  bool DeleteKey(const QString& section, const QString& key);
  bool EraseSection(const QString& section);

  // The integer a VCL reader sees in a text, if it sees one.
  static bool ParseInteger(const QString& text, int& value);

  // The value a stored text (what follows "=", as the file holds it) reads
  // as, and the text a value is stored as (none when no line can hold it).
  static QString DecodeValue(const QString& stored);
  static std::optional<QString> EncodeValue(const QString& value);

 private:
  // The file's lines as they stand, without their line feeds.
  struct Text {
    bool readable = true;  // false: the file exists but could not be read
    QList<QByteArray> lines;
    QByteArray line_end = "\n";  // the file's own, for lines added
  };
  Text Load() const;
  bool Store(const Text& text) const;
  // What the file's status says of its content: another content has
  // another stamp (a replacement is a new file; an edit in place changes
  // the size or the times).
  struct Stamp {
    int error = 0;  // the failed status call's, when it failed
    std::int64_t device = 0;
    std::int64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_s = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_s = 0;
    std::int64_t changed_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp StampNow() const;
  // The file's text: read at the first call, then what was read with every
  // write that reached the file since; read again only when the file's
  // stamp shows that something else changed it.
  const Text& Kept();
  // The text the operations work on: the update's while one lives, the
  // kept one otherwise.
  Text Current();
  // Takes a changed text: into the update while one lives, into the file
  // otherwise.
  bool Put(Text text);
  // Writes the text to the file and, once it is there, keeps it.
  bool StoreAndKeep(Text text);

  QString path_;
  std::optional<Text> kept_;
  Stamp kept_stamp_;
  int update_depth_ = 0;
  std::optional<Text> update_text_;
  bool update_changed_ = false;
};

}  // namespace vexo
