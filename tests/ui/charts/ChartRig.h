#pragma once

// A chart of known size with a known plot rectangle, and what the tests read
// off its pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMargins>
#include <QSemaphore>
#include <QThreadPool>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TestPaths.h"
#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"

namespace charts_test {

// 640 x 480 with the plot 40 pixels from the left, 20 from the top, 30 from
// the right and 50 from the bottom: the plot rectangle starts at (40, 20) and
// is 570 pixels wide and 410 high (its last row is 429).
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPlotLeft = 40;
constexpr int kPlotTop = 20;
constexpr int kPlotWidth = 570;
constexpr int kPlotHeight = 410;
constexpr int kPlotBottom = kPlotTop + kPlotHeight - 1;

inline std::unique_ptr<charts::Chart> KnownChart(int pixels_per_inch = 96) {
  auto chart = std::make_unique<charts::Chart>(nullptr, pixels_per_inch);
  chart->resize(kWidth, kHeight);
  chart->SetPlotMargins(
      QMargins(kPlotLeft, kPlotTop, kWidth - kPlotLeft - kPlotWidth, kHeight - kPlotTop - kPlotHeight));
  chart->BottomAxis()->SetMinMax(0.0, 100.0);
  chart->LeftAxis()->SetMinMax(0.0, 10.0);
  return chart;
}

// The chart as drawn now.
inline QImage Picture(charts::Chart& chart) {
  chart.ReplotNow();
  return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor At(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

inline void SavePicture(charts::Chart& chart, const std::string& name, int ppi) {
  const std::filesystem::path file = testing_support::OutputDir() / (name + "_" + std::to_string(ppi) + "ppi.png");
  ASSERT_TRUE(Picture(chart).save(QString::fromStdString(file.string())));
}

// Holds every thread of Qt's global pool until it goes, so that nothing
// given to the pool meanwhile starts.
class PoolHeld {
 public:
  PoolHeld() : threads_(QThreadPool::globalInstance()->maxThreadCount()) {
    for (int i = 0; i < threads_; ++i) {
      QThreadPool::globalInstance()->start([this] {
        started_.release();
        release_.acquire();
      });
    }
    started_.acquire(threads_);
  }
  ~PoolHeld() {
    release_.release(threads_);
    QThreadPool::globalInstance()->waitForDone();
  }
  PoolHeld(const PoolHeld&) = delete;
  PoolHeld& operator=(const PoolHeld&) = delete;

 private:
  const int threads_;
  QSemaphore started_;
  QSemaphore release_;
};

}  // namespace charts_test
