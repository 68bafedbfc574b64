// The recorder's drive listed as the recorder tab lists it: a drive of
// 10,000 recordings whose event log has 20,000 lines (a start and a stop
// each, their paths in the upper case the log is read in, the drive's
// folders named in their own letter case), and a log of 1,000,000 lines
// about 3 recordings. Each is set against the floor of reading the
// recordings' folder and the log once, and against the target of a listing
// that keeps the window usable: within a few seconds, here three.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/recorder/EventLog.h"

namespace {

namespace fs = std::filesystem;
using bench_report::PrintFigure;

constexpr double kTimeTargetS = 3.0;
constexpr char kDataFolder[] = "/Rejestrator/Dane rejestracji/";

std::string RecordingName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%05d 16-12-2026.osc", number);
  return name;
}

// A drive of `recordings` empty recordings whose log has `lines` lines,
// going round the recordings a start and a stop at a time.
std::string MakeDrive(const std::string& label, int recordings, int lines) {
  const fs::path root = fs::temp_directory_path() / ("vexo-bench-" + label + "-" + std::to_string(::getpid()));
  const fs::path data = root / "Rejestrator" / "Dane rejestracji";
  fs::create_directories(data);
  for (int i = 0; i < recordings; ++i) std::ofstream(data / RecordingName(i));
  std::ofstream log(data / "INFO.LOG", std::ios::binary);
  for (int i = 0; i < lines; ++i) {
    const int recording = (i / 2) % recordings;
    const int type = i % 2 == 0 ? 2 : 3;
    log << "#16-12-2026 " << (10 + recording % 10) << ":00:00;E:/Rejestrator/Dane rejestracji/"
        << RecordingName(recording) << ";" << type << ";" << i << ";text\r\n";
  }
  return root.string() + "/";
}

// Reading the recordings' folder and the log once each, as plainly as it
// can be done.
double FloorSeconds(const std::string& root) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t names = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root + kDataFolder)) {
    names += entry.path().filename().string().size();
  }
  std::ifstream log(root + kDataFolder + "INFO.LOG", std::ios::binary);
  std::vector<char> block(64 * 1024);
  std::size_t bytes = 0;
  while (log.read(block.data(), static_cast<std::streamsize>(block.size())) || log.gcount() > 0) {
    bytes += static_cast<std::size_t>(log.gcount());
  }
  benchmark::DoNotOptimize(names + bytes);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ListDrive(benchmark::State& state, const char* what, int recordings, int lines) {
  const std::string root = MakeDrive(std::to_string(recordings), recordings, lines);
  vexo::recorder::RecordingsSource source;
  source.root = root;
  source.data_folder = kDataFolder;
  double seconds = 0;
  double floor = 0;
  for (auto _ : state) {
    floor += FloorSeconds(root);
    const auto start = std::chrono::steady_clock::now();
    const vexo::recorder::Recordings listed = vexo::recorder::ReadRecordingList(source);
    const auto rows = vexo::recorder::GridRows(listed);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (listed.size() != static_cast<std::size_t>(recordings) || listed.front()->events.size() < 2) {
      state.SkipWithError("the drive was not listed whole");
      break;
    }
    benchmark::DoNotOptimize(rows.data());
  }
  fs::remove_all(root);
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["list_s"] = seconds / runs;
  PrintFigure(what, seconds / runs, "s", "folder and log read", floor / runs, "(none: the lines taken apart)");
  PrintFigure(what, seconds / runs, "s", "target", kTimeTargetS, "ratio < 1");
}

void BM_ListTenThousandRecordings(benchmark::State& state) {
  ListDrive(state, "list 10,000 recordings, 20,000 log lines", 10000, 20000);
}
BENCHMARK(BM_ListTenThousandRecordings)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListAMillionLineLog(benchmark::State& state) {
  ListDrive(state, "list 3 recordings, 1,000,000 log lines", 3, 1000000);
}
BENCHMARK(BM_ListAMillionLineLog)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
