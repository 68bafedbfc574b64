/*
 * Redirects the whole-content load and save to one archive entry, while the inherited typed reads
 * and writes go on working in memory.
 */
#include "core/foundation/SerializacjaDanychZPlikuZip.h"

#include <exception>
#include <optional>
#include <span>

bool TSerializacjaDanychZPlikuZip::SaveToFile(const std::string& entryName) {
  try {
    std::vector<std::uint8_t>& content = Content();
    // Set before the write, so the position stands at the end even when the write fails.
    SetPositionRaw(static_cast<std::int64_t>(content.size()));
    return zip_.WriteEntry(entryName, std::span<const std::uint8_t>(content.data(), content.size()));
  } catch (const std::exception&) {
    return false;
  }
}

bool TSerializacjaDanychZPlikuZip::LoadFromFile(const std::string& entryName) {
  try {
    std::optional<platform::ZipBytes> entry = zip_.ReadEntry(entryName);
    if (!entry) return false;
    // Replaced only after the entry was read completely, so a failed load keeps both content and
    // position.
    Content() = std::move(*entry);
    SetPositionRaw(0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TSerializacjaDanychZPlikuZip::OpenZip(const std::string& archiveFileName, const std::string& password) {
  return zip_.Open(archiveFileName, password);
}

void TSerializacjaDanychZPlikuZip::CloseZip() {
  zip_.Close();
}

std::string TSerializacjaDanychZPlikuZip::GetZipFileName() {
  return zip_.Path();
}

std::vector<std::string> TSerializacjaDanychZPlikuZip::GetEntryNames() {
  try {
    // A failure also gives an empty list, the same as an archive without entries.
    return zip_.EntryNames();
  } catch (const std::exception&) {
    return {};
  }
}
