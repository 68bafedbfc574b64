// A redraw in which a long series cannot be decimated because an allocation
// fails, on the GUI thread or on the pool thread that helps it: the redraw
// ends without that series, the failure is shown once, as an error of any
// event handler is (once also while it lasts over several redraws), and the
// next redraw draws every series again.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <atomic>
#include <cstddef>
#include <new>
#include <ostream>
#include <thread>

#include "ChartRig.h"
#include "support/ScriptedMessageBoxSink.h"
#include "ui/vcl/Application.h"

namespace chart_redraw_failure {

// Which allocations of a thread fail.
enum class Fails { kNone, kFirst, kEvery };

// Fails, while armed, allocations as large as a decimation's column entries
// for every column of the test chart's plot, on the threads chosen. Nothing
// else a redraw asks of `operator new` on these threads is that large once
// the chart has been drawn at its size. When the pool thread is to fail, the
// GUI thread's first such allocation waits until it has: the helper then
// surely decimates a series, whichever the GUI thread has taken.
struct AllocationFault {
  std::atomic<bool> armed{false};
  std::size_t bytes = 0;
  std::thread::id gui;
  Fails gui_fails = Fails::kNone;
  Fails pool_fails = Fails::kNone;
  std::atomic<bool> gui_failed{false};
  std::atomic<bool> pool_failed{false};

  bool ShouldFail(std::size_t size) {
    if (!armed.load(std::memory_order_acquire) || size < bytes) return false;
    if (std::this_thread::get_id() == gui) {
      if (pool_fails != Fails::kNone) pool_failed.wait(false);
      return Take(gui_fails, gui_failed);
    }
    const bool fail = Take(pool_fails, pool_failed);
    pool_failed.notify_all();
    return fail;
  }

  static bool Take(Fails fails, std::atomic<bool>& failed) {
    if (fails == Fails::kEvery) {
      failed.store(true);
      return true;
    }
    return fails == Fails::kFirst && !failed.exchange(true);
  }
};

// Zero-initialised before anything runs, so allocations made before the
// test's own start find it disarmed.
AllocationFault fault;

}  // namespace chart_redraw_failure

// Every allocation of this test program goes through the fault first, and
// then to the allocator that would have served it (the sanitizer's, or the
// C++ library's).
void* operator new(std::size_t size) {
  if (chart_redraw_failure::fault.ShouldFail(size)) throw std::bad_alloc();
  using New = void* (*)(std::size_t);
  static const New next = reinterpret_cast<New>(::dlsym(RTLD_NEXT, "_Znwm"));
  return next(size);
}

namespace chart_redraw_failure {

using namespace charts_test;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Whether any pixel of the plot has that colour.
bool Shows(const QImage& picture, const QColor& colour) {
  for (int y = kPlotTop; y <= kPlotBottom; ++y) {
    for (int x = kPlotLeft; x < kPlotLeft + kPlotWidth; ++x) {
      if (picture.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

int SeriesShown(const QImage& picture) {
  return (Shows(picture, kRed) ? 1 : 0) + (Shows(picture, kBlue) ? 1 : 0);
}

struct FailureCase {
  const char* name;
  bool hold_pool;  // every pool thread busy: the GUI thread decimates all
  Fails gui_fails;
  Fails pool_fails;
  int shown;  // of the two series
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

const FailureCase kFailureCases[] = {
    // The GUI thread takes the series in order: the first fails.
    {"OnTheGuiThread", true, Fails::kFirst, Fails::kNone, 1},
    // The series the helper takes first fails, the other is drawn.
    {"OnThePoolThread", false, Fails::kNone, Fails::kFirst, 1},
    // Both threads fail every decimation they take: one report still.
    {"OnBothThreads", false, Fails::kEvery, Fails::kEvery, 0},
};

class ChartRedrawFailureTest : public ::testing::TestWithParam<FailureCase> {
 protected:
  ChartRedrawFailureTest() : app_(*vcl::Application::Instance()), previous_display_(app_.GetExceptionDisplay()) {
    app_.SetExceptionDisplay(&display_);
  }
  ~ChartRedrawFailureTest() override {
    fault.armed.store(false);
    app_.SetExceptionDisplay(previous_display_);
  }

  // The picture of a redraw made with the fault armed as the case says; the
  // report of a failure is delivered after it. The chart is shown: a grab
  // of a chart never shown lays it out for its size and redraws it again.
  QImage PictureWithFault(charts::Chart& chart, const FailureCase& c) {
    fault.bytes = kPlotWidth * sizeof(charts::ColumnEnvelope);
    fault.gui = std::this_thread::get_id();
    fault.gui_fails = c.gui_fails;
    fault.pool_fails = c.pool_fails;
    fault.gui_failed.store(false);
    fault.pool_failed.store(false);
    {
      std::unique_ptr<PoolHeld> held = c.hold_pool ? std::make_unique<PoolHeld>() : nullptr;
      fault.armed.store(true, std::memory_order_release);
      EXPECT_NO_THROW(chart.ReplotNow());
      fault.armed.store(false);
    }
    const QImage picture = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    vcl::Application::ProcessMessages();
    return picture;
  }

  vcl::Application& app_;
  vexo::IMessageBoxSink* previous_display_;
  testing_support::ScriptedMessageBoxSink display_;
};

TEST_P(ChartRedrawFailureTest, RedrawEndsWithoutTheSeriesShowsTheFailureOnceAndLaterRedrawsDrawAll) {
  const FailureCase& c = GetParam();
  auto chart = KnownChart();
  // 5,000 samples each over the 570 columns: both decimated.
  charts::LineSeries* low = chart->AddLineSeries();
  low->SetColor(vcl::clRed);
  charts::LineSeries* high = chart->AddLineSeries();
  high->SetColor(vcl::clBlue);
  for (int i = 0; i < 5000; ++i) {
    low->Add(i * 0.02, 3.0);
    high->Add(i * 0.02, 7.0);
  }
  chart->show();
  vcl::Application::ProcessMessages();
  // Drawn once at its size, so the raster's buffers are there already.
  ASSERT_EQ(SeriesShown(Picture(*chart)), 2);

  const QImage failed = PictureWithFault(*chart, c);
  EXPECT_EQ(SeriesShown(failed), c.shown);
  ASSERT_EQ(display_.boxes().size(), 1u);
  EXPECT_EQ(display_.last().text, "std::bad_alloc.");

  // A failure that lasts is shown once, not at every redraw.
  EXPECT_EQ(SeriesShown(PictureWithFault(*chart, c)), c.shown);
  EXPECT_EQ(display_.boxes().size(), 1u);

  const QImage next = Picture(*chart);
  vcl::Application::ProcessMessages();
  EXPECT_EQ(SeriesShown(next), 2);
  EXPECT_EQ(display_.boxes().size(), 1u);

  // After a redraw of every series, a failure is shown again.
  EXPECT_EQ(SeriesShown(PictureWithFault(*chart, c)), c.shown);
  EXPECT_EQ(display_.boxes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartRedrawFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace chart_redraw_failure
