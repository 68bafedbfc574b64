// Redrawing the oscilloscope's chart zoomed out over a one-hour recording:
// 49 line series (the oscilloscope's channels, with their pen widths and
// styles, the OBD and NDR4 ones with gaps) of 36,000 samples each (ten a
// second), all shown, in a 1024 x 600 chart drawn offscreen. Each frame
// lays the plot out and draws every series from its min/max envelopes, one
// bar per pixel column, the series decimated by the GUI thread and one pool
// thread at once (the time is the frame's wall time). The floor is filling
// the chart's pixels once, the least any redraw of it costs on the machine;
// the ratio says how many such fills a frame costs. Target: a ratio of at
// most 150.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/vcl/Application.h"

namespace {

constexpr int kSamples = 36000;
constexpr int kChartWidth = 1024;
constexpr int kChartHeight = 600;
constexpr double kTargetRatio = 150.0;

// The pen of each channel in the oscilloscope's order: 29 of the
// controller, 14 OBD, 6 NDR4 (width, style, gaps where the data is invalid).
struct Channel {
  int width;
  Qt::PenStyle style;
  bool with_gaps;
  bool line_hidden;
};

std::vector<Channel> Channels() {
  std::vector<Channel> channels;
  for (int i = 0; i < 9; ++i) channels.push_back({1, Qt::SolidLine, false, false});   // pressures, lambdas, ...
  channels.push_back({1, Qt::SolidLine, false, true});                                // the time base
  channels.push_back({8, Qt::SolidLine, false, false});                               // on gas
  for (int i = 0; i < 16; ++i) channels.push_back({1, Qt::SolidLine, false, false});  // injection times
  channels.push_back({5, Qt::SolidLine, false, false});                               // heating
  channels.push_back({3, Qt::SolidLine, false, false});                               // reducer emptying
  channels.push_back({1, Qt::DashLine, true, false});                                 // OBD activity
  channels.push_back({2, Qt::DotLine, true, false});                                  // OBD error count
  channels.push_back({4, Qt::DotLine, true, false});                                  // closed loop
  for (int i = 0; i < 11; ++i) channels.push_back({1, Qt::DashLine, true, false});    // trims, OBD speed
  channels.push_back({1, Qt::DashLine, true, false});                                 // NDR4 trim
  channels.push_back({1, Qt::DashLine, true, false});                                 // NDR4 deviation
  channels.push_back({8, Qt::SolidLine, true, false});                                // forced petrol
  for (int i = 0; i < 3; ++i) channels.push_back({1, Qt::DashLine, true, true});      // hidden NDR4 flags
  return channels;
}

struct Environment {
  Environment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<vcl::Application>(argc, argv);
    chart = std::make_unique<charts::Chart>(nullptr, 96);
    chart->resize(kChartWidth, kChartHeight);
    chart->LeftAxis()->SetMinMax(0.0, 5.0);
    chart->BottomAxis()->SetMinMax(0.0, kSamples);
    const std::vector<Channel> channels = Channels();
    for (std::size_t c = 0; c < channels.size(); ++c) {
      charts::LineSeries* series = chart->AddLineSeries();
      series->SetPenWidth(channels[c].width);
      series->SetPenStyle(channels[c].style);
      series->SetPenCap(channels[c].width > 1 ? Qt::FlatCap : Qt::RoundCap);
      series->SetLineVisible(!channels[c].line_hidden);
      series->SetColor(static_cast<vcl::TColor>(0x203040 * (c + 1)) & 0xFFFFFF);
      for (int i = 0; i < kSamples; ++i) {
        const double t = i / 10.0;
        // A slow drift, a faster wave and some noise, within the 0 … 5 band.
        const double value = 2.5 + 1.5 * std::sin(t / (60.0 + c * 7.0)) + 0.6 * std::sin(t * (0.9 + c * 0.05)) +
                             ((i * 7919 + static_cast<int>(c) * 104729) % 97) / 200.0;
        if (channels[c].with_gaps && (i / 900) % 3 == 1) {
          series->AddNull(i);
        } else {
          series->Add(i, value);
        }
      }
    }
    chart->show();
    QApplication::processEvents();
  }

  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<vcl::Application> app;
  std::unique_ptr<charts::Chart> chart;
};

// The fastest of several rounds, so that a busy machine moves the floor
// as little as it can.
double FillFloorMs() {
  QImage image(kChartWidth, kChartHeight, QImage::Format_ARGB32_Premultiplied);
  constexpr int kRounds = 10;
  constexpr int kFills = 50;
  double best = 0.0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFills; ++i) {
      image.fill(i % 2 ? Qt::white : Qt::black);
      benchmark::DoNotOptimize(image.constBits());
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFills;
    if (round == 0 || ms < best) best = ms;
  }
  return best;
}

void BM_RedrawZoomedOutHour(benchmark::State& state) {
  static Environment environment;
  environment.chart->ReplotNow();  // envelopes of the freshly added samples
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) environment.chart->ReplotNow();
  const double frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double floorMs = FillFloorMs();
  state.counters["frame_ms"] = frameMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = frameMs / floorMs;
  std::printf("%-44s %10.3f ms   %-22s %10.3f ms   ratio %7.1f   target: ratio at most %.0f (%s)\n",
              "redraw, 49 series x 36000 samples", frameMs, "floor: one pixel fill", floorMs, frameMs / floorMs,
              kTargetRatio, frameMs <= kTargetRatio * floorMs ? "met" : "MISSED");
  std::fflush(stdout);
  state.SetLabel("1024 x 600 offscreen, zoomed out over one hour");
}

}  // namespace

BENCHMARK(BM_RedrawZoomedOutHour)->Unit(benchmark::kMillisecond)->Iterations(60);
