// What the link costs when nobody answers on the other end, as percent of
// one core for the whole process (port worker included), against the
// stand-alone emulator in a process of its own on a pseudo-terminal paced at
// 9600 baud, through the real serial port:
// - a port search of a silent port (`vexo-emulator --device silent`): the
//   version recognition, again and again for ten seconds (VEXO_BENCH_SECONDS
//   changes it), run on the GUI thread with the application's waits, which
//   run Qt's event loop between their looks at the port; target under 10 %;
// - a pulled cable: connected and in the run state (a tick every 20 ms, a
//   frame asked on every 100 ms refresh), the emulator ends and its side of
//   the line closes. For the five seconds after: how many ticks after the
//   first write on the dead line the link is reported lost (and how soon
//   after the pull: that depends on where the exchanges stood), the process's
//   CPU, the write attempts made on the line and the longest tick but the
//   one that reports the loss and closes the port (a tick takes the port's
//   lock, so it shows how long the GUI thread waited for the worker).
//   Targets: lost by the next tick, CPU under 10 %, a few write attempts, no
//   tick over 5 ms.
// There is no physical floor for any of them; the figures are set against
// their targets (measure in a Release build).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "LinkBenchSupport.h"
#include "app/foundation/QtRecognitionWaits.h"
#include "support/RealLineDevice.h"

namespace {

using namespace link_bench;

constexpr double kSearchTargetPercent = 10;
constexpr double kPulledTargetPercent = 10;
constexpr double kLossTargetTicks = 1;
constexpr double kLongestTickTargetMs = 5;
constexpr Tick kConnectedBeforePullMs = 2000;
constexpr Tick kAfterPullMs = 5000;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// The event loop the application's waits run.
QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "bench_link_silent_cost";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

void BM_SearchOfASilentPort(benchmark::State& state) {
  Application();
  LoopTimerScheduler timers;
  EmulatorProcess emulator({"--device", "silent"});
  boost::shared_ptr<TCommPort_RS232> port(new TCommPort_RS232());
  port->SelectDevice(emulator.path());
  TInicjalizatorWersji recognition;
  recognition.SetWaits(std::make_unique<vexo::QtRecognitionWaits>());
  for (auto _ : state) {
    const auto runFor = std::chrono::seconds(RunSeconds(10));
    int recognitions = 0;
    bool answered = false;
    const double cpuBefore = ProcessCpuSeconds();
    const double guiBefore = ThreadCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - wallBefore < runFor) {
      recognition.Recognise(port);
      ++recognitions;
      answered = answered || recognition.IsRecognised() || recognition.IsFastProbeAnswered();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpuPercent = (ProcessCpuSeconds() - cpuBefore) / wall * 100;
    const double guiPercent = (ThreadCpuSeconds() - guiBefore) / wall * 100;
    state.SetIterationTime(wall);
    state.counters["process_cpu_percent"] = cpuPercent;
    state.counters["gui_thread_cpu_percent"] = guiPercent;
    PrintFigure("process CPU, search of a silent port", cpuPercent, "%", "target", kSearchTargetPercent, "ratio < 1");
    PrintFigure("GUI thread CPU, search of a silent port", guiPercent, "%", "target", kSearchTargetPercent,
                "ratio < 1");
    std::printf("  recognitions: %d in %.1f s\n", recognitions, wall);
    if (answered) state.SkipWithError("the silent port answered");
  }
}

// The real serial line, counting the writes made on it.
class CountingLine final : public testing_support::RealLineDevice {
 public:
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    writes.fetch_add(1);
    return RealLineDevice::Write(bytes, count);
  }

  std::atomic<long> writes{0};
};

void BM_PulledCable(benchmark::State& state) {
  LoopTimerScheduler timers;
  EmulatorProcess emulator({"--one-wire"});
  auto line = std::make_unique<CountingLine>();
  CountingLine& counted = *line;
  boost::shared_ptr<TCommPort_RS232> port(new TCommPort_RS232({}, std::move(line)));
  port->SelectDevice(emulator.path());
  TInicjalizatorWersji recognition;
  for (auto _ : state) {
    boost::shared_ptr<TVexo_v2> model = recognition.Recognise(port);
    if (!recognition.IsRecognised()) {
      state.SkipWithError("the controller was not recognised");
      return;
    }
    model->InitializeParams();
    if (RunConnected(*model, *port, timers, kConnectedBeforePullMs).linkLost) {
      state.SkipWithError("the link was lost before the cable was pulled");
      return;
    }

    emulator.Stop();
    counted.writes = 0;
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const Tick pulledAt = platform::GetTickCount();
    Tick nextTick = pulledAt + kTickMs;
    Tick nextRefresh = pulledAt + kRefreshMs;
    double lostAfterMs = -1;
    // Ticks that began after the first write on the dead line, up to the one
    // that reported the loss.
    int ticksAfterWrite = 0;
    double longestTickMs = 0;
    // The run state goes on as the program's does; a lost link only stops
    // the frame requests.
    while (!platform::HasDeadlinePassed(platform::GetTickCount(), pulledAt + kAfterPullMs)) {
      const Tick now = platform::GetTickCount();
      if (!platform::HasDeadlinePassed(now, nextTick)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(nextTick - now));
        continue;
      }
      nextTick += kTickMs;
      const auto tickStart = std::chrono::steady_clock::now();
      timers.RunDue();
      if (lostAfterMs < 0 && platform::HasDeadlinePassed(now, nextRefresh)) {
        nextRefresh += kRefreshMs;
        model->RequestLiveFrame();
      }
      const bool wasConnected = lostAfterMs < 0;
      if (wasConnected && counted.writes.load() > 0) ++ticksAfterWrite;
      model->Process();
      const double tickMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tickStart).count();
      if (wasConnected && !model->IsConnected()) {
        // This tick closed the port, which settles 300 ms as the serial
        // port prescribes: not a wait for the lock.
        lostAfterMs = now - pulledAt;
      } else {
        longestTickMs = std::max(longestTickMs, tickMs);
      }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpuPercent = (ProcessCpuSeconds() - cpuBefore) / wall * 100;
    const long writes = counted.writes.load();
    state.SetIterationTime(wall);
    state.counters["lost_after_ms"] = lostAfterMs;
    state.counters["ticks_from_first_write_to_loss"] = ticksAfterWrite;
    state.counters["process_cpu_percent"] = cpuPercent;
    state.counters["write_attempts"] = static_cast<double>(writes);
    state.counters["longest_tick_ms"] = longestTickMs;
    PrintFigure("ticks from the first write to the loss", ticksAfterWrite, "", "target", kLossTargetTicks,
                "ratio <= 1");
    std::printf("  link reported lost %.0f ms after the pull\n", lostAfterMs);
    PrintFigure("process CPU, 5 s after the pull", cpuPercent, "%", "target", kPulledTargetPercent, "ratio < 1");
    PrintFigure("longest tick after the pull", longestTickMs, "ms", "target", kLongestTickTargetMs, "ratio < 1");
    std::printf("  write attempts after the pull: %ld\n", writes);
    if (lostAfterMs < 0) state.SkipWithError("the link was never reported lost");
  }
}

}  // namespace

BENCHMARK(BM_SearchOfASilentPort)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PulledCable)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
