// A firmware package of 5,000 entries in the firmware folder, loaded as the
// update windows load it: the package opened, every entry taken out,
// decrypted and read, the images for the controller kept. The entries are
// small (about 100 bytes, half a megabyte in all), so the time is what
// reading many entries costs, not their bytes. No physical floor worth the
// name; the target: under two seconds.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "support/FirmwarePackage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 5000;
// One in ten entries is for the controller the load matches against.
constexpr int kMatchingEvery = 10;
constexpr double kTargetS = 2.0;
constexpr int kMaxMajor = 9;

// The controller reader matched against a set identity instead of a
// model's parameters.
class IdentityReader : public TCzytnikAktualizacjiVexo {
 public:
  IdentityReader() : TCzytnikAktualizacjiVexo(kMaxMajor) {}
  bool ReadImages(TAVirtualVexo*) override { return ReadImagesFor({3, 1, 2, kMaxMajor}); }
};

// The package written in one go (an archive rewritten for every entry would
// take the benchmark's time many times over): every entry encrypted with
// the package password.
bool WritePackage(const std::string& path) {
  int code = ZIP_ER_OK;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) return false;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> contents;
  for (int i = 0; i < kEntries; ++i) {
    testing_support::ControllerEntry entry;
    entry.board = i % kMatchingEvery == 0 ? 2 : 7;
    entry.minor = i % 100;
    entry.day = 1 + i % 28;
    entry.month = 1 + i % 12;
    entry.image.assign(48, static_cast<std::uint8_t>(i));
    contents.push_back(std::make_unique<std::vector<std::uint8_t>>(entry.Bytes()));
    const std::vector<std::uint8_t>& bytes = *contents.back();
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, ("entry" + std::to_string(i)).c_str(), source, ZIP_FL_ENC_CP437) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    if (zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                testing_support::kTestPackagePassword) != 0) {
      zip_discard(archive);
      return false;
    }
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

void BM_LoadAPackageOfManyEntries(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("vexo-bench-packages-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string package = (folder / "many.fpg").string();
  if (!WritePackage(package)) {
    state.SkipWithError("the package was not written");
    fs::remove_all(folder);
    return;
  }
  TCzytnikAktualizacjiZDysku::SetArchivePassword(testing_support::kTestPackagePassword);
  double seconds = 0;
  for (auto _ : state) {
    IdentityReader reader;
    const auto start = std::chrono::steady_clock::now();
    reader.SetFileMask("*.fpg");
    reader.AddFolder(folder.string());
    reader.LoadImages(nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (reader.GetCount() == 0 || reader.GetPackageSet().size() != 1) {
      state.SkipWithError("the package was not read");
      break;
    }
  }
  TCzytnikAktualizacjiZDysku::SetArchivePassword("");
  const double packageMB = static_cast<double>(fs::file_size(package)) / 1e6;
  fs::remove_all(folder);
  const double loadS = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["load_s"] = loadS;
  state.counters["package_MB"] = packageMB;
  bench_report::PrintFigure("load a package of 5,000 entries", loadS, "s", "target", kTargetS, "ratio < 1");
}
BENCHMARK(BM_LoadAPackageOfManyEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
