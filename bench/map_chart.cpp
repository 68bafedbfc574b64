// The map chart's two costly steps. Redraw: the maps page at its design size
// (786 x 473) in the 3-D correction-map view, turned, with the 338 cells of
// the correction map coloured on the 27-step scale, painted offscreen;
// target under 16 ms a frame. Fit: the cubic least-squares fit of the
// largest collected map, 256 points (one a kPa), sampled every 0.1 ms;
// target under 200 ms. The floors: filling the chart's pixels once, and
// evaluating the cubic at the points once per allowed minimiser step.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchReport.h"
#include "app/foundation/QtTimerScheduler.h"
#include "core/foundation/TimerScheduler.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "ui/charts/Chart3D.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/maps/MapFit.h"
#include "ui/vcl/Application.h"

namespace {

constexpr double kRedrawTargetMs = 16.0;
constexpr double kFitTargetMs = 200.0;

struct Environment {
  Environment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<vcl::Application>(argc, argv);
    vexo::SetTimerScheduler(&scheduler);
    model.reset(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
    model->Initialize(nullptr);
    frame = std::make_unique<TFrameWykresMap>(nullptr, vexo::params::DesignScale(96));
    frame->resize(TFrameWykresMap::kDesignWidth, TFrameWykresMap::kDesignHeight);
    frame->SetVirtualVexo(model);
    GuiWykresMap()->ZmianaWidoku().Enable3D();
    GuiWykresMap()->ZmianaWidoku().Show3D(true);
    TEditableMap_v2& map = *GuiWykresMap()->GetMapaKorekcji();
    for (int row = 0; row < 13; ++row) {
      for (int column = 0; column < 26; ++column)
        map.GetPoint(column, row)->SetValue(40.0 * std::sin(row * 0.5 + column * 0.3));
    }
    GuiWykresMap()->SzarzenieMapyKorekcji.RestoreColors();
    GuiWykresMap()->KolorujMapeKorekcji();
  }
  ~Environment() {
    frame.reset();
    GuiWykresMap().reset();
    vexo::SetTimerScheduler(nullptr);
  }
  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<vcl::Application> app;
  vexo::QtTimerScheduler scheduler;
  boost::shared_ptr<TVexo_v7> model;
  std::unique_ptr<TFrameWykresMap> frame;
};

Environment& Env() {
  static Environment environment;
  return environment;
}

double FillFloorMs(QImage& image) {
  double best = 0.0;
  for (int round = 0; round < 10; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
      image.fill(i % 2 ? Qt::white : Qt::black);
      benchmark::DoNotOptimize(image.constBits());
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 50;
    if (round == 0 || ms < best) best = ms;
  }
  return best;
}

void BM_RedrawCorrectionMap3D(benchmark::State& state) {
  charts::Chart3D& chart = *Env().frame->ChartMap;
  QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
  int rotation = 300;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Each frame a step of the turn, then the whole chart painted.
    chart.SetRotation(rotation);
    rotation = rotation >= 359 ? 300 : rotation + 1;
    QPainter painter(&image);
    chart.Render(painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  const double frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double floorMs = FillFloorMs(image);
  state.counters["frame_ms"] = frameMs;
  bench_report::PrintFigure("3-D correction map redraw, 338 coloured cells", frameMs, "ms", "floor: one pixel fill",
                            floorMs, frameMs < kRedrawTargetMs ? "under 16 ms (met)" : "under 16 ms (MISSED)");
}

void BM_FitLargestMap(benchmark::State& state) {
  std::vector<double> x;
  std::vector<double> y;
  for (int kpa = 0; kpa < 256; ++kpa) {
    const double ms = 1.0 + kpa * 0.09;
    x.push_back(ms);
    y.push_back(3.0 + 9.0 * ms - 0.2 * ms * ms + 0.002 * ms * ms * ms + 0.3 * std::sin(kpa));
  }
  std::vector<double> sampleX;
  std::vector<double> sampleY;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    maps::FitAndSample(x, y, 0.1, TGuiWykresMap::kStopienAproksymacji, sampleX, sampleY);
    benchmark::DoNotOptimize(sampleY.data());
  }
  const double fitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                       static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  // The floor: the model evaluated at every point for each of the
  // minimiser's allowed 500 evaluations.
  std::vector<double> p = {0.01, 18.0, -1.0, 0.013};
  const auto floor_start = std::chrono::steady_clock::now();
  double sum = 0.0;
  for (int evaluation = 0; evaluation < 500; ++evaluation) {
    for (double at : x) sum += maps::WartoscWielomianu(at, p, TGuiWykresMap::kStopienAproksymacji);
  }
  benchmark::DoNotOptimize(sum);
  const double floorMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - floor_start).count();
  state.counters["fit_ms"] = fitMs;
  bench_report::PrintFigure("fit of the largest map, 256 points", fitMs, "ms", "budget: 500 model passes", floorMs,
                            fitMs < kFitTargetMs ? "under 200 ms (met)" : "under 200 ms (MISSED)");
}

}  // namespace

BENCHMARK(BM_RedrawCorrectionMap3D)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_FitLargestMap)->Unit(benchmark::kMillisecond)->Iterations(20);
