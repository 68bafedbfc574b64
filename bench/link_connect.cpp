// Connect to ready: from the connect request (the version recognition on
// the serial port) to the first complete decode of the controller's image,
// on the emulated controller behind a pseudo-terminal paced at 9600 baud,
// with the real RS-232 port. The floor is the wire time of the bytes
// exchanged (ten bits a byte) plus the pauses the serial port prescribes
// (300 ms to settle after closing, 50 ms after opening). Target: at most
// 1.2 times the floor.
#include <benchmark/benchmark.h>

#include <chrono>

#include "LinkBenchSupport.h"

namespace {

using namespace link_bench;

void ConnectToReady(benchmark::State& state, std::vector<std::string> options, double floorMs, const char* what) {
  Connection connection(std::move(options));
  std::vector<double> figures;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool recognised = connection.Connect();
    const auto end = std::chrono::steady_clock::now();
    if (!recognised) {
      state.SkipWithError("the controller was not recognised");
      return;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    figures.push_back(seconds * 1000);
    connection.model->Disconnect();
  }
  const double figure = Median(figures);
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = figure / floorMs;
  PrintFigure(what, figure, "ms", "floor", floorMs, "ratio <= 1.2");
}

// A controller that does not hear the line while it sends (one wire): it
// answers the first copy of the probe once its 4 bytes to the controller's
// address are in, and the image (1026 bytes) follows; the probe's other 4
// bytes and the later copies go by while it sends.
void BM_ConnectToReady_OneWire(benchmark::State& state) {
  ConnectToReady(state, {"--one-wire"}, kCloseSettleMs + kOpenSettleMs + WireMs(kProbeBytes + kImageAnswerBytes),
                 "connect to ready, one wire");
}

// A controller that hears and answers every copy of the probe (a wire each
// way): it answers once the first copy's 4 bytes to its address are in, and
// its three images leave back to back while the tool's other probe bytes
// travel on the tool's own wire. The recognition takes up all three images
// before it hands the line over.
void BM_ConnectToReady_EveryCopyAnswered(benchmark::State& state) {
  ConnectToReady(state, {},
                 kCloseSettleMs + kOpenSettleMs + WireMs(kProbeBytes / 2 + 3 * kImageAnswerBytes),
                 "connect to ready, every probe copy answered");
}

}  // namespace

BENCHMARK(BM_ConnectToReady_OneWire)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectToReady_EveryCopyAnswered)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
