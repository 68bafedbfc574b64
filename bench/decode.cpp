// Decode cost: placing a generation-2 memory image (1021 bytes) and a live
// frame (68 bytes) into the model's parameters and the decode pass that turns
// them into values, as a tick does after an answer. The floor is the time
// the 9600-baud line takes to bring that answer (ten bits a byte, frame
// included); the ratio is the share of it the decode costs.
#include <benchmark/benchmark.h>

#include <boost/shared_ptr.hpp>
#include <chrono>
#include <cstdio>
#include <vector>

#include "LinkBenchSupport.h"
#include "core/params/VirtVexoParamBucket.h"

namespace {

using namespace link_bench;

// Two images that differ in every byte, so that every pass has every
// parameter to decode again.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

template <class Place>
void Decode(benchmark::State& state, std::size_t size, double answerBytes, const char* what, Place place) {
  LoopTimerScheduler timers;
  TVexo_v2 model(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  model.Initialize(nullptr);
  const std::vector<std::uint8_t> images[2] = {Pattern(size, 1), Pattern(size, 2)};
  int which = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    place(model, images[which]);
    model.GetBucket().DecodeAll();
    which ^= 1;
  }
  const double elapsedUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double decodeUs = elapsedUs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double floorUs = WireMs(answerBytes) * 1000;
  state.counters["decode_us"] = decodeUs;
  state.counters["floor_us"] = floorUs;
  state.counters["ratio"] = decodeUs / floorUs;
  state.SetLabel(what);
}

void BM_DecodeMemoryImage(benchmark::State& state) {
  Decode(state, 1021, kImageAnswerBytes, "memory image, floor: its 1026 bytes at 9600 baud",
         [](TVexo_v2& model, const std::vector<std::uint8_t>& image) { model.DecodeMemoryImage(image); });
}

void BM_DecodeLiveFrame(benchmark::State& state) {
  Decode(state, 68, kLiveFrameAnswerBytes, "live frame, floor: its 73 bytes at 9600 baud",
         [](TVexo_v2& model, const std::vector<std::uint8_t>& frame) { model.DecodeLiveFrame(frame); });
}

}  // namespace

BENCHMARK(BM_DecodeMemoryImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeLiveFrame)->Unit(benchmark::kMicrosecond);
