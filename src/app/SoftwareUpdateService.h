#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/foundation/TimerScheduler.h"

namespace vexo {

// Where the newer-version notice appears: a balloon at the notification-area
// icon, or, without a notification area, the main window's status row. A
// click on it runs `on_click`. GUI thread only.
class IUpdateNotice {
 public:
  virtual ~IUpdateNotice() = default;
  virtual void ShowNotice(const std::string& title, const std::string& text, std::function<void()> on_click) = 0;
};

}  // namespace vexo

// Tells the installer, once per run, that a newer version of the tool can be
// downloaded. A few seconds after start-up a thread of its own fetches a
// small version file (https only, bounded in time and size), compares the
// version in it with the tool's own, and, when the published one is newer,
// a one-second timer on the GUI thread shows the notice. A click on it opens
// the setup address of that version, built from the settings and the
// version's four numbers (never an address taken from the answer). Every
// failure ends in silence.
class TSoftwareUpdateService {
 public:
  // Fetches the text at an address into `body`; false on any failure. Runs
  // on the service's thread; `cancel` turns true when the service goes.
  using Fetcher = std::function<bool(const std::string& address, const std::atomic<bool>& cancel, std::string& body)>;
  // Opens an address in the user's browser (GUI thread).
  using Opener = std::function<void(const std::string& address)>;

  static constexpr int kPollIntervalMs = 1000;
  static constexpr int kStartDelayMs = 5000;
  static constexpr int kFetchTimeoutMs = 10000;
  // A version file is a line of at most four numbers; anything longer is
  // no version file.
  static constexpr std::size_t kMaxAnswerBytes = 256;

  // `fetcher`: the https fetch by default; `notice` and `opener` must
  // outlive the service; `start_delay_ms`: the wait before the check.
  TSoftwareUpdateService(vexo::IUpdateNotice& notice, Opener opener, Fetcher fetcher = {},
                         int start_delay_ms = kStartDelayMs);
  ~TSoftwareUpdateService();
  TSoftwareUpdateService(const TSoftwareUpdateService&) = delete;
  TSoftwareUpdateService& operator=(const TSoftwareUpdateService&) = delete;

  // The four settings, then Start, which starts the thread (so that it never
  // reads a setting while the GUI thread writes one). A version file at a
  // plain http address is never fetched; the first poll tells the installer
  // so, once.
  std::string ProgramName;
  std::string BaseAddress;
  std::string VersionFileName;
  std::string SetupPrefix;
  // The tool's own version; the program's file version unless set.
  std::string OwnVersion;
  void Start();

  // Steps of the service, public so that tests can run them as the timer
  // and the thread would.
  void OnPollTimer(void* sender);
  bool CheckForUpdate(std::string& version);
  std::string GetOwnVersion() const;
  std::string GetVersionFileAddress() const;
  std::string GetSetupAddress(const std::string& version) const;
  void ShowUpdateBalloon(const std::string& version);
  void OpenSetup();

  // The four numbers of a version text: up to three parts each ended by
  // ".", then the rest; a part that does not read as a decimal number is 0.
  static void ParseVersion(const std::string& text, int& c1, int& c2, int& c3, int& c4);
  // Whether a text is a version and nothing else: one to four groups of one
  // to nine decimal digits separated by single "." (blanks around allowed).
  static bool IsVersionText(const std::string& text);
  // Whether the version file is fetched from an address: https with a host
  // that is not a reserved ".invalid" name.
  static bool IsFetchableAddress(const std::string& address);
  // Whether an address is plain http, which the check refuses.
  static bool IsPlainHttpAddress(const std::string& address);

  // Waits until the thread has ended (tests; the destructor does it too).
  void WaitForCheck();
  bool IsTimerPolling() const { return poll_timer_ && poll_timer_->GetEnabled(); }

 private:
  void Execute();

  std::unique_ptr<vexo::ITimer> poll_timer_;
  std::string published_version_;
  Fetcher fetcher_;
  std::string working_version_;
  bool update_ = false;
  std::mutex check_lock_;
  std::mutex result_lock_;
  vexo::IUpdateNotice& notice_;
  Opener opener_;
  // The installer is yet to hear that the address is not https (GUI thread).
  bool address_notice_due_ = false;
  int start_delay_ms_;
  std::atomic<bool> terminated_{false};
  std::mutex wait_lock_;
  std::condition_variable wake_;
  std::thread thread_;
};
