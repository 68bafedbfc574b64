// The search for conditions over a recorder file of an hour of driving
// (36,000 generation-2 samples at ten a second), as the search window walks
// the recording: every record is read from the file and placed into the
// file's model, the channels of the two conditions decode their values from
// it and are tested, and at the end the model is refreshed at the last
// record. Target: under 1.5 times the floor, which is what the same walk
// costs without the model: reading the records alone, one read each.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/TimerScheduler.h"
#include "core/oscilloscope/ConditionSearch.h"
#include "core/oscilloscope/CzytnikPlikuRejestratora.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/oscilloscope/OpiekunWykresu.h"

namespace {

namespace osc = vexo::oscilloscope;

constexpr int kSamples = 36000;
constexpr int kRecordBytes = 73;
constexpr double kTargetRatio = 1.5;

using bench_report::PrintFigure;

// The model's and the logic's timers; none of them fires here.
class StillTimer final : public vexo::ITimer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool GetEnabled() const override { return enabled_; }
  void SetInterval(std::uint32_t interval_ms) override { interval_ms_ = interval_ms; }
  std::uint32_t GetInterval() const override { return interval_ms_; }

 private:
  bool enabled_ = false;
  std::uint32_t interval_ms_ = 0;
};

class StillTimers final : public vexo::ITimerScheduler {
 public:
  std::unique_ptr<vexo::ITimer> CreateTimer(const TNotifyEvent&) override { return std::make_unique<StillTimer>(); }
};

// An hour of driving: engine speed waving between idle and 4000, on gas
// after the first warm-up minutes, the reducer warming up.
std::string HourFile() {
  static const std::string path = [] {
    const std::string name =
        (std::filesystem::temp_directory_path() / ("vexo-bench-recorder-" + std::to_string(::getpid()) + ".rec"))
            .string();
    std::vector<std::uint8_t> bytes{'P', 'l', 'i', 'k', ' ', 'r', 'e', 'j', 'e', 's',
                                    't', 'r', 'a', 't', 'o', 'r', 'a', 1,   0};
    bytes.insert(bytes.end(), 6, 0);
    const std::uint8_t block[16] = {0xF0, 0, 0x15, 0x0C, 2, 5, 0, 0, 0, 0, 0, 0, 0, 3, 1, 2};
    bytes.insert(bytes.end(), block, block + 16);
    for (int i = 0; i < kSamples; ++i) {
      std::vector<std::uint8_t> record(kRecordBytes, 0);
      record[0] = 0xF0;
      record[2] = kRecordBytes;
      record[3] = 1;
      const int rpm = 800 + (i * 37) % 3200;
      record[4 + 38] = static_cast<std::uint8_t>(rpm / 100);
      record[4 + 39] = static_cast<std::uint8_t>(rpm % 100);
      record[4 + 2] = i > 3000 ? 1 : 0;
      record[4 + 44] = static_cast<std::uint8_t>(std::min(80, 10 + i / 100));
      std::uint8_t sum = 0;
      for (int k = 0; k < kRecordBytes - 1; ++k) sum = static_cast<std::uint8_t>(sum + record[k]);
      record[kRecordBytes - 1] = sum;
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::atexit([] { std::filesystem::remove(HourFile()); });
    return name;
  }();
  return path;
}

// Reading every record of the file, one read each, as the search does.
double ReadOnlySeconds() {
  const int fd = ::open(HourFile().c_str(), O_RDONLY);
  std::uint8_t record[kRecordBytes];
  const auto start = std::chrono::steady_clock::now();
  unsigned sum = 0;
  for (int i = 0; i < kSamples; ++i) {
    if (::pread(fd, record, kRecordBytes, 41 + static_cast<off_t>(i) * kRecordBytes) == kRecordBytes) sum += record[5];
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  benchmark::DoNotOptimize(sum);
  return seconds;
}

void BM_SearchOneHourRecorderFile(benchmark::State& state) {
  static StillTimers timers;
  vexo::SetTimerScheduler(&timers);
  TInicjalizatorWersji initializer;
  TCzytnikPlikuRejestratora reader({&initializer, {}, {}});
  if (!reader.Open(HourFile())) {
    state.SkipWithError("the recording did not open");
    return;
  }
  auto* structure = dynamic_cast<TStrukturaPlikuRejestratora_v1_0*>(reader.GetStruktura());
  // The keepers as the oscilloscope holds them while the file plays.
  TOpiekunWykresu rpm;
  rpm.SetNumerParametru(1030);
  rpm.StartOdtwarzania(structure->GetModel());
  TOpiekunWykresu onGas;
  onGas.SetNumerParametru(1310);
  onGas.StartOdtwarzania(structure->GetModel());
  const std::vector<osc::SearchCondition> rows{{true, &rpm, ">", 3500}, {true, &onGas, "=", 1}};
  const std::vector<TOpiekunWykresu*> read{&rpm, &onGas};
  // The recording shown before the search starts.
  structure->ReadRecord(0);

  double seconds = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int reached = -1;
    const auto runs = osc::FindRuns(
        static_cast<int>(structure->GetRecordCount()),
        [&](int i) {
          // The oscilloscope's own step.
          if (!PlaceSearchRecord(*structure, static_cast<unsigned>(i), read)) return false;
          reached = i;
          return true;
        },
        [&rows] { return osc::AreConditionsMet(rows, true); });
    // The model refreshed at the last record, as the search leaves it.
    if (reached >= 0 && structure->ReadRecord(static_cast<unsigned>(reached))) structure->GetModel()->Process();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    found = runs.size();
  }
  const double searchS = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["search_s"] = searchS;
  state.counters["runs"] = static_cast<double>(found);
  const double floorS = ReadOnlySeconds();
  state.counters["ratio"] = searchS / floorS;
  PrintFigure("search an hour (36,000 records, 2 conditions)", searchS, "s", "reading the records", floorS,
              searchS <= kTargetRatio * floorS ? "ratio at most 1.5 (met)" : "ratio at most 1.5 (MISSED)");
}
BENCHMARK(BM_SearchOneHourRecorderFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
