// Tick and idle cost while connected: the CPU time of one 20 ms tick of the
// run state (timers, the live-frame request, the model's periodic work) on
// the thread that runs it, and the CPU of the whole process (port worker
// included) as percent of one core, over a minute (VEXO_BENCH_SECONDS
// shortens it) against the emulated controller in a process of its own on a
// pseudo-terminal paced at 9600 baud. There is no physical floor for either;
// the figures are set against their targets: a median tick under 200 us,
// the process under 1 % of a core (measure in a Release build).
#include <benchmark/benchmark.h>

#include "LinkBenchSupport.h"

namespace {

using namespace link_bench;

constexpr Tick kSettleMs = 5000;
constexpr double kTickTargetUs = 200;
constexpr double kIdleTargetPercent = 1;

void BM_TickAndIdleCost(benchmark::State& state) {
  Connection connection;
  for (auto _ : state) {
    if (!connection.Connect()) {
      state.SkipWithError("the controller was not recognised");
      return;
    }
    RunConnected(*connection.model, *connection.port, connection.timers, kSettleMs);
    const Tick runMs = static_cast<Tick>(RunSeconds()) * 1000;
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const RunStats stats = RunConnected(*connection.model, *connection.port, connection.timers, runMs);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpuPercent = (ProcessCpuSeconds() - cpuBefore) / wall * 100;
    state.SetIterationTime(wall);

    const double tickUs = Median(stats.tickCpuUs);
    const double tick99Us = Percentile(stats.tickCpuUs, 99);
    state.counters["tick_median_us"] = tickUs;
    state.counters["tick_p99_us"] = tick99Us;
    state.counters["process_cpu_percent"] = cpuPercent;
    PrintFigure("tick CPU, median", tickUs, "us", "target", kTickTargetUs, "ratio < 1");
    PrintFigure("tick CPU, 99th percentile", tick99Us, "us", "tick period", kTickMs * 1000.0, "(share of the tick)");
    PrintFigure("process CPU while connected and idle", cpuPercent, "%", "target", kIdleTargetPercent, "ratio < 1");
    std::printf("  link lost: %s, frames: %d in %u s\n", stats.linkLost ? "YES" : "no", stats.frames, runMs / 1000);
    if (stats.linkLost) state.SkipWithError("the link was lost");
    connection.model->Disconnect();
  }
}

}  // namespace

BENCHMARK(BM_TickAndIdleCost)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
