#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Password-protected ZIP archives on libzip: the directory, entries read whole
// into memory and entries written from memory. Entry names are the archive's
// raw 8-bit names, exactly as stored. Nothing here throws: every operation
// reports failure through its result and leaves a code and a text behind.

typedef struct zip zip_t;

namespace platform {

using ZipBytes = std::vector<std::uint8_t>;

enum class ZipError {
  kNone,
  kNoArchiveSet,      // no archive name given yet
  kArchiveNotFound,   // the archive file does not exist
  kNotAnArchive,      // not a ZIP archive, or its directory is damaged or cut off
  kEntryNotFound,     // no entry of that name
  kPasswordRequired,  // the entry is encrypted and no password was given, or
                      // encryption was asked for without a password
  kWrongPassword,     // the password does not decrypt the entry
  kEntryDamaged,      // the entry's data fail to decompress or to match their checksum,
                      // or are larger than any entry may be
  kReadOnly,          // the archive file is read-only
  kIo,                // the file system refused (open, write, rename) or memory ran out
};

// One archive opened for reading, from a file or from bytes in memory; the
// libzip handle lives as long as the object.
class ZipReader {
 public:
  // Opens the archive and reads its directory; nullopt when it cannot, with
  // the reason in *error / *text when given.
  static std::optional<ZipReader> OpenFile(const std::string& path, ZipError* error = nullptr,
                                           std::string* text = nullptr);
  // The bytes are copied, so the caller's buffer may go away.
  static std::optional<ZipReader> OpenMemory(std::span<const std::uint8_t> bytes, ZipError* error = nullptr,
                                             std::string* text = nullptr);

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  // The entry names in the order of the archive's directory. A name that
  // cannot be read stays an empty string in its place.
  std::vector<std::string> EntryNames() const;

  // The directory index of the entry: the exact name first, then the same
  // name in other letter case (archives made on Windows compare names so).
  std::optional<std::uint64_t> FindEntry(const std::string& name) const;

  // The whole content of one entry, decompressed and decrypted in memory.
  // An empty password means none; it is not used for unencrypted entries.
  // An entry that declares or decompresses to more than 16 MiB is refused
  // as damaged before it is held (no package entry comes near that).
  std::optional<ZipBytes> ReadEntry(const std::string& name, const std::string& password);
  std::optional<ZipBytes> ReadEntryAt(std::uint64_t index, const std::string& password);

  ZipError LastError() const { return error_; }
  const std::string& LastErrorText() const { return error_text_; }

 private:
  struct Closer {
    void operator()(zip_t* archive) const;
  };
  ZipReader(zip_t* archive, std::shared_ptr<const ZipBytes> memory);
  bool Fail(ZipError error, std::string text);

  std::unique_ptr<zip_t, Closer> archive_;
  std::shared_ptr<const ZipBytes> memory_;  // backs an archive opened from memory
  ZipError error_ = ZipError::kNone;
  std::string error_text_;
};

// The archive a stream stores its entries in: an archive name and password
// set together, entries read into memory and entries added or replaced from
// memory. The reads come from one open of the archive file, made by Open
// and kept until Close, a write or the next Open, so that reading every
// entry of an archive reads its directory once, not once an entry. A read
// with no open kept (after a write, a Close, or an Open that failed) opens
// the archive afresh and keeps that open: it sees the file as it is on disk
// then, with what a write put there. A write builds the new archive in a
// temporary file beside the old one and renames it over the old one only
// when it is complete, so a failed write leaves the old archive as it was.
class ZipArchive {
 public:
  // Sets the archive and password for the operations that follow, opens the
  // archive and reads its directory. A non-empty password also makes every
  // entry written from now on encrypted (traditional PKWARE); an empty
  // password does not turn that off again. Returns false when the archive
  // cannot be read (missing, damaged); the name is kept all the same, so a
  // first write can create a missing archive.
  bool Open(const std::string& path, const std::string& password);
  // Lets the open archive file go (a drive holding it can be unmounted);
  // the name and password stay for the operations that follow.
  void Close();

  const std::string& Path() const { return path_; }
  bool EncryptsWrittenEntries() const { return encrypt_; }

  // The entry names in directory order; empty when the archive cannot be read.
  std::vector<std::string> EntryNames();

  // The whole content of the named entry, decrypted with the password,
  // within the bound of ZipReader::ReadEntry.
  std::optional<ZipBytes> ReadEntry(const std::string& name);

  // Adds the entry, or replaces the content of the entry of that name in its
  // place in the directory; the other entries are kept as they are. The
  // archive is created when it does not exist. Refused for a read-only
  // archive, and when encryption is on but the password is empty (the entry
  // is never written in the clear instead).
  bool WriteEntry(const std::string& name, std::span<const std::uint8_t> data);

  ZipError LastError() const { return error_; }
  const std::string& LastErrorText() const { return error_text_; }

 private:
  bool Fail(ZipError error, std::string text);
  void Succeed();
  // The open the reads come from, opened now when none is kept; null, the
  // failure recorded, when the archive cannot be read.
  ZipReader* Reader();

  std::string path_;
  std::string password_;
  bool encrypt_ = false;
  std::optional<ZipReader> reader_;
  ZipError error_ = ZipError::kNone;
  std::string error_text_;
};

}  // namespace platform
