// The live indicators refreshed ten times a second: the whole program (the
// application controller, the brand controller, the main window with every
// frame, offscreen at 1024 x 768) runs its own event loop, and every 100 ms
// every value the indicators column shows changes (pressures, temperatures,
// voltages, engine speed, the sixteen injection times, the injectors'
// activity), as a live frame of a running engine would change them, so
// every value label, icon and the group boxes redraw on every refresh; and
// the oscilloscope takes one sample a step, as every completed live cycle
// gives it one, while its page is not the one shown.
// Figure: the process's CPU as percent of one core over ten seconds
// (VEXO_BENCH_SECONDS changes it); target under 3 %. The floor is the same
// program over the same time with nothing changing. Measure in a Release
// build.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BenchReport.h"
#include "ProgramEnvironment.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/oscilloscope/GuiOscyloskop.h"

namespace {

constexpr double kTargetPercent = 3.0;

int RunSeconds() {
  const char* text = std::getenv("VEXO_BENCH_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 10;
}

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

using Environment = bench_support::ProgramEnvironment;

// The values the column shows, and a new value for each on every step.
struct LiveValues {
  explicit LiveValues(TAVirtualVexo& model) {
    std::vector<int> numbers = {1030, 1050, 1051, 1110, 1111, 1040, 1041, 1080, 719};
    for (int n = 0; n < 8; ++n) {
      numbers.push_back(1001 + n);
      numbers.push_back(1021 + n);
      numbers.push_back(1061 + n);
    }
    for (int number : numbers) {
      TAVirtualVexoScalarParam* param = nullptr;
      if (model.GetScalarParam(number, param)) params.push_back({number, param});
    }
  }
  void Step(int step) {
    for (const auto& [number, param] : params) {
      double value = 0;
      if (number == 1030) {
        value = 800 + 37 * (step % 100);
      } else if (number >= 1061 && number <= 1068) {
        value = (step + number) % 2;
      } else if (number == 1110 || number == 1111) {
        value = 20 + step % 40;
      } else if (number == 719) {
        value = step % 100;
      } else {
        value = 0.5 + 0.01 * (step % 200);
      }
      param->SetFirstValue(value);
    }
  }
  std::vector<std::pair<int, TAVirtualVexoScalarParam*>> params;
};

// The program's CPU share over `seconds` of its event loop, which sleeps
// between events, with `each_100ms` run every 100 ms when given.
double CpuShare(int seconds, const std::function<void()>& each_100ms) {
  QTimer step;
  step.setInterval(100);
  if (each_100ms) QObject::connect(&step, &QTimer::timeout, each_100ms);
  const double cpu_start = ProcessCpuMs();
  QElapsedTimer wall;
  wall.start();
  step.start();
  QEventLoop loop;
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  loop.exec();
  step.stop();
  return 100.0 * (ProcessCpuMs() - cpu_start) / static_cast<double>(wall.elapsed());
}

void BM_IndicatorsTenTimesASecond(benchmark::State& state) {
  static Environment environment;
  for (auto _ : state) {
    auto program =
        std::make_unique<vexo::Program>(vexo::ProgramOptions{}, environment.folders, TKontrolerAplikacji::Services{});
    if (program->Start() != TKontrolerAplikacji::StartResult::kRun || !program->MainWindow().isVisible()) {
      state.SkipWithError("the program did not start");
      break;
    }
    program->MainWindow().resize(1024, 768);
    // Settle after the start-up's first layouts and paints.
    CpuShare(1, {});
    LiveValues values(*program->Application().GetVirtualVexo());
    const int seconds = RunSeconds();
    const double idle = CpuShare(seconds, {});
    int n = 0;
    const double share = CpuShare(seconds, [&] {
      values.Step(++n);
      if (const auto& oscilloscope = GuiOscyloskop()) oscilloscope->AddProbka();
    });
    state.counters["cpu_percent"] = share;
    state.counters["idle_percent"] = idle;
    state.counters["values_changed"] = static_cast<double>(values.params.size());
    bench_report::PrintFigure("indicators refreshed 10/s: program CPU of one core", share, "%", "floor: program idle",
                              idle, "under 3 % of one core");
    bench_report::PrintFigure("indicators refreshed 10/s: against the budget", share, "%", "budget", kTargetPercent,
                              "ratio < 1");
    program->Stop();
    program.reset();
  }
}
BENCHMARK(BM_IndicatorsTenTimesASecond)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
