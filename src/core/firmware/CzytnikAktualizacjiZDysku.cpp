#include "core/firmware/CzytnikAktualizacjiZDysku.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"

namespace {

// The firmware cannot be taken out of the package (a damaged file).
constexpr const char* kKeyPackageDamaged = "1031_1";

// The installation's archive password; GUI thread only, set at start-up.
std::string& ArchivePassword() {
  static std::string password;
  return password;
}

}  // namespace

void TCzytnikAktualizacjiZDysku::SetArchivePassword(std::string password) {
  ArchivePassword() = std::move(password);
}

std::string TCzytnikAktualizacjiZDysku::BuildPassword() const {
  return ArchivePassword();
}

void TCzytnikAktualizacjiZDysku::BeginQuiet() {
  quiet_ = true;
}

void TCzytnikAktualizacjiZDysku::EndQuiet() {
  quiet_ = false;
}

void TCzytnikAktualizacjiZDysku::SetFileMask(std::string mask) {
  file_mask_ = std::move(mask);
}

bool TCzytnikAktualizacjiZDysku::MatchesMask(const std::string& name, const std::string& mask) {
  // "*.*" is every name, also one without a dot, as the Windows folder
  // search has it.
  if (mask == "*.*") return true;
  // Iterative wildcard match with one back-track point for the last "*".
  std::size_t n = 0, m = 0, star = std::string::npos, star_n = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && same(mask[m], name[n])))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      star_n = n;
    } else if (star != std::string::npos) {
      m = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::vector<std::string> TCzytnikAktualizacjiZDysku::ListFiles(const std::string& folder) const {
  std::vector<std::string> files;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return files;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    if (MatchesMask(name, file_mask_)) files.push_back((std::filesystem::path(folder) / name).string());
  }
  return files;
}

std::string TCzytnikAktualizacjiZDysku::PackageKey(const std::string& path) {
  // Byte by byte: the bytes of a multi-byte UTF-8 character stay as they are.
  std::string key = path;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

void TCzytnikAktualizacjiZDysku::AddFolder(std::string folder) {
  // Packages are told apart by their lower-cased paths, but a Linux file
  // name is case-sensitive, so each keeps the name it has on disk to be
  // opened by. Of two names in the folder that differ only in letter case,
  // the one that sorts first as written is taken, whatever order the folder
  // lists them in.
  std::vector<std::string> files = ListFiles(folder);
  std::sort(files.begin(), files.end());
  for (std::string& file : files) packages_.try_emplace(PackageKey(file), std::move(file));
}

bool TCzytnikAktualizacjiZDysku::OpenPackage(std::string fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return false;
  try {
    // A file that is no ZIP archive, or whose directory is cut off, is no
    // package at all. The one open of the archive serves its entry names
    // and every entry read from it: its directory is read once, however
    // many entries it holds.
    if (!archive_.OpenZip(fileName, BuildPassword())) return false;
    entry_names_ = archive_.GetEntryNames();
    package_images_ = 0;
    package_image_bytes_ = 0;
  } catch (const std::exception&) {
    return false;
  }
  packages_.insert_or_assign(PackageKey(fileName), fileName);
  return true;
}

bool TCzytnikAktualizacjiZDysku::LoadImages(TAVirtualVexo* model) {
  BeginQuiet();
  loaded_image_bytes_ = 0;
  unreadable_.clear();
  imageless_.clear();
  const PackageSet packages = packages_;
  for (const auto& [key, file] : packages) {
    if (!OpenPackage(file)) {
      packages_.erase(key);
    } else {
      const bool read = ReadImages(model);
      if (!read) packages_.erase(key);
      if (package_images_ == 0) (read ? imageless_ : unreadable_).push_back(file);
    }
    // Read whole: the file is let go, so that the drive it lies on can go.
    archive_.CloseZip();
  }
  RemoveDuplicates();
  SortImages();
  EndQuiet();
  return true;
}

bool TCzytnikAktualizacjiZDysku::ExtractEntry(const std::string& name) {
  if (archive_.LoadFromFile(name)) return true;
  return RefusePackage();
}

bool TCzytnikAktualizacjiZDysku::HoldImage(std::size_t bytes) {
  // Each bound is within a size_t, and so are the counts below them.
  if (bytes > kMaxPackageImageBytes - package_image_bytes_ || bytes > kMaxLoadedImageBytes - loaded_image_bytes_) {
    return RefusePackage();
  }
  ++package_images_;
  package_image_bytes_ += bytes;
  loaded_image_bytes_ += bytes;
  return true;
}

bool TCzytnikAktualizacjiZDysku::RefusePackage() const {
  if (!quiet_ && DialogBox)
    DialogBox->Show(TDialogBox::kError, TranslateKey(kKeyPackageDamaged), vexo::message_box::kOk);
  return false;
}

void TCzytnikAktualizacjiZDysku::ShowException(const std::string& message) const {
  if (exception_display_) exception_display_(message);
}

TCzytnikAktualizacjiZDysku::EntryKind TCzytnikAktualizacjiZDysku::ReadImageEntry(const char* header_text,
                                                                                 ImageEntry& read) {
  TSerializacjaDanych& entry = archive_;
  // An entry too short for the header field is of no kind this reader knows.
  const std::string header = entry.GetRemaining() > kHeaderFieldBytes ? entry.ReadShortString(kHeaderFieldBytes) : "";
  if (header != header_text) return EntryKind::kOtherKind;

  entry.SetPosition(static_cast<int>(kVersionOffset - 1));
  entry.ReadByte();  // not interpreted
  read.major = entry.ReadByte();
  read.minor = entry.ReadByte();
  const int day = entry.ReadByte();
  const int month = entry.ReadByte();
  const int year_high = entry.ReadByte();
  const int year = year_high * 256 + entry.ReadByte();
  const int hour = entry.ReadByte();
  const int minute = entry.ReadByte();
  const int second = entry.ReadByte();
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) {
    return EntryKind::kDamaged;
  }
  read.date = 0;
  try {
    read.date = vexo::EncodeDateTime(year, month, day, hour, minute, second, 0);
  } catch (const EConvertError& error) {
    // A day past the end of its month, or a time that does not exist:
    // shown, and the image keeps no date.
    ShowException(error.what());
  }

  for (int& byte : read.identity) byte = entry.ReadByte();
  std::uint32_t length = entry.ReadByte();
  length |= static_cast<std::uint32_t>(entry.ReadByte()) << 8;
  length |= static_cast<std::uint32_t>(entry.ReadByte()) << 16;
  length |= static_cast<std::uint32_t>(entry.ReadByte()) << 24;
  if (length > kMaxImageBytes) return EntryKind::kDamaged;
  // The declared image must be there whole, also when it is passed over.
  if (entry.GetRemaining() < length) return EntryKind::kDamaged;
  read.image.assign(length, 0);
  if (length > 0) entry.ReadBuffer(read.image.data(), static_cast<int>(length));
  return EntryKind::kImage;
}
