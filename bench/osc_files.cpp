// Oscilloscope recordings: an hour of live data (36,000 samples at ten a
// second) in the newest format with every channel, written to a file and
// loaded back as the oscilloscope does it. Neither has a physical floor worth
// the name; the figures are set against their targets: loading under 0.3 s
// with its memory under five times the file's size, writing under 0.3 s.
// Memory is the peak of the heap the load holds at once (the file's image,
// the structure and its channels), counted by this program's allocator.
#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "HeapCount.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"

namespace {

using Live = TStrukturaPlikuOscyloskopu_VexoOscV2_v14;

constexpr int kSamples = 36000;
constexpr double kTimeTargetS = 0.3;

using bench_report::PrintFigure;

// One sample of every channel, each moving through its range as a drive
// would move it, so that no field stores the same value throughout.
void PushSample(Live& s, int i) {
  const double t = i * 0.1;
  const double wave = std::sin(t * 0.05);
  const auto flag = [i](int period) { return static_cast<std::uint8_t>((i / period) % 2); };
  for (std::vector<double>* channel : {&s.onGas, &s.heatingOn}) channel->push_back(flag(600));
  s.rpm.push_back(2000 + 1500 * wave);
  s.gasPressure.push_back(1.2 + 0.1 * wave);
  s.mapPressure.push_back(0.6 + 0.3 * wave);
  s.lambda1.push_back(0.45 + 0.4 * std::sin(t));
  s.lambda2.push_back(0.45 + 0.4 * std::cos(t));
  s.supplyVoltage.push_back(13.8 + 0.2 * wave);
  for (std::vector<double>* channel : {&s.petrolTime1, &s.petrolTime2, &s.petrolTime3, &s.petrolTime4, &s.petrolTime5,
                                       &s.petrolTime6, &s.petrolTime7, &s.petrolTime8}) {
    channel->push_back(4.5 + 2 * wave);
  }
  for (std::vector<double>* channel :
       {&s.gasTime1, &s.gasTime2, &s.gasTime3, &s.gasTime4, &s.gasTime5, &s.gasTime6, &s.gasTime7, &s.gasTime8}) {
    channel->push_back(5.5 + 2.5 * wave);
  }
  s.gasTemperature.push_back(40 + 20 * wave);
  s.reducerTemperature.push_back(70 + 10 * wave);
  s.engineLoad.push_back(50 + 40 * wave);
  double phase = 0;
  for (std::vector<double>* channel :
       {&s.obdErrorCount, &s.obdStftB1, &s.obdLtftB1, &s.obdRpm, &s.stftB1, &s.ltftB1, &s.obdStftB2, &s.obdLtftB2,
        &s.stftB2, &s.ltftB2, &s.obdTotalCorrectionB1, &s.obdTotalCorrectionB2, &s.ndr4Stft, &s.ndr4Deviation}) {
    channel->push_back(10 * std::sin(t * 0.3 + phase));
    phase += 0.5;
  }
  s.obdClosedLoop.push_back(flag(50));
  for (std::vector<std::uint8_t>* channel : {&s.obdActive, &s.ndr4Active, &s.reducerEmptyingOn, &s.ndr4ForcedPetrol,
                                             &s.ndr4DeviationCorrect, &s.ndr4OpenLoop, &s.ndr4WaitingForWarmUp}) {
    channel->push_back(flag(300));
  }
}

// The live recording of an hour with both map curves, as the oscilloscope
// holds it just before the user saves it.
void Record(Live& s) {
  s.Reset();
  for (std::size_t y = 0; y < s.petrolMapX.size(); ++y) {
    s.petrolMapY[y] = s.gasMapY[y] = static_cast<double>(y);
    s.petrolMapX[y] = y % 3 ? 0.0 : static_cast<double>(y % 200) / 10;
    s.gasMapX[y] = y % 4 ? 0.0 : static_cast<double>(y % 220) / 10;
  }
  for (int i = 0; i < kSamples; ++i) {
    PushSample(s, i);
    s.AppendRecord();
  }
}

std::string HourFile() {
  static const std::string path = [] {
    const std::string name =
        (std::filesystem::temp_directory_path() / ("vexo-bench-osc-" + std::to_string(::getpid()) + ".osc")).string();
    Live live;
    live.Open("");
    Record(live);
    TCzytnikPlikuOscyloskopu writer;
    if (!writer.SaveToFile(name, &live)) std::abort();
    std::atexit([] { std::filesystem::remove(HourFile()); });
    return name;
  }();
  return path;
}

void BM_LoadOneHourRecording(benchmark::State& state) {
  const std::string path = HourFile();
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  double seconds = 0;
  double peak = 0;
  for (auto _ : state) {
    const std::size_t before = heap_count::Live();
    heap_count::StartPeak();
    const auto start = std::chrono::steady_clock::now();
    {
      TCzytnikPlikuOscyloskopu reader;
      if (!reader.LoadFromFile(path) ||
          dynamic_cast<Live&>(*reader.GetStruktura()).ndr4WaitingForWarmUp.size() != kSamples) {
        state.SkipWithError("the recording did not load whole");
        break;
      }
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    peak = std::max(peak, static_cast<double>(heap_count::Peak() - before));
  }
  const double loadS = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["load_s"] = loadS;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["file_MB"] = fileBytes / 1e6;
  PrintFigure("load an hour (36,000 samples, version 14)", loadS, "s", "target", kTimeTargetS, "ratio < 1");
  PrintFigure("peak heap of that load", peak / 1e6, "MB", "file size", fileBytes / 1e6, "ratio < 5");
}
BENCHMARK(BM_LoadOneHourRecording)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WriteOneHourRecording(benchmark::State& state) {
  const std::string path = HourFile() + ".written";
  Live live;
  live.Open("");
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Record(live);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    TCzytnikPlikuOscyloskopu writer;
    if (!writer.SaveToFile(path, &live)) {
      state.SkipWithError("the recording was not written");
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::filesystem::remove(path);
  const double writeS = seconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["write_s"] = writeS;
  PrintFigure("write an hour (36,000 samples, version 14)", writeS, "s", "target", kTimeTargetS, "ratio < 1");
}
BENCHMARK(BM_WriteOneHourRecording)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
