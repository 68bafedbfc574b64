// A whole controller firmware upload into the stand-alone emulator's
// bootloader (a process of its own on a pseudo-terminal paced like a real
// line), driven as the update window drives it: the controller logic's step
// every 50 ms, and at once whenever the port reports the end of a segment's
// exchange (the window's step timer then counts on from that step). The
// floor is the wire time of the exchanges (the bootloader probe and its
// information request with their 20-byte answers, each 273-byte segment frame
// and its 1-byte answer) plus the pauses the upload prescribes (500 ms before
// the bootloader is addressed, 550 ms before the first segment, 2 s after the
// last answer, 100 ms after the link is dropped) and the port's 20 ms pause
// after every complete answer before it sends again. Target: at most 1.1
// times the floor, at 9600 and at 57600 baud.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LinkBenchSupport.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "emulator/Vexo2Layout.h"

namespace {

using namespace link_bench;

constexpr std::size_t kSegments = 40;
constexpr double kSegmentFrameBytes = 273;
constexpr double kSegmentAnswerBytes = 1;
constexpr double kProbeRequestBytes = 4;
constexpr double kInfoRequestBytes = 4;
constexpr double kInfoAnswerBytes = 20;
constexpr double kPausesMs = 500 + 550 + 2000 + 100;
// The port's pause after a complete answer: after the probe's, the
// information request's and every segment's.
constexpr double kAnswerPauseMs = 20;
constexpr int kWindowStepMs = 50;

double WireMsAt(double bytes, double baud) {
  return bytes * kBitsPerByte * 1000.0 / baud;
}

void Upload(benchmark::State& state, int baud) {
  const double floorMs = kPausesMs +
                         WireMsAt(kProbeRequestBytes + kInfoAnswerBytes + kInfoRequestBytes + kInfoAnswerBytes +
                                      kSegments * (kSegmentFrameBytes + kSegmentAnswerBytes),
                                  baud) +
                         (2 + kSegments) * kAnswerPauseMs;
  std::vector<double> figures;
  for (auto _ : state) {
    LoopTimerScheduler timers;
    EmulatorProcess emulator({"--firmware-update", "--baud", std::to_string(baud)});
    boost::shared_ptr<TCommPort_RS232> port(new TCommPort_RS232());
    port->SelectDevice(emulator.path());
    port->SetBaudRate(static_cast<unsigned>(baud));
    if (!port->Open()) {
      state.SkipWithError("the port does not open");
      return;
    }
    TVexo_v2 model(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model.Initialize(nullptr);
    TKontrolerVexo_v2& logic = *model.GetKontroler();
    logic.SetDefaults();
    logic.SetBootloaderLink(true);
    logic.SetCommPort(port);
    logic.SetUpdateMode();
    logic.GrantWrites();
    // What the recognition read from the bootloader: its record.
    const emulator::Bytes record = emulator::vexo2::DefaultBootloaderInfo();
    std::vector<std::uint8_t> frame{0xF0, 0x00, static_cast<std::uint8_t>(record.size() + 5), 0x08};
    frame.insert(frame.end(), record.begin(), record.end());
    frame.push_back(TVXTransmissionCombinedPacket_v2::Checksum(frame));
    model.GetPacket(vexo::gen2::Packet::kBootloaderInfo)->SetAnswer(frame);
    model.InitializeParams();
    TAVirtualVexoScalarParam* code = nullptr;
    model.GetScalarParam(45, code);
    std::vector<std::uint8_t> image(kSegments * 272);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 7);

    // The window's thread: woken by the port's worker at the end of a
    // segment's exchange, or by its 50 ms step.
    std::mutex mutex;
    std::condition_variable woken;
    bool wake = false;
    logic.SetFirmwareStepWake([&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        wake = true;
      }
      woken.notify_one();
    });

    const auto start = std::chrono::steady_clock::now();
    logic.StartFirmwareUpload(code ? code->GetFirstValue() : 0, image);
    if (!logic.IsFirmwareUploadRunning()) {
      state.SkipWithError("the upload did not start");
      return;
    }
    auto next = start + std::chrono::milliseconds(kWindowStepMs);
    while (!logic.IsFirmwareUploadFinished()) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        woken.wait_until(lock, next, [&] { return wake; });
        wake = false;
      }
      timers.RunDue();
      logic.Process();
      next = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowStepMs);
    }
    logic.SetFirmwareStepWake({});
    const auto end = std::chrono::steady_clock::now();
    if (!logic.IsFirmwareUploadOk()) {
      state.SkipWithError("the upload failed");
      return;
    }
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    figures.push_back(seconds * 1000);
  }
  const double figure = Median(figures);
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = figure / floorMs;
  PrintFigure(baud == 9600 ? "firmware upload, 9600 baud" : "firmware upload, 57600 baud", figure, "ms", "floor",
              floorMs, "ratio <= 1.1");
}

void BM_FirmwareUpload_9600(benchmark::State& state) {
  Upload(state, 9600);
}
void BM_FirmwareUpload_57600(benchmark::State& state) {
  Upload(state, 57600);
}

}  // namespace

BENCHMARK(BM_FirmwareUpload_9600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirmwareUpload_57600)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
