// Opens arbitrary bytes as a ZIP archive from memory and reads every entry,
// with the password the seed archives use and without one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/zip/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<platform::ZipReader> reader =
      platform::ZipReader::OpenMemory(std::span<const std::uint8_t>(data, size));
  if (!reader) return 0;
  const std::vector<std::string> names = reader->EntryNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    reader->ReadEntryAt(i, "secret");
    reader->ReadEntry(names[i], "");
  }
  return 0;
}
