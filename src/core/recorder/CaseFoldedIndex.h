#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/volume/DriveFolder.h"

namespace vexo::recorder {

// The folders of the recorder's drive (or of a folder chosen for its
// files), each read at most once and kept with its names folded to upper
// case: a path is found on the drive as the recorder's own file system
// finds one, whatever the letter case it is written in, and however many
// paths are looked for, no folder on their way is read twice. Everything
// is reached beneath the root folder without following a link.
class CaseFoldedIndex {
 public:
  // `root` must outlive the index.
  explicit CaseFoldedIndex(const platform::DriveFolder& root);

  // Takes `entries` as what the folder `relative` beneath the root holds
  // (its names as the drive writes them, "/" between them): a folder that
  // was read already is not read again.
  void Add(const std::string& relative, const std::vector<platform::FolderEntry>& entries);

  // Whether `relative` names a regular file beneath the root but for ASCII
  // letter case. In each folder a name written exactly so is taken before
  // one that differs in case, and among those the first the folder lists.
  bool HasFile(const std::string& relative);

 private:
  struct Folder {
    // The folder's names as it holds them.
    std::unordered_map<std::string, platform::FolderEntry::Kind> exact;
    // Each upper-case name's first entry in the folder's order.
    std::unordered_map<std::string, platform::FolderEntry> folded;
  };

  // The folder of the names `key` ("/" between them, empty for the root),
  // read when it is first asked for; a folder that cannot be read holds
  // nothing.
  const Folder& FolderAt(const std::string& key);
  // HasFile without the answers kept.
  bool Look(const std::string& relative);

  const platform::DriveFolder& root_;
  std::unordered_map<std::string, Folder> folders_;
  // HasFile's answers by the path asked for.
  std::unordered_map<std::string, bool> answers_;
};

}  // namespace vexo::recorder
