#pragma once

// Data serialization from a ZIP file: the typed byte stream loaded from and saved to one entry of a ZIP archive.

#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "platform/zip/ZipArchive.h"

// The typed stream whose load and save go to one entry of a ZIP archive,
// optionally protected by a password (the firmware packages are such
// archives). Entries are only ever read into memory, never extracted to disk.
class TSerializacjaDanychZPlikuZip : public TSerializacjaDanych {
 public:
  TSerializacjaDanychZPlikuZip() = default;

  // Stores the content as the named entry (added, or replaced in place),
  // encrypted when a password was given to OpenZip. False when no archive is
  // set, the archive is read-only, or adding the entry or writing the archive
  // fails. The position then stands at the end of the content.
  bool SaveToFile(const std::string& entryName) override;
  // Loads the named entry into the stream, position 0. False, content
  // unchanged, when the entry, the archive or the password is missing or
  // wrong.
  bool LoadFromFile(const std::string& entryName) override;

  // Sets the archive and its password for the loads and saves that follow,
  // and opens the archive: the loads read its entries from this one open
  // until CloseZip, a save or the next OpenZip. True when the archive was
  // opened; a missing one is no error for a save, which creates it. A
  // non-empty password makes every later save encrypted, also after a later
  // OpenZip with an empty password.
  virtual bool OpenZip(const std::string& archiveFileName, const std::string& password);
  // Lets the archive file go; the archive stays set, and a later load opens
  // it again.
  virtual void CloseZip();
  // Empty while no archive is set.
  virtual std::string GetZipFileName();
  // The entry names in the order of the archive's directory.
  virtual std::vector<std::string> GetEntryNames();

 private:
  platform::ZipArchive zip_;
};
