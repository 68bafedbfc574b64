// The controller firmware package reader on hostile input. The first byte
// picks what the rest is: even, a whole package file (the ZIP layer and the
// reader); odd, the bytes of one entry, put into a well-formed package
// encrypted with the archive password (the entry layout alone).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "platform/zip/ZipArchive.h"

namespace {

constexpr const char* kPassword = "fuzz-password";

class FuzzReader : public TCzytnikAktualizacjiVexo {
 public:
  FuzzReader() : TCzytnikAktualizacjiVexo(9) {}
  // The seeds' entries are made for model 3, type 1, board 2.
  bool ReadImages(TAVirtualVexo*) override { return ReadImagesFor({3, 1, 2, 9}); }
};

std::string PackagePath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/firmware_package_fuzz_" + std::to_string(::getpid()) + ".fpg";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string path = PackagePath();
  std::remove(path.c_str());
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(rest.data()), static_cast<std::streamsize>(rest.size()));
  } else {
    platform::ZipArchive archive;
    archive.Open(path, kPassword);
    if (!archive.WriteEntry("entry", rest)) return 0;
  }
  TCzytnikAktualizacjiZDysku::SetArchivePassword(kPassword);
  FuzzReader reader;
  reader.SetFileMask("*.fpg");
  reader.OpenPackage(path);
  reader.LoadImages(nullptr);
  for (int i = 0; i < reader.GetCount(); ++i) {
    reader.GetHardwareText(static_cast<unsigned>(i));
    reader.GetImage(static_cast<unsigned>(i));
  }
  std::remove(path.c_str());
  return 0;
}
