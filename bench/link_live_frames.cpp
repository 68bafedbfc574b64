// Live-frame rate while connected and idle: the program's run state (a tick
// every 20 ms, a live frame asked on every 100 ms refresh) against the
// emulated controller behind a pseudo-terminal paced at 9600 baud (and once
// at 57600 baud, faster than the port), for a minute (VEXO_BENCH_SECONDS
// shortens it), after the connection's own traffic has settled. The rate
// the line and the prescribed pauses allow is one frame per refresh period
// or per exchange on the wire (4 + 73 bytes, ten bits a byte), whichever is
// longer. Target: at least 0.9 of it, steady (every 10-second window), with
// no link loss.
#include <benchmark/benchmark.h>

#include "LinkBenchSupport.h"

namespace {

using namespace link_bench;

constexpr Tick kSettleMs = 5000;
constexpr Tick kWindowMs = 10000;

void LiveFrameRate(benchmark::State& state, std::vector<std::string> options, const char* what) {
  Connection connection(std::move(options));
  for (auto _ : state) {
    if (!connection.Connect()) {
      state.SkipWithError("the controller was not recognised");
      return;
    }
    RunConnected(*connection.model, *connection.port, connection.timers, kSettleMs);
    const Tick runMs = static_cast<Tick>(RunSeconds()) * 1000;
    const RunStats stats = RunConnected(*connection.model, *connection.port, connection.timers, runMs, kWindowMs);
    state.SetIterationTime(runMs / 1000.0);

    const double exchangeMs = WireMs(kLiveFrameRequestBytes + kLiveFrameAnswerBytes);
    const double allowed = 1000.0 / std::max<double>(kRefreshMs, exchangeMs);
    const double rate = stats.frames * 1000.0 / runMs;
    double steadiest = rate;
    for (int frames : stats.framesPerWindow) steadiest = std::min(steadiest, frames * 1000.0 / kWindowMs);
    state.counters["frames_per_s"] = rate;
    state.counters["allowed_per_s"] = allowed;
    state.counters["ratio"] = rate / allowed;
    state.counters["lowest_window_ratio"] = steadiest / allowed;
    state.counters["give_ups"] = stats.giveUps;
    state.counters["link_lost"] = stats.linkLost;
    PrintFigure(what, rate, "/s", "allowed", allowed, "ratio >= 0.9");
    PrintFigure("  lowest 10-second window", steadiest, "/s", "allowed", allowed, "ratio >= 0.9");
    std::printf("  link lost: %s, port give-ups: %d, frames: %d in %u s\n", stats.linkLost ? "YES" : "no",
                stats.giveUps, stats.frames, runMs / 1000);
    if (stats.linkLost) state.SkipWithError("the link was lost");
    connection.model->Disconnect();
  }
}

void BM_LiveFrameRate_OneWire(benchmark::State& state) {
  LiveFrameRate(state, {"--one-wire"}, "live frames, one wire");
}

// The controller also answered every copy of the probe at the connect.
void BM_LiveFrameRate_EveryCopyAnswered(benchmark::State& state) {
  LiveFrameRate(state, {}, "live frames, every probe copy answered");
}

// The same, on a line that carries the controller's answers at 57600 baud
// while the port stays at 9600, handed over every 2 ms as a USB adapter hands
// over what it had buffered: the answers to the probe copies come faster than
// the port's speed would carry them.
void BM_LiveFrameRate_EveryCopyAnsweredFastLine(benchmark::State& state) {
  LiveFrameRate(state, {"--baud", "57600", "--slice", "2"}, "live frames, every copy answered, 57600-baud line");
}

}  // namespace

BENCHMARK(BM_LiveFrameRate_OneWire)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveFrameRate_EveryCopyAnswered)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LiveFrameRate_EveryCopyAnsweredFastLine)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
