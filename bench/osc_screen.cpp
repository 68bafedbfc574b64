// The oscilloscope screen on its real frame (1024 x 600, offscreen) with
// every one of its 49 channels shown:
// - live recording at 10 samples a second: the cost of one sample in the
//   20 ms tick (the chart's window shift, the new points, one record
//   appended), its median under 200 µs; and the process's CPU share while
//   the event loop runs the tick every 20 ms and a sample every 100 ms for
//   five seconds, redraws included, under 3 % of one core;
// - a one-hour recording (36,000 samples) played back: each redraw after a
//   scroll of the window, under 16 ms, and after each step of the window
//   from 200 samples to the whole hour, the worst at most 250 times the
//   floor.
// The floor of the tick is appending one point to each of the 49 series, the
// least a sample can cost; the floor of a redraw is filling the chart's
// pixels once.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchReport.h"
#include "app/foundation/QtTimerScheduler.h"
#include "core/foundation/TimerScheduler.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/ScrollBar.h"

namespace {

namespace osc = vexo::oscilloscope;
constexpr int kWidth = 1024;
constexpr int kHeight = 600;
constexpr int kHourSamples = 36000;

boost::shared_ptr<TVexo_v7> NewModel() {
  boost::shared_ptr<TVexo_v7> model(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  model->Initialize(nullptr);
  return model;
}

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

struct Screen {
  Screen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<vcl::Application>(argc, argv);
    vexo::SetTimerScheduler(&timers);
    model = NewModel();
    osc::OscilloscopeServices services;
    services.currentModel = [m = model] { return boost::shared_ptr<TAVirtualVexo>(m); };
    services.createPlaybackModel = [] { return boost::shared_ptr<TVexo_v2>(NewModel()); };
    frame = std::make_unique<TFrameOscyloskop>(nullptr, std::move(services), vexo::params::DesignScale(96));
    frame->resize(kWidth, kHeight);
    frame->SetVirtualVexo(model);
    for (charts::Series* series : frame->Wykresy) series->SetActive(true);
    for (int number : {1030, 1050, 1051, 1040, 1041, 1080, 1110, 1111, 680, 1232}) {
      TAVirtualVexoScalarParam* param = nullptr;
      if (model->GetScalarParam(number, param)) params.push_back(param);
    }
    frame->show();
    QApplication::processEvents();
  }
  ~Screen() {
    frame.reset();
    vexo::SetTimerScheduler(nullptr);
  }
  // New values for a sample: a wave on every parameter the test moves.
  void Move(int n) {
    for (std::size_t i = 0; i < params.size(); ++i) params[i]->SetFirstValue(1 + std::fmod(n * 0.37 + i, 3.0));
  }

  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<vcl::Application> app;
  vexo::QtTimerScheduler timers;
  boost::shared_ptr<TVexo_v7> model;
  std::unique_ptr<TFrameOscyloskop> frame;
  std::vector<TAVirtualVexoScalarParam*> params;
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_LiveSampleTick(benchmark::State& state) {
  Screen& screen = TheScreen();
  TGuiOscyloskop& gui = screen.frame->GetGui();
  // A full window first: every later sample shifts all 201 points.
  for (int n = 0; n < 210; ++n) gui.AddProbka();
  std::vector<double> ticks;
  int n = 0;
  for (auto _ : state) {
    screen.Move(++n);
    const auto start = std::chrono::steady_clock::now();
    gui.AddProbka();
    ticks.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    // The chart's coalesced redraw runs in the event loop, not in the tick.
    QApplication::processEvents();
    state.ResumeTiming();
  }
  // The floor: one point appended to each series and removed again.
  std::vector<double> floors;
  for (int round = 0; round < 200; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (charts::Series* series : screen.frame->Wykresy) series->Add(300, 1.0);
    floors.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    for (charts::Series* series : screen.frame->Wykresy) series->Delete(series->Count() - 1);
  }
  const double median = Median(ticks);
  state.counters["tick_median_us"] = median;
  bench_report::PrintFigure("live sample in the 20 ms tick (median)", median, "us", "floor: 49 appends", Median(floors),
                            "under 200 us");
}

// Samples pushed one after another, each followed by the chart's coalesced
// redraw and its paint: the process's CPU time per sample, which does not
// depend on how busy the machine is the way a share of wall time does.
__attribute__((noinline)) double LiveSamplesCpuMs(Screen& screen, int samples, int first) {
  TGuiOscyloskop& gui = screen.frame->GetGui();
  const double cpu_start = ProcessCpuMs();
  for (int n = first; n < first + samples; ++n) {
    screen.Move(n);
    gui.AddProbka();
    // The redraw's timer, then the paint it asks for.
    QApplication::processEvents();
    QApplication::processEvents();
  }
  return (ProcessCpuMs() - cpu_start) / samples;
}

void BM_LiveSampleWithRedraw(benchmark::State& state) {
  Screen& screen = TheScreen();
  TGuiOscyloskop& gui = screen.frame->GetGui();
  for (int n = 0; n < 210; ++n) gui.AddProbka();
  QApplication::processEvents();
  std::vector<double> per_sample;
  int first = 0;
  for (auto _ : state) {
    per_sample.push_back(LiveSamplesCpuMs(screen, 50, first));
    first += 50;
  }
  const double median = Median(per_sample);
  state.counters["cpu_ms_per_sample"] = median;
  // At 10 samples a second, 3 % of one core leaves 3 ms a sample.
  bench_report::PrintFigure("live sample with its redraw: CPU (median)", median, "ms", "budget", 3.0,
                            "under 3 ms (3 % at 10 samples/s)");
}

void BM_LiveRecordingCpuShare(benchmark::State& state) {
  Screen& screen = TheScreen();
  TGuiOscyloskop& gui = screen.frame->GetGui();
  double share = 0.0;
  for (auto _ : state) {
    int n = 0;
    QTimer tick;  // the program's 20 ms tick, which pushes a sample every 5th time
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (++n % 5 == 0) {
        screen.Move(n);
        gui.AddProbka();
      }
    });
    const double cpu_start = ProcessCpuMs();
    QElapsedTimer wall;
    wall.start();
    tick.start();
    // An event loop that sleeps between events, as the program's does (a
    // timed processEvents would spin and count its own polling).
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    share = 100.0 * (ProcessCpuMs() - cpu_start) / static_cast<double>(wall.elapsed());
  }
  state.counters["cpu_percent"] = share;
  bench_report::PrintFigure("live recording, 10 samples/s: CPU of one core", share, "%", "budget", 3.0,
                            "under 3 % of one core");
}

double FillFloorMs() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  double best = 0.0;
  for (int round = 0; round < 10; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
      image.fill(i % 2 ? Qt::white : Qt::black);
      benchmark::DoNotOptimize(image.constBits());
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 20;
    if (round == 0 || ms < best) best = ms;
  }
  return best;
}

// One hour of samples written as the program writes its recordings.
std::string HourFile() {
  const std::string path = (std::filesystem::temp_directory_path() / "bench_osc_screen_hour.osc").string();
  TStrukturaPlikuOscyloskopu_VexoOscV2_v14 live;
  live.Open("");
  for (int i = 0; i < kHourSamples; ++i) {
    const double t = i / 10.0;
    for (const osc::RecordedChannel& channel : osc::RecordedChannels()) {
      const double value = 2 + std::sin(t / (50.0 + channel.parameter % 17)) + 0.4 * std::sin(t * 1.3);
      if (channel.doubles) (live.*channel.doubles).push_back(value * (channel.parameter == 1030 ? 1000 : 1));
      if (channel.bytes) (live.*channel.bytes).push_back((i / 600) % 3 == 1 ? 0 : 1);
    }
    live.AppendRecord();
  }
  live.Save(path);
  return path;
}

void BM_PlaybackHourScrollAndZoom(benchmark::State& state) {
  Screen& screen = TheScreen();
  TGuiOscyloskop& gui = screen.frame->GetGui();
  static const std::string file = HourFile();
  if (!gui.IsOdtwarzanie() && !gui.LoadFromFile(file)) {
    state.SkipWithError("the hour's recording did not load");
    return;
  }
  charts::Chart& chart = *screen.frame->ChartOscyloskop;
  chart.ReplotNow();
  std::vector<double> scroll_ms;
  std::vector<double> zoom_ms;
  for (auto _ : state) {
    // Scrolling: the window of 200 samples moved by a large step each time.
    for (int p = 0; p < kHourSamples - 200; p += 1200) {
      const auto start = std::chrono::steady_clock::now();
      screen.frame->ScrollBar->SetPosition(p);
      chart.ReplotNow();
      scroll_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Zooming out: the window widened 100 samples at a time up to the hour,
    // every twentieth step drawn.
    screen.frame->ScrollBar->SetPosition(0);
    gui.ResetWidoku();
    int step = 0;
    while (gui.GetSzerokoscOkna() < kHourSamples) {
      const auto start = std::chrono::steady_clock::now();
      gui.ZwiekszOkno();
      if (++step % 20 == 0 || gui.GetSzerokoscOkna() >= kHourSamples) {
        chart.ReplotNow();
        zoom_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
    }
    gui.ResetWidoku();
  }
  const double floor = FillFloorMs();
  const double scroll_worst = *std::max_element(scroll_ms.begin(), scroll_ms.end());
  const double zoom_worst = *std::max_element(zoom_ms.begin(), zoom_ms.end());
  state.counters["scroll_worst_ms"] = scroll_worst;
  state.counters["zoom_worst_ms"] = zoom_worst;
  bench_report::PrintFigure("one hour played back: scroll redraw (worst)", scroll_worst, "ms", "floor: one pixel fill",
                            floor, "under 16 ms");
  bench_report::PrintFigure("one hour played back: scroll redraw (median)", Median(scroll_ms), "ms",
                            "floor: one pixel fill", floor, "under 16 ms");
  bench_report::PrintFigure("one hour played back: zoom redraw (worst)", zoom_worst, "ms", "floor: one pixel fill",
                            floor,
                            zoom_worst <= 250.0 * floor ? "ratio at most 250 (met)" : "ratio at most 250 (MISSED)");
  bench_report::PrintFigure("one hour played back: zoom redraw (median)", Median(zoom_ms), "ms",
                            "floor: one pixel fill", floor, "under 16 ms");
}

}  // namespace

BENCHMARK(BM_LiveSampleTick)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_LiveSampleWithRedraw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LiveRecordingCpuShare)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlaybackHourScrollAndZoom)->Unit(benchmark::kMillisecond)->Iterations(3);
