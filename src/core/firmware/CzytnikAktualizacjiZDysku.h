#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanychZPlikuZip.h"

class TAVirtualVexo;

// The firmware package reader family's base. A package is a ZIP archive
// whose entries are encrypted with one archive password and each carry one
// firmware image of one device kind. The base keeps the set of package files
// (found in folders or picked one by one), opens a package with the archive
// password, and runs the load of all packages: open, read the images of the
// reader's own kind, drop packages that fail, remove duplicates, sort.
//
// Entries are only ever read into memory; nothing of a package is written
// to disk, so entry names (however hostile) never become paths. GUI thread
// only.
class TCzytnikAktualizacjiZDysku {
 public:
  // Shows a failure that is not the reader's own message (a build date that
  // does not exist); set by the window to the application's exception display.
  using ExceptionDisplay = std::function<void(const std::string& message)>;

  TCzytnikAktualizacjiZDysku() = default;
  virtual ~TCzytnikAktualizacjiZDysku() = default;
  TCzytnikAktualizacjiZDysku(const TCzytnikAktualizacjiZDysku&) = delete;
  TCzytnikAktualizacjiZDysku& operator=(const TCzytnikAktualizacjiZDysku&) = delete;

  // What the images a reader holds may take in memory: those of one package,
  // and those of all the packages of a load together. A package holds
  // sixteen images of the largest size a controller or an adapter takes (or
  // one recorder entry of the largest size an entry may have); the set twice
  // as much. No package comes near that: a reader keeps only the images of
  // its own device.
  static constexpr std::size_t kMaxPackageImageBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxLoadedImageBytes = 2 * kMaxPackageImageBytes;

  // The archive password every package is written with. It is a setting of
  // the installation (empty until an installer or distributor sets it), never
  // part of the program; the program sets it once at start-up. It is never
  // shown or logged.
  static void SetArchivePassword(std::string password);

  virtual void SortImages() = 0;
  virtual void RemoveDuplicates() = 0;

  // While quiet, a failed entry extraction is not reported to the user.
  virtual void BeginQuiet();
  virtual void EndQuiet();
  // The pattern ("*" and "?", letter case ignored) that AddFolder matches
  // names against; "*.*" at construction.
  virtual void SetFileMask(std::string mask);
  // Adds the full path of every name in the folder that matches the mask
  // (files and sub-folders alike). A missing folder adds nothing; a name
  // whose lower-cased path is in the set already is not added again.
  virtual void AddFolder(std::string folder);
  // Opens one package with the archive password and takes its entry names;
  // on success the file joins the package set, in place of another file
  // whose path differs from it only in letter case. False for a missing
  // file, a folder, or a file that is no readable ZIP archive. The package
  // stays open for ReadImages, which reads every entry from this one open,
  // until LoadImages has read it or the next package is opened.
  virtual bool OpenPackage(std::string fileName);
  // Reads the image entries of the package opened last and appends the
  // accepted ones; false rejects the package.
  virtual bool ReadImages(TAVirtualVexo* model) = 0;
  // Rebuilds the loaded images from every package of the set, in ascending
  // byte order of the lower-cased paths; a package that fails to open or
  // read leaves the set (the images it gave before failing stay). Each
  // package is opened once and let go once it is read. Always true.
  virtual bool LoadImages(TAVirtualVexo* model);

  // The full paths in the folder matching the mask.
  std::vector<std::string> ListFiles(const std::string& folder) const;
  // The archive password (see SetArchivePassword).
  std::string BuildPassword() const;

  void SetExceptionDisplay(ExceptionDisplay display) { exception_display_ = std::move(display); }

  // The package set: the lower-cased full path of each package, the order
  // in which packages are read (so the copy of an image from the path that
  // sorts first is the one kept), mapped to the file's path as it is
  // written on disk, by which it is opened.
  using PackageSet = std::map<std::string, std::string>;
  static std::string PackageKey(const std::string& path);

  // Of the last LoadImages, the packages (each by the path it was opened by)
  // that gave no image at all: those that could not be read (the package
  // password does not fit them, an entry is damaged, their images pass the
  // bound), and those read whole that hold no image this reader takes.
  const std::vector<std::string>& GetUnreadablePackages() const { return unreadable_; }
  const std::vector<std::string>& GetPackagesWithoutImages() const { return imageless_; }

  // What tests and diagnostics read.
  const PackageSet& GetPackageSet() const { return packages_; }
  const std::vector<std::string>& GetEntryNames() const { return entry_names_; }
  bool IsQuiet() const { return quiet_; }

 protected:
  // Extracts the named entry into the archive stream; on failure shows
  // "1031_1" unless quiet and returns false.
  bool ExtractEntry(const std::string& name);
  // Counts an image of `bytes` about to be kept. False, with "1031_1"
  // unless quiet, when it would take the images of this package or of the
  // whole load past their bound: the package is then refused, as a damaged
  // one is.
  bool HoldImage(std::size_t bytes);
  void ShowException(const std::string& message) const;

  // The image entry layout the controller and the OBD-adapter packages share
  // (offsets from the start of the entry): a header field naming the kind,
  // the version and build date, four identity bytes, the image's length and
  // the image.
  static constexpr unsigned char kHeaderFieldBytes = 30;
  static constexpr std::size_t kVersionOffset = 32;
  static constexpr std::uint32_t kMaxImageBytes = 1000000;
  static constexpr int kFirstYear = 1991;
  static constexpr int kLastYear = 2999;
  struct ImageEntry {
    int major = 0;
    int minor = 0;
    // 0 when the build date does not exist.
    double date = 0;
    std::array<int, 4> identity{};
    std::vector<unsigned char> image;
  };
  enum class EntryKind { kImage, kOtherKind, kDamaged };
  // Reads the current entry in that layout. kOtherKind when its header field
  // is not `header_text`; kDamaged for a year or month out of range or an
  // image longer than the cap or than the entry (also when the image would
  // be passed over). A day past its month's end is shown and leaves the
  // date 0. Throws when the entry is too short for a field.
  EntryKind ReadImageEntry(const char* header_text, ImageEntry& read);

  // Whether a name matches a mask of "*" and "?" (ASCII letter case ignored).
  static bool MatchesMask(const std::string& name, const std::string& mask);

  TSerializacjaDanychZPlikuZip archive_;
  std::vector<std::string> entry_names_;
  bool quiet_ = false;
  std::string file_mask_ = "*.*";

 private:
  // Shows "1031_1" unless quiet; false.
  bool RefusePackage() const;

  PackageSet packages_;
  ExceptionDisplay exception_display_;
  // The images kept from the package opened last and their bytes, and the
  // bytes of those kept from every package of the load.
  std::size_t package_images_ = 0;
  std::size_t package_image_bytes_ = 0;
  std::size_t loaded_image_bytes_ = 0;
  std::vector<std::string> unreadable_;
  std::vector<std::string> imageless_;
};
