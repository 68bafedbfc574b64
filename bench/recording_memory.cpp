// The memory a recording takes while the oscilloscope shows it, on its real
// frame (offscreen), opened as the Eject button and the recorder tab open it:
// - a data recorder's file of a million records, the most the oscilloscope
//   shows (more than a day at ten samples a second): its peak while it is
//   opened and shown, and what stays once Play has taken the screen back to
//   live and the file is closed;
// - a recorder file of 16 GiB, which the oscilloscope refuses: its peak.
// The files are sparse (header and first record on the disk). Memory is the
// heap, counted by this program's allocator, and the process's resident
// memory besides. No physical floor: the targets are a peak under 64 MB for
// the file shown and under 4 MB for the file refused, and after the return
// to live under 1 MB of the heap and under 4 MB of resident memory left (the
// reader keeps the file's playback model until the next file).
#include <benchmark/benchmark.h>

#include "BenchReport.h"
#include "HeapCount.h"

#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/foundation/QtTimerScheduler.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TimerScheduler.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Application.h"

namespace {

namespace fs = std::filesystem;
namespace osc = vexo::oscilloscope;

constexpr std::uint64_t kShownRecords = 1000000;
constexpr std::uint64_t kRefusedBytes = std::uint64_t{16} << 30;
// A generation-2 recorder file: a 41-byte header, records of 73 bytes.
constexpr std::uint64_t kHeaderBytes = 41;
constexpr std::uint64_t kRecordBytes = 73;
constexpr double kShownPeakTargetMB = 64;
constexpr double kRefusedPeakTargetMB = 4;
constexpr double kLeftTargetMB = 1;
constexpr double kResidentLeftTargetMB = 4;

// Boxes answered at once, counted.
class CountingSink final : public vexo::IMessageBoxSink {
 public:
  int ShowMessageBox(const std::string&, const std::string&, int) override {
    ++shown;
    return vexo::message_box::kIdOk;
  }
  std::string GetApplicationTitle() const override { return "bench"; }
  int shown = 0;
};

boost::shared_ptr<TVexo_v7> NewModel() {
  boost::shared_ptr<TVexo_v7> model(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
  model->Initialize(nullptr);
  return model;
}

// The recorder file's header (firmware 2.5 of a generation-2 controller)
// and one record, then holes up to `size` bytes.
bool WriteRecorderFile(const std::string& path, std::uint64_t size) {
  const std::string text = "Plik rejestratora";
  // Format 1.0, six bytes passed over, the version block.
  const std::uint8_t rest[24] = {1, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x00, 0x15, 0x0C, 2, 5, 0, 0, 0, 0, 0, 0, 0, 3, 1, 2};
  std::vector<std::uint8_t> record(kRecordBytes, 0);
  record[0] = 0xF0;
  record[2] = static_cast<std::uint8_t>(kRecordBytes);
  record[3] = 0x01;
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < record.size(); ++i) sum = static_cast<std::uint8_t>(sum + record[i]);
  record.back() = sum;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.write(reinterpret_cast<const char*>(rest), sizeof rest);
    file.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (!file) return false;
  }
  std::error_code error;
  fs::resize_file(path, size, error);
  return !error;
}

// The process's resident memory in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

struct Screen {
  Screen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = std::make_unique<vcl::Application>(argc, argv);
    vexo::SetTimerScheduler(&timers);
    DialogBox.reset(new TDialogBox(sink));
    model = NewModel();
    osc::OscilloscopeServices services;
    services.currentModel = [m = model] { return boost::shared_ptr<TAVirtualVexo>(m); };
    services.createPlaybackModel = [] { return boost::shared_ptr<TVexo_v2>(NewModel()); };
    services.recorder.initializer = &initializer;
    frame = std::make_unique<TFrameOscyloskop>(nullptr, std::move(services), vexo::params::DesignScale(96));
    frame->resize(1024, 600);
    frame->SetVirtualVexo(model);
    frame->show();
    QApplication::processEvents();
  }
  ~Screen() {
    frame.reset();
    DialogBox.reset();
    vexo::SetTimerScheduler(nullptr);
  }

  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<vcl::Application> app;
  vexo::QtTimerScheduler timers;
  CountingSink sink;
  TInicjalizatorWersji initializer;
  boost::shared_ptr<TVexo_v7> model;
  std::unique_ptr<TFrameOscyloskop> frame;
};

void BM_RecordingShownAndLeft(benchmark::State& state) {
  static Screen screen;
  TGuiOscyloskop& gui = screen.frame->GetGui();
  const std::string shown = (fs::temp_directory_path() / ("vexo-bench-shown-" + std::to_string(::getpid()))).string();
  const std::string refused =
      (fs::temp_directory_path() / ("vexo-bench-refused-" + std::to_string(::getpid()))).string();
  if (!WriteRecorderFile(shown, kHeaderBytes + kShownRecords * kRecordBytes) ||
      !WriteRecorderFile(refused, kRefusedBytes)) {
    state.SkipWithError("the recorder files were not written");
    fs::remove(shown);
    fs::remove(refused);
    return;
  }
  double shownPeak = 0;
  double left = 0;
  double refusedPeak = 0;
  double residentLeft = 0;
  for (auto _ : state) {
    const std::size_t before = heap_count::Live();
    const double residentBefore = ResidentBytes();
    heap_count::StartPeak();
    const bool opened = gui.LoadFromFile(shown) && gui.GetLiczbaProbek() == static_cast<int>(kShownRecords);
    shownPeak = std::max(shownPeak, static_cast<double>(heap_count::Peak() - before));
    gui.ButtonPlayClick(nullptr);
    QApplication::processEvents();
    left = std::max(left, static_cast<double>(heap_count::Live()) - static_cast<double>(before));
    residentLeft = std::max(residentLeft, ResidentBytes() - residentBefore);

    const std::size_t beforeRefused = heap_count::Live();
    const int boxes = screen.sink.shown;
    heap_count::StartPeak();
    const bool refusedOpened = gui.LoadFromFile(refused);
    refusedPeak = std::max(refusedPeak, static_cast<double>(heap_count::Peak() - beforeRefused));
    if (!opened || refusedOpened || screen.sink.shown != boxes + 1) {
      state.SkipWithError("the file of a million records was not shown, or the one of 16 GiB not refused");
      break;
    }
  }
  fs::remove(shown);
  fs::remove(refused);
  state.counters["shown_peak_MB"] = shownPeak / 1e6;
  state.counters["left_MB"] = left / 1e6;
  state.counters["resident_left_MB"] = residentLeft / 1e6;
  state.counters["refused_peak_MB"] = refusedPeak / 1e6;
  bench_report::PrintFigure("peak heap, a million records shown", shownPeak / 1e6, "MB", "target", kShownPeakTargetMB,
                            "ratio < 1");
  bench_report::PrintFigure("heap left after the return to live", left / 1e6, "MB", "target", kLeftTargetMB,
                            "ratio < 1");
  bench_report::PrintFigure("resident memory left after it", residentLeft / 1e6, "MB", "target", kResidentLeftTargetMB,
                            "ratio < 1");
  bench_report::PrintFigure("peak heap, 16 GiB refused", refusedPeak / 1e6, "MB", "target", kRefusedPeakTargetMB,
                            "ratio < 1");
}
BENCHMARK(BM_RecordingShownAndLeft)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
