#pragma once

// What the link benchmarks share: the emulated controller as a process of its
// own on a paced pseudo-terminal, the engine's timers on the steady clock, and
// the program's run state (a tick every 20 ms, a live frame asked on every
// 100 ms refresh) driven in real time.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "BenchReport.h"

#include "core/foundation/TimerScheduler.h"
#include "core/link/CommPort_RS232.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "platform/clock/Clock.h"

extern char** environ;

namespace link_bench {

using platform::Tick;

// The line of the benchmarks and what its wire time is made of.
constexpr double kBaud = 9600;
constexpr double kBitsPerByte = 10;
inline double WireMs(double bytes) {
  return bytes * kBitsPerByte * 1000.0 / kBaud;
}

// Protocol constants the floors are computed from.
constexpr double kProbeBytes = 8;           // one copy of the identification probe
constexpr double kImageAnswerBytes = 1026;  // 1021 data bytes and 5 of frame
constexpr double kLiveFrameRequestBytes = 4;
constexpr double kLiveFrameAnswerBytes = 73;  // 68 data bytes and 5 of frame
constexpr double kCloseSettleMs = 300;        // the serial port settles after closing
constexpr double kOpenSettleMs = 50;          // and after opening
constexpr Tick kTickMs = 20;
constexpr Tick kRefreshMs = 100;

// Seconds a run lasts: the targets speak of a minute; VEXO_BENCH_SECONDS
// shortens a trial run.
inline int RunSeconds(int fallback = 60) {
  const char* text = std::getenv("VEXO_BENCH_SECONDS");
  const int seconds = text != nullptr ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : fallback;
}

// The stand-alone emulator (vexo-emulator, built next to the benchmarks) on
// a pseudo-terminal paced at 9600 baud (unless the options pace it
// otherwise), in a process of its own so that its work is not counted as the
// tool's.
class EmulatorProcess {
 public:
  explicit EmulatorProcess(std::vector<std::string> options) {
    std::vector<std::string> args{VEXO_EMULATOR_PATH, "--baud", "9600"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      ::close(out[0]);
      throw std::runtime_error(std::string("cannot start ") + VEXO_EMULATOR_PATH);
    }
    // The first line it prints is the serial side's path.
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') path_ += c;
    ::close(out[0]);
    if (path_.empty()) throw std::runtime_error("the emulator printed no path");
  }
  ~EmulatorProcess() { Stop(); }

  // Ends the emulator; its side of the line closes with it, as when the
  // cable is pulled.
  void Stop() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  const std::string& path() const { return path_; }

 private:
  pid_t pid_ = -1;
  std::string path_;
};

// The engine's timers on the steady clock, fired from the run state's loop
// as the program's event loop would fire them.
class LoopTimerScheduler final : public vexo::ITimerScheduler {
 public:
  LoopTimerScheduler() { vexo::SetTimerScheduler(this); }
  ~LoopTimerScheduler() override {
    for (Timer* timer : timers_) timer->owner_ = nullptr;
    vexo::SetTimerScheduler(nullptr);
  }

  std::unique_ptr<vexo::ITimer> CreateTimer(const TNotifyEvent& on_timer) override {
    auto timer = std::make_unique<Timer>(this, on_timer);
    timers_.push_back(timer.get());
    return timer;
  }

  void RunDue() {
    const Tick now = platform::GetTickCount();
    const std::vector<Timer*> due = timers_;
    for (Timer* timer : due) {
      if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
      if (!timer->enabled_ || timer->interval_ == 0 || !platform::HasDeadlinePassed(now, timer->due_)) continue;
      timer->due_ = now + timer->interval_;
      const TNotifyEvent handler = timer->on_timer_;
      if (handler) handler(static_cast<vexo::ITimer*>(timer));
    }
  }

 private:
  class Timer final : public vexo::ITimer {
   public:
    Timer(LoopTimerScheduler* owner, const TNotifyEvent& on_timer) : owner_(owner), on_timer_(on_timer) { Arm(); }
    ~Timer() override {
      if (owner_) std::erase(owner_->timers_, this);
    }
    void SetEnabled(bool enabled) override {
      if (enabled == enabled_) return;
      enabled_ = enabled;
      Arm();
    }
    bool GetEnabled() const override { return enabled_; }
    void SetInterval(std::uint32_t interval_ms) override {
      if (interval_ms == interval_) return;
      interval_ = interval_ms;
      Arm();
    }
    std::uint32_t GetInterval() const override { return interval_; }

    void Arm() { due_ = platform::GetTickCount() + interval_; }

    LoopTimerScheduler* owner_;
    TNotifyEvent on_timer_;
    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    Tick due_ = 0;
  };

  std::vector<Timer*> timers_;
};

// What a run of the run state saw.
struct RunStats {
  int frames = 0;     // complete sample cycles: a live frame decoded
  int refreshes = 0;  // refresh periods that passed
  int giveUps = 0;    // the port gave up on stray input
  bool linkLost = false;
  std::vector<int> framesPerWindow;  // frames in each window of `window_ms`
  std::vector<double> tickCpuUs;     // CPU time of each tick's work
};

// The program's run state in real time for `ms`: every 20 ms the timers, a
// complete cycle counted (and cleared), a live frame asked when a refresh is
// due, and the model's periodic work. Sleeps between ticks, as the program's
// event loop does.
inline RunStats RunConnected(TVexo_v2& model, TVirtualVexoCommPort& port, LoopTimerScheduler& timers, Tick ms,
                             Tick windowMs = 10000) {
  RunStats stats;
  const Tick start = platform::GetTickCount();
  Tick nextTick = start + kTickMs;
  Tick nextRefresh = start + kRefreshMs;
  Tick nextWindow = start + windowMs;
  int windowFrames = 0;
  bool refreshDue = false;
  int lastResync = port.GetResyncCount();
  while (!platform::HasDeadlinePassed(platform::GetTickCount(), start + ms)) {
    const Tick now = platform::GetTickCount();
    if (!platform::HasDeadlinePassed(now, nextTick)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(nextTick - now));
      continue;
    }
    nextTick += kTickMs;
    if (platform::HasDeadlinePassed(now, nextRefresh)) {
      nextRefresh += kRefreshMs;
      refreshDue = true;
      ++stats.refreshes;
    }
    timespec before{}, after{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    timers.RunDue();
    TKontrolerVexo_v2* logic = model.GetKontroler();
    if (logic->IsCycleComplete()) {
      logic->ClearCycleComplete();
      ++stats.frames;
      ++windowFrames;
    }
    if (refreshDue) {
      refreshDue = false;
      model.RequestLiveFrame();
    }
    model.Process();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    stats.tickCpuUs.push_back((after.tv_sec - before.tv_sec) * 1e6 + (after.tv_nsec - before.tv_nsec) / 1e3);

    const int resync = port.GetResyncCount();
    if (resync >= 10 && lastResync < 10) ++stats.giveUps;
    lastResync = resync;
    if (!model.IsConnected()) {
      stats.linkLost = true;
      break;
    }
    if (platform::HasDeadlinePassed(now, nextWindow)) {
      nextWindow += windowMs;
      stats.framesPerWindow.push_back(windowFrames);
      windowFrames = 0;
    }
  }
  return stats;
}

// A connection: the emulator, the serial port on it and the recognised
// model.
struct Connection {
  explicit Connection(std::vector<std::string> emulatorOptions = {"--one-wire"})
      : emulator(std::move(emulatorOptions)), port(new TCommPort_RS232()) {
    port->SelectDevice(emulator.path());
  }
  // Recognises the controller; false when it was not recognised.
  bool Connect() {
    model = recognition.Recognise(port);
    if (!recognition.IsRecognised()) return false;
    model->InitializeParams();
    return true;
  }

  LoopTimerScheduler timers;
  EmulatorProcess emulator;
  boost::shared_ptr<TCommPort_RS232> port;
  TInicjalizatorWersji recognition;
  boost::shared_ptr<TVexo_v2> model;
};

// CPU time the whole process has used (every thread, user and system).
inline double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The value below which `percent` of the values lie.
[[gnu::noinline]] inline double Percentile(std::vector<double> values, std::size_t percent) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

inline double Median(const std::vector<double>& values) {
  return Percentile(values, 50);
}

using bench_report::PrintFigure;

}  // namespace link_bench
