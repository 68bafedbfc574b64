// Start-up to a shown main window: the application controller with both
// ports' threads, the brand controller, the main window and its dialogs,
// the settings read, the default model bound, the window shown. Target:
// under one second. Offscreen, with the source tree's language files, the
// settings and the single-instance lock in a temporary folder, auto-search
// off and no port chosen, so the start-up's connect command does nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "ProgramEnvironment.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"

namespace {

using Environment = bench_support::ProgramEnvironment;

void BM_StartUpToShownMainWindow(benchmark::State& state) {
  static Environment environment;
  for (auto _ : state) {
    auto program =
        std::make_unique<vexo::Program>(vexo::ProgramOptions{}, environment.folders, TKontrolerAplikacji::Services{});
    const auto started = program->Start();
    benchmark::DoNotOptimize(started);
    if (started != TKontrolerAplikacji::StartResult::kRun || !program->MainWindow().isVisible()) {
      state.SkipWithError("the program did not start");
      break;
    }
    state.PauseTiming();
    program->Stop();
    program.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
