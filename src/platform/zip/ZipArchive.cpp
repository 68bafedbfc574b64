#include "platform/zip/ZipArchive.h"

#include <zip.h>

#include <array>
#include <new>
#include <utility>

#include "platform/volume/RawVolume.h"

namespace platform {

namespace {

// Entry names travel as the raw bytes stored in the archive, never converted
// from or to UTF-8: the system's texts are 8-bit text.
constexpr zip_flags_t kRawNames = ZIP_FL_ENC_RAW;
constexpr zip_flags_t kStoreNameAsGiven = ZIP_FL_ENC_CP437;
constexpr std::size_t kReadChunkBytes = 64 * 1024;
// No entry of a package comes near this (a firmware image holds at most a
// million bytes); a larger one, declared or decompressed, is damage or an
// attack (a megabyte compressed can declare a gigabyte of zeros), and is
// never held.
constexpr zip_uint64_t kMaxEntryBytes = 16 * 1024 * 1024;

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FilePtr = std::unique_ptr<zip_file_t, FileCloser>;

struct SourceFreer {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFreer>;

// A libzip error record that is released on every path.
class ErrorRecord {
 public:
  ErrorRecord() { zip_error_init(&error_); }
  explicit ErrorRecord(int code) { zip_error_init_with_code(&error_, code); }
  ~ErrorRecord() { zip_error_fini(&error_); }
  ErrorRecord(const ErrorRecord&) = delete;
  ErrorRecord& operator=(const ErrorRecord&) = delete;
  zip_error_t* get() { return &error_; }
  int code() const { return error_.zip_err; }
  std::string text() { return zip_error_strerror(&error_); }

 private:
  zip_error_t error_;
};

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string LibzipText(zip_error_t* error) {
  return zip_error_strerror(error);
}

ZipError OpenErrorKind(int code) {
  switch (code) {
    case ZIP_ER_NOENT:
      return ZipError::kArchiveNotFound;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_EOF:
      return ZipError::kNotAnArchive;
    default:
      return ZipError::kIo;
  }
}

bool IsDataError(int code) {
  return code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA || code == ZIP_ER_INCONS ||
         code == ZIP_ER_EOF;
}

std::string OpenErrorText(const std::string& path, ZipError kind, const std::string& detail) {
  switch (kind) {
    case ZipError::kArchiveNotFound:
      return "Archive " + Quoted(path) + " does not exist";
    case ZipError::kNotAnArchive:
      return "Archive " + Quoted(path) + " is not a ZIP archive or is damaged: " + detail;
    default:
      return "Cannot open archive " + Quoted(path) + ": " + detail;
  }
}

void Report(ZipError* error, std::string* text, ZipError kind, std::string message) {
  if (error) *error = kind;
  if (text) *text = std::move(message);
}

std::optional<std::uint64_t> Locate(zip_t* archive, const std::string& name) {
  zip_int64_t index = zip_name_locate(archive, name.c_str(), kRawNames);
  if (index < 0) index = zip_name_locate(archive, name.c_str(), kRawNames | ZIP_FL_NOCASE);
  if (index < 0) return std::nullopt;
  return static_cast<std::uint64_t>(index);
}

}  // namespace

// ---------------------------------------------------------------- ZipReader

void ZipReader::Closer::operator()(zip_t* archive) const {
  zip_discard(archive);
}

ZipReader::ZipReader(zip_t* archive, std::shared_ptr<const ZipBytes> memory)
    : archive_(archive), memory_(std::move(memory)) {}
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

std::optional<ZipReader> ZipReader::OpenFile(const std::string& path, ZipError* error, std::string* text) {
  int code = ZIP_ER_OK;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    ErrorRecord record(code);
    const ZipError kind = OpenErrorKind(code);
    Report(error, text, kind, OpenErrorText(path, kind, record.text()));
    return std::nullopt;
  }
  Report(error, text, ZipError::kNone, {});
  return ZipReader(archive, nullptr);
}

std::optional<ZipReader> ZipReader::OpenMemory(std::span<const std::uint8_t> bytes, ZipError* error,
                                               std::string* text) {
  std::shared_ptr<const ZipBytes> copy;
  try {
    copy = std::make_shared<const ZipBytes>(bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    Report(error, text, ZipError::kIo, "Not enough memory for the archive");
    return std::nullopt;
  }
  ErrorRecord record;
  SourcePtr source(zip_source_buffer_create(copy->data(), copy->size(), 0, record.get()));
  if (!source) {
    Report(error, text, ZipError::kIo, "Cannot read the archive: " + record.text());
    return std::nullopt;
  }
  zip_t* archive = zip_open_from_source(source.get(), ZIP_RDONLY, record.get());
  if (!archive) {
    // On failure the source still belongs to us and the deleter frees it.
    const ZipError kind = OpenErrorKind(record.code());
    Report(error, text, kind, OpenErrorText("in memory", kind, record.text()));
    return std::nullopt;
  }
  source.release();  // the archive owns it now
  Report(error, text, ZipError::kNone, {});
  return ZipReader(archive, std::move(copy));
}

bool ZipReader::Fail(ZipError error, std::string text) {
  error_ = error;
  error_text_ = std::move(text);
  return false;
}

std::vector<std::string> ZipReader::EntryNames() const {
  std::vector<std::string> names;
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  if (count <= 0) return names;
  names.resize(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), kRawNames);
    if (name) names[static_cast<std::size_t>(i)] = name;
  }
  return names;
}

std::optional<std::uint64_t> ZipReader::FindEntry(const std::string& name) const {
  return Locate(archive_.get(), name);
}

std::optional<ZipBytes> ZipReader::ReadEntry(const std::string& name, const std::string& password) {
  const std::optional<std::uint64_t> index = FindEntry(name);
  if (!index) {
    Fail(ZipError::kEntryNotFound, "No entry " + Quoted(name) + " in the archive");
    return std::nullopt;
  }
  return ReadEntryAt(*index, password);
}

std::optional<ZipBytes> ZipReader::ReadEntryAt(std::uint64_t index, const std::string& password) {
  zip_t* archive = archive_.get();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, kRawNames, &stat) != 0) {
    Fail(ZipError::kEntryNotFound, "No entry number " + std::to_string(index) + " in the archive");
    return std::nullopt;
  }
  const std::string name = (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : std::to_string(index);
  const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;

  // Sorts a libzip failure while opening or reading the entry into our kinds.
  auto fail_with = [&](zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    const std::string detail = LibzipText(error);
    if (code == ZIP_ER_NOPASSWD) {
      Fail(ZipError::kPasswordRequired, "Entry " + Quoted(name) + " is encrypted and no password was given");
    } else if (code == ZIP_ER_WRONGPASSWD || (encrypted && IsDataError(code))) {
      // The traditional password check is one byte, so a wrong password can
      // also pass it and show up only as garbled data.
      Fail(ZipError::kWrongPassword, "Wrong password for entry " + Quoted(name) + " (or the entry is damaged)");
    } else if (IsDataError(code)) {
      Fail(ZipError::kEntryDamaged, "Entry " + Quoted(name) + " is damaged: " + detail);
    } else if (code == ZIP_ER_MEMORY) {
      Fail(ZipError::kIo, "Not enough memory for entry " + Quoted(name));
    } else {
      Fail(ZipError::kIo, "Cannot read entry " + Quoted(name) + ": " + detail);
    }
    return std::nullopt;
  };

  // Refused here rather than by zip_fopen: libzip 1.7 leaks the entry's
  // reading layers when it meets an encryption method it cannot decode.
  if (encrypted && !password.empty() && !zip_encryption_method_supported(stat.encryption_method, 0)) {
    Fail(ZipError::kEntryDamaged, "Entry " + Quoted(name) + " uses an unknown encryption method");
    return std::nullopt;
  }
  if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0)) {
    Fail(ZipError::kEntryDamaged, "Entry " + Quoted(name) + " uses an unknown compression method");
    return std::nullopt;
  }

  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxEntryBytes) {
    Fail(ZipError::kEntryDamaged,
         "Entry " + Quoted(name) + " declares " + std::to_string(stat.size) + " bytes, more than any entry may hold");
    return std::nullopt;
  }

  zip_error_clear(archive);
  FilePtr file(zip_fopen_index_encrypted(archive, index, 0, password.empty() ? nullptr : password.c_str()));
  if (!file) return fail_with(zip_get_error(archive));

  const bool size_known = (stat.valid & ZIP_STAT_SIZE) != 0;
  // Never more than the entry declares, nor than any entry may be.
  const zip_uint64_t limit = size_known ? stat.size : kMaxEntryBytes;
  ZipBytes content;
  try {
    // The declared size is within the bound here.
    if (size_known) content.reserve(static_cast<std::size_t>(stat.size));
    std::array<std::uint8_t, kReadChunkBytes> chunk;
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
      if (got < 0) return fail_with(zip_file_get_error(file.get()));
      if (got == 0) break;
      if (content.size() + static_cast<zip_uint64_t>(got) > limit) {
        Fail(ZipError::kEntryDamaged,
             "Entry " + Quoted(name) + " is longer than " + (size_known ? "its directory says" : "any entry may be"));
        return std::nullopt;
      }
      content.insert(content.end(), chunk.begin(), chunk.begin() + got);
    }
  } catch (const std::bad_alloc&) {
    Fail(ZipError::kIo, "Not enough memory for entry " + Quoted(name));
    return std::nullopt;
  }
  if (size_known && content.size() != stat.size) {
    Fail(ZipError::kEntryDamaged, "Entry " + Quoted(name) + " is shorter than its directory says");
    return std::nullopt;
  }
  error_ = ZipError::kNone;
  error_text_.clear();
  return content;
}

// --------------------------------------------------------------- ZipArchive

bool ZipArchive::Fail(ZipError error, std::string text) {
  error_ = error;
  error_text_ = std::move(text);
  return false;
}

void ZipArchive::Succeed() {
  error_ = ZipError::kNone;
  error_text_.clear();
}

bool ZipArchive::Open(const std::string& path, const std::string& password) {
  if (!password.empty()) encrypt_ = true;
  password_ = password;
  path_ = path;
  reader_.reset();
  if (path_.empty()) return Fail(ZipError::kNoArchiveSet, "No archive name given");
  reader_ = ZipReader::OpenFile(path_, &error_, &error_text_);
  return reader_.has_value();
}

void ZipArchive::Close() {
  reader_.reset();
}

ZipReader* ZipArchive::Reader() {
  if (path_.empty()) {
    Fail(ZipError::kNoArchiveSet, "No archive name given");
    return nullptr;
  }
  if (!reader_) reader_ = ZipReader::OpenFile(path_, &error_, &error_text_);
  return reader_ ? &*reader_ : nullptr;
}

std::vector<std::string> ZipArchive::EntryNames() {
  ZipReader* reader = Reader();
  if (!reader) return {};
  Succeed();
  return reader->EntryNames();
}

std::optional<ZipBytes> ZipArchive::ReadEntry(const std::string& name) {
  ZipReader* reader = Reader();
  if (!reader) return std::nullopt;
  std::optional<ZipBytes> content = reader->ReadEntry(name, password_);
  error_ = reader->LastError();
  error_text_ = reader->LastErrorText();
  return content;
}

bool ZipArchive::WriteEntry(const std::string& name, std::span<const std::uint8_t> data) {
  // The open kept for reading would go on reading the archive this write
  // replaces; the reads after it open the new one.
  Close();
  if (path_.empty()) return Fail(ZipError::kNoArchiveSet, "No archive name given");
  if (name.empty()) return Fail(ZipError::kEntryNotFound, "An entry needs a name");
  if (encrypt_ && password_.empty()) {
    return Fail(ZipError::kPasswordRequired,
                "Entry " + Quoted(name) + " is to be encrypted but no password is set; it was not written");
  }
  if (IsReadOnlyFile(path_)) return Fail(ZipError::kReadOnly, "Archive " + Quoted(path_) + " is read-only");

  // Without ZIP_RDONLY libzip collects the changes and writes them at
  // zip_close into a temporary file in the archive's folder, renamed over the
  // archive only once complete. The deleter discards an unfinished archive.
  int code = ZIP_ER_OK;
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(path_.c_str(), ZIP_CREATE, &code),
                                                   [](zip_t* a) { zip_discard(a); });
  if (!archive) {
    ErrorRecord record(code);
    const ZipError kind = code == ZIP_ER_NOENT ? ZipError::kIo : OpenErrorKind(code);
    return Fail(kind, OpenErrorText(path_, kind, record.text()));
  }
  auto libzip_failure = [&](const std::string& what) {
    return Fail(ZipError::kIo,
                what + " " + Quoted(name) + " in " + Quoted(path_) + ": " + LibzipText(zip_get_error(archive.get())));
  };

  // The data stay the caller's and are read during zip_close below.
  SourcePtr source(zip_source_buffer(archive.get(), data.data(), data.size(), 0));
  if (!source) return libzip_failure("Cannot write entry");

  zip_int64_t index = -1;
  if (const std::optional<std::uint64_t> existing = Locate(archive.get(), name)) {
    if (zip_file_replace(archive.get(), *existing, source.get(), 0) != 0) return libzip_failure("Cannot replace entry");
    index = static_cast<zip_int64_t>(*existing);
  } else {
    index = zip_file_add(archive.get(), name.c_str(), source.get(), kStoreNameAsGiven);
    if (index < 0) return libzip_failure("Cannot add entry");
  }
  source.release();  // the archive owns the source from a successful add or replace on

  // Set in both cases: a replaced entry would otherwise keep the old entry's
  // encryption method.
  const zip_uint16_t method = encrypt_ ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE;
  if (zip_file_set_encryption(archive.get(), static_cast<zip_uint64_t>(index), method,
                              encrypt_ ? password_.c_str() : nullptr) != 0) {
    return libzip_failure("Cannot encrypt entry");
  }

  if (zip_close(archive.get()) != 0) return libzip_failure("Cannot save entry");
  archive.release();  // zip_close freed it
  Succeed();
  return true;
}

}  // namespace platform
