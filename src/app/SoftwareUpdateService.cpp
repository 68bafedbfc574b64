/*
 * Runs one version check on a worker thread and hands the outcome to the GUI thread through a flag
 * and a version string guarded by result_lock_. The settings are filled in first; Start then
 * launches Execute, which waits out the delay, calls CheckForUpdate and publishes what it found.
 * OnPollTimer picks that up on a later tick, stops the timer and shows the notice, whose click
 * leads to OpenSetup. The destructor raises terminated_, which ends the wait and is the fetcher's
 * cancel flag, then joins the thread.
 */
#include "app/SoftwareUpdateService.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <exception>

#include "app/ProgramVersion.h"
#include "core/foundation/DynamicAnsiString.h"
#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TranslateKey.h"
#include "platform/net/HttpsGet.h"

namespace {

constexpr int kWaitStepMs = 100;

std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// A whole text as a decimal integer (an optional sign, then digits that fit
// an int); false otherwise.
bool ReadInteger(const std::string& text, int& value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // std::from_chars takes a leading "-" but not a "+", so the plus is skipped by hand; a lone "+"
  // then leaves nothing to read and fails.
  if (*begin == '+') ++begin;
  if (begin == end) return false;
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end;
}

bool DefaultFetch(const std::string& address, const std::atomic<bool>& cancel, std::string& body) {
  platform::HttpsGetOptions options;
  options.timeout_ms = TSoftwareUpdateService::kFetchTimeoutMs;
  options.max_bytes = TSoftwareUpdateService::kMaxAnswerBytes;
  return platform::HttpsGet(address, options, cancel, body);
}

}  // namespace

TSoftwareUpdateService::TSoftwareUpdateService(vexo::IUpdateNotice& notice, Opener opener, Fetcher fetcher,
                                               int start_delay_ms)
    : fetcher_(fetcher ? std::move(fetcher) : Fetcher(&DefaultFetch)),
      notice_(notice),
      opener_(std::move(opener)),
      start_delay_ms_(start_delay_ms) {
  OwnVersion = vexo::program_version::kFileVersion;
  poll_timer_ = vexo::CreateTimer(TNotifyEvent(this, &TSoftwareUpdateService::OnPollTimer));
  poll_timer_->SetInterval(kPollIntervalMs);
  poll_timer_->SetEnabled(true);
}

TSoftwareUpdateService::~TSoftwareUpdateService() {
  {
    // The flag is set under the lock the waiting thread holds while it tests its predicate;
    // otherwise the notification could fall between that test and the sleep and be missed.
    std::lock_guard<std::mutex> lock(wait_lock_);
    terminated_ = true;
  }
  // Ends the wait at once and cuts a request in progress short.
  wake_.notify_all();
  // The thread uses this object's members, and destroying a std::thread that is still joinable
  // ends the program, so the join comes before anything is torn down.
  WaitForCheck();
  poll_timer_.reset();
}

void TSoftwareUpdateService::Start() {
  // A thread that has finished stays joinable until it is joined, so a second Start does nothing
  // unless WaitForCheck has run in between.
  if (thread_.joinable()) return;
  address_notice_due_ = IsPlainHttpAddress(GetVersionFileAddress());
  thread_ = std::thread(&TSoftwareUpdateService::Execute, this);
}

void TSoftwareUpdateService::WaitForCheck() {
  if (thread_.joinable()) thread_.join();
}

// An exception that left a thread's function would end the whole program, hence the catch-all
// around the body.
void TSoftwareUpdateService::Execute() {
  try {
    {
      std::unique_lock<std::mutex> lock(wait_lock_);
      // Counts nominal steps, not measured time: 5000 ms makes 50 steps of 100 ms, and a delay of
      // 0 skips the wait. The predicate keeps a spurious wake-up from shortening a step.
      for (int waited = 0; waited < start_delay_ms_ && !terminated_; waited += kWaitStepMs) {
        wake_.wait_for(lock, std::chrono::milliseconds(kWaitStepMs), [this] { return terminated_.load(); });
      }
    }
    if (terminated_) return;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(check_lock_);
      found = CheckForUpdate(working_version_);
    }
    std::lock_guard<std::mutex> lock(result_lock_);
    update_ = found;
    published_version_ = working_version_;
  } catch (...) {
    // Every failure ends in silence.
  }
}

void TSoftwareUpdateService::OnPollTimer(void*) {
  if (address_notice_due_) {
    // An address the installation set on purpose that is never asked:
    // without a word the installer would wait for notices that never come.
    address_notice_due_ = false;
    TDynamicAnsiString text(TranslateKey("847"));
    notice_.ShowNotice(ProgramName, text.ReplaceText("%s", BaseAddress), {});
    return;
  }
  std::string version;
  {
    // The version is copied out so that the lock is free again before the notice is shown;
    // OpenSetup takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(result_lock_);
    if (!update_) return;
    version = published_version_;
  }
  // Stopped before the notice is shown, because update_ stays true and each further tick would
  // show it again.
  poll_timer_->SetEnabled(false);
  ShowUpdateBalloon(version);
}

std::string TSoftwareUpdateService::GetOwnVersion() const {
  return Trim(OwnVersion);
}

// The parts are joined with no separator, here and in GetSetupAddress, so BaseAddress has to bring
// its own final "/".
std::string TSoftwareUpdateService::GetVersionFileAddress() const {
  return BaseAddress + VersionFileName;
}

std::string TSoftwareUpdateService::GetSetupAddress(const std::string& version) const {
  return BaseAddress + SetupPrefix + version + ".exe";
}

bool TSoftwareUpdateService::IsFetchableAddress(const std::string& address) {
  if (!platform::IsHttpsAddress(address)) return false;
  // The host: after the scheme and any user information, up to the port or
  // the path. Names under ".invalid" never resolve (the placeholder of an
  // installation without an update server): nothing is asked for them.
  std::string host = address.substr(std::string("https://").size());
  host = host.substr(0, host.find_first_of("/?#"));
  const std::size_t at = host.rfind('@');
  if (at != std::string::npos) host.erase(0, at + 1);
  host = host.substr(0, host.find(':'));
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!host.empty() && host.back() == '.') host.pop_back();
  constexpr const char kReserved[] = ".invalid";
  const std::size_t reserved = sizeof kReserved - 1;
  if (host.empty() || host == "invalid") return false;
  return !(host.size() > reserved && host.compare(host.size() - reserved, reserved, kReserved) == 0);
}

bool TSoftwareUpdateService::IsPlainHttpAddress(const std::string& address) {
  constexpr const char kScheme[] = "http://";
  constexpr std::size_t kSchemeLength = sizeof kScheme - 1;
  if (address.size() < kSchemeLength) return false;
  for (std::size_t i = 0; i < kSchemeLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
  }
  return true;
}

bool TSoftwareUpdateService::IsVersionText(const std::string& text) {
  const std::string trimmed = Trim(text);
  int groups = 0;
  std::size_t i = 0;
  while (true) {
    std::size_t digits = 0;
    while (i < trimmed.size() && std::isdigit(static_cast<unsigned char>(trimmed[i]))) ++i, ++digits;
    // Nine digits at most (999999999) always fit an int, so ParseVersion can read every group
    // accepted here. No digits at all covers an empty text, a leading or doubled dot and a
    // trailing one, as in "1.2.".
    if (digits == 0 || digits > 9) return false;
    ++groups;
    if (i == trimmed.size()) return groups <= 4;
    if (trimmed[i] != '.') return false;
    ++i;
  }
}

void TSoftwareUpdateService::ParseVersion(const std::string& text, int& c1, int& c2, int& c3, int& c4) {
  std::string rest = Trim(text);
  int* parts[3] = {&c1, &c2, &c3};
  for (int* part : parts) {
    *part = 0;
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos) continue;
    int value = 0;
    if (ReadInteger(rest.substr(0, dot), value)) {
      *part = value;
      rest.erase(0, dot + 1);
    }
  }
  if (!ReadInteger(rest, c4)) c4 = 0;
}

bool TSoftwareUpdateService::CheckForUpdate(std::string& version) {
  try {
    const std::string own = GetOwnVersion();
    std::string body;
    if (!IsFetchableAddress(GetVersionFileAddress())) return false;
    if (!fetcher_(GetVersionFileAddress(), terminated_, body)) return false;
    const std::string remote = Trim(body);
    // Only a version and nothing else counts; a page of another kind (an
    // error page served with a success status) is no newer version.
    if (!IsVersionText(remote)) return false;
    int own_parts[4];
    int remote_parts[4];
    ParseVersion(own, own_parts[0], own_parts[1], own_parts[2], own_parts[3]);
    ParseVersion(remote, remote_parts[0], remote_parts[1], remote_parts[2], remote_parts[3]);
    version = std::to_string(remote_parts[0]) + "." + std::to_string(remote_parts[1]) + "." +
              std::to_string(remote_parts[2]) + "." + std::to_string(remote_parts[3]);
    for (int i = 0; i < 4; ++i) {
      if (remote_parts[i] != own_parts[i]) return remote_parts[i] > own_parts[i];
    }
    return false;
  } catch (...) {
    return false;
  }
}

void TSoftwareUpdateService::ShowUpdateBalloon(const std::string& version) {
  const std::string title = TranslateKey("845");
  TDynamicAnsiString text(TranslateKey("846"));
  notice_.ShowNotice(title, text.ReplaceText("%s", ProgramName + " " + version), [this] { OpenSetup(); });
}

void TSoftwareUpdateService::OpenSetup() {
  std::string version;
  {
    std::lock_guard<std::mutex> lock(result_lock_);
    version = published_version_;
  }
  // The address comes from the settings and the version's own numbers only.
  if (opener_ && platform::IsHttpsAddress(BaseAddress)) opener_(GetSetupAddress(version));
}
