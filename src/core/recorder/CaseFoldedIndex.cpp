/*
 * Tells whether a path names a file by walking it folder by folder through listings kept in
 * memory. HasFile tries its stored answers first, Look resolves the names in turn, and FolderAt
 * lists a folder when it is first needed. Add stores a listing, handed in or read here, and drops
 * the stored answers, which may rest on an older one.
 */
#include "core/recorder/CaseFoldedIndex.h"

#include <optional>

#include "core/recorder/EventLog.h"

namespace vexo::recorder {
namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string key;
  for (const std::string& name : names) key.append(key.empty() ? "" : "/").append(name);
  return key;
}

}  // namespace

CaseFoldedIndex::CaseFoldedIndex(const platform::DriveFolder& root) : root_(root) {}

void CaseFoldedIndex::Add(const std::string& relative, const std::vector<platform::FolderEntry>& entries) {
  const std::optional<std::vector<std::string>> names = platform::PathNames(relative);
  if (!names) return;
  Folder& folder = folders_[Joined(*names)];
  folder = Folder{};
  answers_.clear();
  for (const platform::FolderEntry& entry : entries) {
    folder.exact.emplace(entry.name, entry.kind);
    // A later emplace does not overwrite: with Ab listed before AB, both fold to AB and Ab stays.
    folder.folded.emplace(UpperCase(entry.name), entry);
  }
}

const CaseFoldedIndex::Folder& CaseFoldedIndex::FolderAt(const std::string& key) {
  const auto known = folders_.find(key);
  if (known != folders_.end()) return known->second;
  std::vector<platform::FolderEntry> entries;
  if (!platform::DriveFolder(root_, key).List(entries)) entries.clear();
  Add(key, entries);
  return folders_[key];
}

bool CaseFoldedIndex::HasFile(const std::string& relative) {
  // A log names the same few files again and again.
  if (const auto known = answers_.find(relative); known != answers_.end()) return known->second;
  const bool found = Look(relative);
  // Stored after Look, which may empty answers_ by reading a new folder.
  answers_.emplace(relative, found);
  return found;
}

bool CaseFoldedIndex::Look(const std::string& relative) {
  const std::optional<std::vector<std::string>> names = platform::PathNames(relative);
  if (!names || names->empty()) return false;
  std::string key;
  for (std::size_t i = 0; i < names->size(); ++i) {
    const Folder& folder = FolderAt(key);
    const std::string& wanted = (*names)[i];
    platform::FolderEntry found{wanted, platform::FolderEntry::Kind::kOther};
    if (const auto exact = folder.exact.find(wanted); exact != folder.exact.end()) {
      found.kind = exact->second;
    } else if (const auto folded = folder.folded.find(UpperCase(wanted)); folded != folder.folded.end()) {
      found = folded->second;
    } else {
      return false;
    }
    if (i + 1 == names->size()) return found.kind == platform::FolderEntry::Kind::kFile;
    if (found.kind != platform::FolderEntry::Kind::kFolder) return false;
    // The key grows by the name as listed, so a path written with DATA reaches the listing kept
    // under Data instead of reading that folder again.
    key.append(key.empty() ? "" : "/").append(found.name);
  }
  return false;
}

}  // namespace vexo::recorder
