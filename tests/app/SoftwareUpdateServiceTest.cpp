// The tool's version check: the version texts, which answers count as a
// newer version, the notice and the setup address it opens, and the thread's
// ends; the fetch is the test's own, never the network.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/SoftwareUpdateService.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScopedKeyTranslator.h"

namespace app_test {
namespace {

constexpr const char* kBase = "https://updates.example.com/tool/";

// Records what the service shows. Titles and texts grow in step, one entry per notice, so their
// size counts the notices; click keeps only the latest callback and stays empty when a notice has
// nothing to open.
struct Notice final : vexo::IUpdateNotice {
  void ShowNotice(const std::string& title, const std::string& text, std::function<void()> on_click) override {
    titles.push_back(title);
    texts.push_back(text);
    click = std::move(on_click);
  }
  std::vector<std::string> titles;
  std::vector<std::string> texts;
  std::function<void()> click;
};

class SoftwareUpdateServiceTest : public ::testing::Test {
 protected:
  // A service whose fetch answers `answer` (false: the fetch fails).
  std::unique_ptr<TSoftwareUpdateService> Make(std::string answer, bool succeeds = true, int delay_ms = 0) {
    // The callbacks capture this fixture, so a service must be gone before the fixture is; every
    // test holds it in a local pointer. After Start the fetch runs on the service's own thread and
    // writes fetched_ without a lock, so tests read that list only after WaitForCheck or after
    // destroying the service.
    auto service = std::make_unique<TSoftwareUpdateService>(
        notice_, [this](const std::string& address) { opened_.push_back(address); },
        [this, answer, succeeds](const std::string& address, const std::atomic<bool>&, std::string& body) {
          // The address is noted and the body filled even when the fetch is to fail, so a failing
          // fetch can still carry a version text that must be ignored.
          fetched_.push_back(address);
          body = answer;
          return succeeds;
        },
        delay_ms);
    service->ProgramName = "QZTervalo";
    service->BaseAddress = kBase;
    service->VersionFileName = "version.txt";
    service->SetupPrefix = "SetupQzTervalo-";
    service->OwnVersion = "9.1.0.0";
    return service;
  }

  // Declared before timers_, which is built on this clock; members are constructed in declaration
  // order.
  testing_support::ManualClock clock_;
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::ScopedKeyTranslator keys_{
      {"845", "A newer version"}, {"846", "%s is available."}, {"847", "Not looked for: %s is not https."}};
  Notice notice_;
  std::vector<std::string> opened_;
  std::vector<std::string> fetched_;
};

TEST_F(SoftwareUpdateServiceTest, VersionTextsReadAsFourNumbers) {
  struct Case {
    const char* text;
    int c1, c2, c3, c4;
  };
  const Case cases[] = {{"9.1.0.0", 9, 1, 0, 0},    {"9.2", 9, 0, 0, 2},       {"", 0, 0, 0, 0},
                        {" 9.02.0.0 ", 9, 2, 0, 0}, {"10.0.0.0", 10, 0, 0, 0}, {"x.1.2.3", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Starting from -1 shows that all four outputs are written, even for an empty text.
    int c1 = -1, c2 = -1, c3 = -1, c4 = -1;
    TSoftwareUpdateService::ParseVersion(c.text, c1, c2, c3, c4);
    EXPECT_EQ((std::vector<int>{c1, c2, c3, c4}), (std::vector<int>{c.c1, c.c2, c.c3, c.c4})) << c.text;
  }
}

TEST_F(SoftwareUpdateServiceTest, OnlyAStrictlyNewerPublishedVersionCounts) {
  struct Case {
    const char* answer;
    bool newer;
    const char* shown;
  };
  const Case cases[] = {
      {"9.1.0.1\r\n", true, "9.1.0.1"},
      {"9.1.0.0", false, ""},
      {"9.0.9.9", false, ""},
      {"9.2", false, ""},
      {"10.0.0.0", true, "10.0.0.0"},
      {"  9.02.0.0  ", true, "9.2.0.0"},
      {"<html>9.9.9.9</html>", false, ""},
      {"10.0.0.0junk", false, ""},
      {"9.1.0.1.5", false, ""},
      {"99999999999.0.0.0", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    auto service = Make(c.answer);
    std::string version;
    EXPECT_EQ(service->CheckForUpdate(version), c.newer) << c.answer;
    if (c.newer) {
      EXPECT_EQ(version, c.shown) << c.answer;
    }
  }
  // The body holds a newer version, so only the fetch's false result can make this check fail.
  auto failing = Make("9.9.9.9", false);
  std::string version;
  EXPECT_FALSE(failing->CheckForUpdate(version));
}

TEST_F(SoftwareUpdateServiceTest, OnlyAnHttpsAddressWithARealHostIsFetched) {
  for (const char* base : {"http://updates.example.com/", "file:///etc/", "https:///etc/",
                           "https://update.qztervalo.invalid/", "https://x.INVALID./", ""}) {
    auto service = Make("99.0.0.0");
    service->BaseAddress = base;
    std::string version;
    EXPECT_FALSE(service->CheckForUpdate(version)) << base;
  }
  EXPECT_TRUE(fetched_.empty());
  // The same answer from a good address counts. The file name is appended to the base as it
  // stands, so the base has to end with a slash.
  auto service = Make("99.0.0.0");
  std::string version;
  EXPECT_TRUE(service->CheckForUpdate(version));
  EXPECT_EQ(fetched_, (std::vector<std::string>{std::string(kBase) + "version.txt"}));
}

// An installation may set a plain http address: it is never asked, and the
// installer hears of it once instead of waiting for notices that never come.
TEST_F(SoftwareUpdateServiceTest, AnHttpAddressIsNeverAskedAndTheInstallerIsToldOnce) {
  struct Case {
    const char* base;
    bool told;
  };
  // Only a plain http address is reported, whatever the case of its scheme. An empty address or an
  // invalid host stays silent.
  const Case cases[] = {{"http://updates.example.com/tool/", true},
                        {"HTTP://updates.example.com/", true},
                        {kBase, false},
                        {"https://update.qztervalo.invalid/", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    // The rounds share one fixture, so the records of the round before are cleared first; its
    // service is already destroyed.
    notice_ = Notice();
    fetched_.clear();
    auto service = Make("9.1.0.0");
    service->BaseAddress = c.base;
    service->Start();
    service->WaitForCheck();
    // Five polls, yet the lists below must hold a single entry.
    timers_.Advance(5 * TSoftwareUpdateService::kPollIntervalMs);
    if (c.told) {
      EXPECT_EQ(notice_.titles, std::vector<std::string>{"QZTervalo"});
      EXPECT_EQ(notice_.texts, std::vector<std::string>{std::string("Not looked for: ") + c.base + " is not https."});
      EXPECT_FALSE(notice_.click) << "nothing to open";
      EXPECT_TRUE(fetched_.empty());
    } else {
      EXPECT_TRUE(notice_.titles.empty());
    }
    // Unlike a notice of a newer version, this message does not stop the polling.
    EXPECT_TRUE(service->IsTimerPolling());
  }
}

TEST_F(SoftwareUpdateServiceTest, ANewerVersionIsShownOnceAndItsClickOpensTheSetupAddressFromTheSettings) {
  auto service = Make("9.1.0.1\n");
  service->Start();
  service->WaitForCheck();
  EXPECT_TRUE(notice_.titles.empty());  // the GUI thread's timer shows it
  // The finished check only leaves its result behind; the notice comes from the timer, which fires
  // here only when the test advances it.
  timers_.Advance(TSoftwareUpdateService::kPollIntervalMs);
  ASSERT_EQ(notice_.titles.size(), 1u);
  EXPECT_EQ(notice_.titles[0], "A newer version");
  EXPECT_EQ(notice_.texts[0], "QZTervalo 9.1.0.1 is available.");
  // Showing the notice stops the timer, which is why five more intervals add no second one.
  EXPECT_FALSE(service->IsTimerPolling());
  timers_.Advance(5 * TSoftwareUpdateService::kPollIntervalMs);
  EXPECT_EQ(notice_.titles.size(), 1u);
  // The address is the base, the setup prefix, the version without the answer's newline, and
  // ".exe".
  notice_.click();
  EXPECT_EQ(opened_, (std::vector<std::string>{std::string(kBase) + "SetupQzTervalo-9.1.0.1.exe"}));
}

TEST_F(SoftwareUpdateServiceTest, NothingNewerShowsNothingAndTheTimerPollsOn) {
  auto service = Make("9.1.0.0");
  service->Start();
  service->WaitForCheck();
  timers_.Advance(3 * TSoftwareUpdateService::kPollIntervalMs);
  EXPECT_TRUE(notice_.titles.empty());
  EXPECT_TRUE(service->IsTimerPolling());
}

TEST_F(SoftwareUpdateServiceTest, AShutdownDuringTheStartDelayMakesNoRequest) {
  auto service = Make("99.0.0.0", true, TSoftwareUpdateService::kStartDelayMs);
  service->Start();
  // Destroying the service has to cut the delay short without going on to the fetch.
  service.reset();
  EXPECT_TRUE(fetched_.empty());
}

TEST_F(SoftwareUpdateServiceTest, AShutdownCutsAHangingRequestShort) {
  // Atomic because the fetch sets it on the service's thread while the test waits for it. It is
  // declared before the service, whose fetch refers to it.
  std::atomic<bool> requested{false};
  auto service = std::make_unique<TSoftwareUpdateService>(
      notice_, [](const std::string&) {},
      [&requested](const std::string&, const std::atomic<bool>& cancel, std::string&) {
        requested = true;
        // A server that never answers: the request ends only when cut.
        while (!cancel.load()) std::this_thread::yield();
        return false;
      },
      0);
  // Set by hand because Make is not used here. Without an https base the fetch would never be
  // called and the wait for requested below would not end.
  service->BaseAddress = kBase;
  service->VersionFileName = "version.txt";
  service->Start();
  while (!requested.load()) std::this_thread::yield();
  // Destruction has to raise the cancel flag before it waits for the thread; otherwise the fetch
  // would spin on and this line would never return.
  service.reset();
  EXPECT_TRUE(notice_.titles.empty());
}

}  // namespace
}  // namespace app_test
