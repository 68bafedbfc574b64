#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A file on a drive: the drive's folder, and the file's path beneath it
// with "/" between the names.
struct DriveFile {
  std::string root;
  std::string relative;
  // The path as the installer reads it, for messages and what is shown.
  std::string Path() const { return root + relative; }
};

// The names of a relative path ("/" between them) without the empty ones
// and "."; none for a path with "..": nothing leads up out of a folder.
std::optional<std::vector<std::string>> PathNames(const std::string& relative);

// One name a folder holds.
struct FolderEntry {
  enum class Kind {
    kFile,    // a regular file
    kFolder,  // a folder
    kOther,   // a symbolic link, a device, a pipe: nothing the tool uses
  };
  std::string name;
  Kind kind = Kind::kOther;
};

// A regular file found beneath a DriveFolder, held by a descriptor that
// gives no access by itself. `Path()` names that very file to the calls
// that take a path (through the system's /proc/self/fd) for as long as the
// object lives, whatever happens to the names on the drive meanwhile.
class FoundFile {
 public:
  ~FoundFile();
  FoundFile(const FoundFile&) = delete;
  FoundFile& operator=(const FoundFile&) = delete;
  FoundFile(FoundFile&& other) noexcept;
  FoundFile& operator=(FoundFile&& other) noexcept;

  bool IsOpen() const { return fd_ >= 0; }
  // The system's error number of the search; ENOENT also for a link.
  int error() const { return error_; }
  std::string Path() const;

 private:
  friend class DriveFolder;
  FoundFile(int fd, int error) : fd_(fd), error_(error) {}

  int fd_ = -1;
  int error_ = 0;
};

// A folder that nothing done beneath it may lead out of: the data
// recorder's drive, which any drive can claim to be by carrying its label,
// or a folder the installer chose for the recorder's files. The folder is
// held open from when it is found, and every file and folder beneath it is
// reached from there one name at a time, never through a symbolic link and
// never up through "..": a link under a name counts as nothing being there,
// so what a link names is never read, written, listed or removed. The
// folder's own path is taken as the system takes it, links and all: it is
// a mount folder the system lists or a folder the installer picked.
//
// What is found is handed to the calls that take a path as
// /proc/self/fd/<descriptor>, which every Linux system the tool runs on
// has mounted; without /proc nothing beneath the folder can be reached.
class DriveFolder {
 public:
  // The folder at `path`.
  explicit DriveFolder(const std::string& path);
  // The folder `relative` ("/" between names) beneath `parent`; an empty
  // `relative` is `parent` itself.
  DriveFolder(const DriveFolder& parent, const std::string& relative);
  ~DriveFolder();
  DriveFolder(const DriveFolder&) = delete;
  DriveFolder& operator=(const DriveFolder&) = delete;
  DriveFolder(DriveFolder&& other) noexcept;
  DriveFolder& operator=(DriveFolder&& other) noexcept;

  bool IsOpen() const { return fd_ >= 0; }
  // The system's error number of the search; ENOENT also for a link.
  int error() const { return error_; }
  // The folder's path as the installer reads it: the path it was opened
  // at with each relative path appended as given.
  const std::string& Path() const { return path_; }

  // The names the folder holds, in the order it lists them, without "."
  // and "..". False, with the system's error number in *error when given,
  // when it cannot be listed.
  bool List(std::vector<FolderEntry>& entries, int* error = nullptr) const;

  // The regular file `relative` beneath the folder; not open for anything
  // else, a link among them.
  FoundFile Find(const std::string& relative) const;

  // The name `name` (no "/" in it) in this folder for the calls that take
  // a path: valid while this object lives. A name that is no plain name
  // gives an empty path, which names nothing.
  std::string PathOf(const std::string& name) const;

  // Writes the whole file `name` of this folder anew through a
  // FileReplacement; a link under the name is replaced by the file, and
  // what it names is left alone. False on any failure, with the system's
  // error number in *error when given.
  bool WriteWholeFileSynced(const std::string& name, const std::vector<std::uint8_t>& bytes,
                            int* error = nullptr) const;

  // Removes the names of this folder as RemoveFilesSynced does: a link is
  // removed itself, never what it names.
  bool RemoveFilesSynced(const std::vector<std::string>& names, int* error = nullptr) const;

 private:
  DriveFolder() = default;

  int fd_ = -1;
  int error_ = 0;
  std::string path_;
};

}  // namespace platform
