// A whole autocalibration against the stand-alone emulated controller idling
// its emulated engine, behind a pseudo-terminal paced at 9600 baud, run as
// the program runs it in real time: a tick every 20 ms, a live frame asked
// on every 100 ms refresh, a pass of the program on its 150 ms timer and
// one more per completed data cycle. Its floor is the time the program's
// steps must wait by their own clocks (the warm reducer, the waits, the
// measurement, each search's settle time). Target: wall time at most 1.1
// times that.
#include <benchmark/benchmark.h>

#include "LinkBenchSupport.h"
#include "core/autocalibration/CalibrationProgram.h"
#include "core/autocalibration/IKZakonczenieKalibracji.h"
#include "core/autocalibration/Instrukcja_v2.h"
#include "core/foundation/ImprovedVCLTimer.h"

namespace {

using namespace link_bench;

constexpr Tick kPassMs = 150;
constexpr Tick kLimitMs = 400000;

struct AbortCount {
  void Aborted(void*) { ++count; }
  int count = 0;
};

void BM_Autocalibration(benchmark::State& state) {
  Connection connection({"--one-wire", "--engine"});
  for (auto _ : state) {
    if (!connection.Connect()) {
      state.SkipWithError("the controller was not recognised");
      return;
    }
    TVexo_v2& model = *connection.model;
    model.GetKontroler()->GrantWrites();
    RunConnected(model, *connection.port, connection.timers, 2000);

    TListaInstrukcji_v2 list;
    AbortCount aborts;
    list.SetVirtualVexo(connection.model, nullptr, nullptr, nullptr);
    list.AbortEvent.AddNotifyEvent(TNotifyEvent(&aborts, &AbortCount::Aborted));
    vexo::calibration::BuildProgram(list, 0, false, {});
    const double floorMs = vexo::calibration::PrescribedWaitSeconds(list) * 1000.0;

    const Tick start = platform::GetTickCount();
    Tick nextTick = start + kTickMs;
    Tick nextRefresh = start + kRefreshMs;
    Tick nextPass = start + kPassMs;
    while (!list.IsFinished() && aborts.count == 0 &&
           !platform::HasDeadlinePassed(platform::GetTickCount(), start + kLimitMs)) {
      const Tick now = platform::GetTickCount();
      if (!platform::HasDeadlinePassed(now, nextTick)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(nextTick - now));
        continue;
      }
      nextTick += kTickMs;
      connection.timers.RunDue();
      if (platform::HasDeadlinePassed(now, nextRefresh)) {
        nextRefresh += kRefreshMs;
        model.RequestLiveFrame();
      }
      model.Process();
      bool pass = false;
      if (platform::HasDeadlinePassed(now, nextPass)) {
        nextPass = now + kPassMs;
        pass = true;
      }
      TKontrolerVexo_v2* logic = model.GetKontroler();
      if (logic->IsCycleComplete()) {
        logic->ClearCycleComplete();
        pass = true;
      }
      if (pass) list.Process();
      if (!model.IsConnected()) break;
    }
    const double wallMs = static_cast<double>(platform::GetTickCount() - start);
    state.SetIterationTime(wallMs / 1000.0);
    const auto* finishing = dynamic_cast<const TIKZakonczenieKalibracji*>(list.GetCurrent());
    const bool succeeded = list.IsFinished() && aborts.count == 0 && finishing && finishing->HasSucceeded();
    state.counters["wall_s"] = wallMs / 1000.0;
    state.counters["floor_s"] = floorMs / 1000.0;
    state.counters["ratio"] = wallMs / floorMs;
    PrintFigure("autocalibration, whole run", wallMs / 1000.0, "s", "prescribed waits", floorMs / 1000.0,
                "ratio <= 1.1");
    std::printf("  ended: %s, multiplier found: %.2f\n", succeeded ? "calibrated" : "NOT calibrated", [&] {
      TAVirtualVexoScalarParam* multiplier = nullptr;
      return model.GetScalarParam(181, multiplier) ? multiplier->GetFirstValue() : 0.0;
    }());
    if (!succeeded) state.SkipWithError("the calibration did not end on its finishing step");
    model.Disconnect();
  }
}

}  // namespace

BENCHMARK(BM_Autocalibration)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
