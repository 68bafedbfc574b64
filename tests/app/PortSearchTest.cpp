// The port search: the probe object on its own, and the sweep of the
// application controller over emulated FTDI adapters and serial lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ApplicationRig.h"
#include "Firmware8Factory.h"
#include "app/PortAutoSearch.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace app_test {
namespace {

using emulator::RecognitionDevice;
using emulator::RecognitionScript;
using ::testing::ElementsAre;

// The log without the port refreshes, which the watcher below lists.
Strings WithoutPorts(const Strings& log) {
  Strings kept;
  for (const std::string& entry : log) {
    if (entry != "SearchPort") kept.push_back(entry);
  }
  return kept;
}

// Writes the searched port's name on every EventsSearchPort, and runs a
// test's step on the n-th one.
class SearchWatcher {
 public:
  explicit SearchWatcher(TKontrolerAplikacji& application) : application_(application) {
    application.EventsSearchPort.AddSimpleEvent(TSimpleEvent(this, &SearchWatcher::OnPort));
  }
  void OnPort() {
    names.push_back(application_.GetSearchedPortName());
    if (onPort) onPort(static_cast<int>(names.size()));
  }
  Strings names;
  std::function<void(int)> onPort;

 private:
  TKontrolerAplikacji& application_;
};

TEST(PortAutoSearch, ProbesOncePerStartAndTellsFoundFromNotFound) {
  ApplicationRig rig;
  rig.AddLine("/dev/ttyEMU0", Script(RecognitionDevice::kController, 10));  // too new: found
  rig.AddLine("/dev/ttyEMU1", Script(RecognitionDevice::kSilence));
  rig.Start();
  TPortAutoSearch search(&rig.application->GetInicjalizator());
  EXPECT_FALSE(search.IsProbeArmed());

  rig.rs232().SelectDevice("/dev/ttyEMU0");
  search.Start(rig.application->GetPortRS232(), rig.languageFile());
  EXPECT_TRUE(search.IsProbeArmed());
  search.Probe();
  EXPECT_TRUE(search.IsProbed());
  EXPECT_TRUE(search.IsFound());
  EXPECT_FALSE(search.IsStopped());
  EXPECT_TRUE(rig.rs232().IsOpen());  // left open for the identification

  // A second Probe after one Start does nothing.
  const int passes = rig.events().passes;
  search.Probe();
  EXPECT_EQ(rig.events().passes, passes);

  rig.rs232().SelectDevice("/dev/ttyEMU1");
  search.Start(rig.application->GetPortRS232(), rig.languageFile());
  EXPECT_FALSE(search.IsProbed());
  search.Probe();
  EXPECT_TRUE(search.IsProbed());
  EXPECT_FALSE(search.IsFound());
  EXPECT_FALSE(rig.rs232().IsOpen());
}

TEST(PortAutoSearch, StopBeforeAnyStartOnlyAborts) {
  ApplicationRig rig;
  rig.Start();
  TPortAutoSearch search(&rig.application->GetInicjalizator());
  search.Stop();
  EXPECT_TRUE(search.IsStopped());
  EXPECT_TRUE(rig.application->GetInicjalizator().IsAborted());
  EXPECT_FALSE(search.IsProbeArmed());
}

TEST(PortAutoSearch, TheProbeTimerRunsAnArmedProbe) {
  ApplicationRig rig;
  rig.AddLine("/dev/ttyEMU0", Script(RecognitionDevice::kForeignDevice));
  rig.Start();
  TPortAutoSearch search(&rig.application->GetInicjalizator());
  rig.rs232().SelectDevice("/dev/ttyEMU0");
  search.Start(rig.application->GetPortRS232(), rig.languageFile());
  rig.timers.Advance(TPortAutoSearch::kProbeTimerIntervalMs);
  EXPECT_TRUE(search.IsProbed());
  EXPECT_TRUE(search.IsFound());
}

// Two rounds over the FTDI adapters, then the serial lines; the controller
// on the second adapter is mute in the first round.
TEST(PortSearch, FindsAControllerInTheSecondRound) {
  ApplicationRig rig;
  rig.AddAdapter("FT0001", Script(RecognitionDevice::kSilence));
  emulator::EmulatedDevice& controller = rig.AddAdapter("FT0002", Script(RecognitionDevice::kController));
  controller.SetFault(emulator::Fault::Silence());
  rig.AddLine("/dev/ttyEMU0", Script(RecognitionDevice::kSilence));
  rig.AddBrokenLine("/dev/ttyEMU1");
  rig.Start();
  SearchWatcher watcher(*rig.application);
  watcher.onPort = [&controller](int n) {
    if (n == 6) controller.ClearFault();
  };

  rig.application->StartAutoSearch();
  rig.Tick();
  EXPECT_THAT(watcher.names, ElementsAre("USB0", "USB1", "/dev/ttyEMU0", "/dev/ttyEMU1", "USB0", "USB1", "USB1"));
  EXPECT_THAT(WithoutPorts(rig.log), ElementsAre("Connecting", "SearchStarted", "SearchFound", "SearchFinished"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateIdentify);
  EXPECT_EQ(rig.application->GetCommPort(), rig.application->GetPortFTDI());
  EXPECT_FALSE(rig.application->IsAutoSearchRunning());
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());

  // The identification takes the probe's model without probing again.
  rig.log.clear();
  const int passes = rig.events().passes;
  rig.Tick();
  EXPECT_THAT(WithoutPorts(rig.log), ElementsAre("Connected"));
  EXPECT_EQ(rig.events().passes, passes);
  EXPECT_TRUE(rig.application->GetVirtualVexo()->IsConnected());
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
}

// A controller held in its bootloader (only the bootloader answers, or its
// firmware is 8.0 or 8.1) counts as found: the search ends on its port and
// the identification hands it to the update window.
struct BootModeCase {
  const char* name;
  RecognitionScript script;
  Strings identification;
};

const BootModeCase kBootModes[] = {
    {"bootloader", Script(RecognitionDevice::kBootloader), {"Bootloader", "ShowControllerUpdate"}},
    {"firmware_8_0", Firmware8(0), {"Bootloader", "Box 835 [1400]", "ShowControllerUpdate"}},
    {"firmware_8_1", Firmware8(1), {"Bootloader", "Box 835 [1400]", "ShowControllerUpdate"}},
};

class SearchInBootMode : public ::testing::TestWithParam<BootModeCase> {};

TEST_P(SearchInBootMode, CountsAsFound) {
  const BootModeCase& c = GetParam();
  ApplicationRig rig;
  rig.factoryMaker = &Firmware8Factory::Make;
  rig.AddLine("/dev/ttyEMU0", Script(RecognitionDevice::kSilence));
  rig.AddLine("/dev/ttyEMU1", c.script);
  rig.AddLine("/dev/ttyEMU2", Script(RecognitionDevice::kController));
  rig.Start();
  SearchWatcher watcher(*rig.application);

  rig.application->StartAutoSearch();
  rig.Tick();
  EXPECT_THAT(watcher.names, ElementsAre("/dev/ttyEMU0", "/dev/ttyEMU1", "/dev/ttyEMU1"));
  EXPECT_THAT(WithoutPorts(rig.log), ElementsAre("Connecting", "SearchStarted", "SearchFound", "SearchFinished"));
  EXPECT_TRUE(rig.application->GetPortAutoSearch()->IsFound());
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateIdentify);
  EXPECT_TRUE(rig.rs232().IsOpen());  // left open for the identification
  EXPECT_THAT(rig.lines().opened, ::testing::Not(::testing::Contains("/dev/ttyEMU2")));

  rig.log.clear();
  const int passes = rig.events().passes;
  rig.Tick();
  EXPECT_THAT(rig.log, ::testing::ElementsAreArray(c.identification));
  EXPECT_EQ(rig.events().passes, passes);  // not probed again
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateHeldForUpdate);
  EXPECT_EQ(rig.brand->model, rig.application->GetVirtualVexo());
}

INSTANTIATE_TEST_SUITE_P(BootModes, SearchInBootMode, ::testing::ValuesIn(kBootModes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PortSearch, TriesTheChosenPortFirst) {
  ApplicationRig rig;
  rig.AddAdapter("FT0001", Script(RecognitionDevice::kSilence));
  rig.AddLine("/dev/ttyEMU0", Script(RecognitionDevice::kController));
  rig.Start();
  SearchWatcher watcher(*rig.application);
  rig.rs232().SelectDevice("/dev/ttyEMU0");
  rig.application->SetTryCurrentPortFirst();

  rig.application->StartAutoSearch();
  rig.Tick();
  EXPECT_TRUE(watcher.names.empty());
  EXPECT_THAT(WithoutPorts(rig.log), ElementsAre("Connecting", "SearchFound"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateIdentify);
  rig.Tick();
  EXPECT_THAT(WithoutPorts(rig.log), ElementsAre("Connecting", "SearchFound", "Connected"));
  EXPECT_EQ(rig.application->GetCommPort(), rig.application->GetPortRS232());
}

TEST(PortSearch, AStopDuringTheThirdProbeEndsTheSearch) {
  ApplicationRig rig;
  rig.AddAdapter("FT0001", Script(RecognitionDevice::kSilence));
  rig.AddAdapter("FT0002", Script(RecognitionDevice::kSilence));
  rig.AddLine("/dev/ttyEMU0", Script(RecognitionDevice::kSilence));
  rig.AddLine("/dev/ttyEMU1", Script(RecognitionDevice::kController));
  rig.Start();
  SearchWatcher watcher(*rig.application);
  bool stopped = false;
  rig.events().onPass = [&](int) {
    if (watcher.names.size() == 3 && !stopped) {
      stopped = true;
      rig.application->StopAutoSearch();
    }
  };

  rig.application->StartAutoSearch();
  rig.Tick();
  EXPECT_THAT(watcher.names, ElementsAre("USB0", "USB1", "/dev/ttyEMU0", "/dev/ttyEMU0"));
  EXPECT_THAT(WithoutPorts(rig.log), ElementsAre("Connecting", "SearchStarted", "Disconnected", "SearchFinished"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateDisconnect);
  EXPECT_TRUE(rig.application->GetPortAutoSearch()->IsStopped());
  EXPECT_THAT(rig.lines().opened, ElementsAre("/dev/ttyEMU0"));  // nothing after it
  EXPECT_FALSE(rig.rs232().IsOpen());

  rig.Tick();
  EXPECT_THAT(WithoutPorts(rig.log),
              ElementsAre("Connecting", "SearchStarted", "Disconnected", "SearchFinished", "Disconnected"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
}

TEST(PortSearch, WithNoPortAtAllEndsWithTheNoControllerMessage) {
  ApplicationRig rig;
  rig.Start();
  SearchWatcher watcher(*rig.application);
  rig.application->StartAutoSearch();
  rig.Tick();
  EXPECT_THAT(watcher.names, ElementsAre(""));  // only the closing refresh
  EXPECT_THAT(WithoutPorts(rig.log),
              ElementsAre("Connecting", "SearchStarted", "Disconnected", "Box 801 [1400]", "SearchFinished"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());
}

TEST(PortSearch, StopOutsideTheSearchStateChangesNothing) {
  ApplicationRig rig;
  rig.Start();
  rig.application->StopAutoSearch();
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
  rig.application->StartAutoSearch();
  rig.application->StopAutoSearch();  // no search object yet: only the state
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateDisconnect);
  EXPECT_FALSE(rig.application->GetPortAutoSearch());
}

// Where a search fails, and what it has shown of itself by then.
struct FailureCase {
  const char* name;
  bool chosenPortFirst;
  // A wait of the probe that follows this many port refreshes fails (-1:
  // none); or a screen's handler of the n-th port refresh fails (0: none).
  int failingProbe;
  int failingRefresh;
  Strings log;
};

const FailureCase kFailures[] = {
    {"in_the_probe_of_the_chosen_port", true, 0, 0, {"Connecting"}},
    {"in_a_probe_of_the_sweep", false, 2, 0, {"Connecting", "SearchStarted", "SearchFinished"}},
    {"in_a_screens_refresh", false, -1, 2, {"Connecting", "SearchStarted", "SearchFinished"}},
};

class SearchFailure : public ::testing::TestWithParam<FailureCase> {};

// A failure half-way through a search is shown once and ends the search as
// a stop would: the timers run again as before the search, a search whose
// sweep started is closed (its window closes, the running flag clears), and
// the next tick disconnects instead of searching again.
TEST_P(SearchFailure, EndsTheSearchAndGivesTheTimersBack) {
  const FailureCase& c = GetParam();
  ApplicationRig rig;
  rig.AddLine("/dev/ttyEMU0", Script(RecognitionDevice::kSilence));
  rig.AddLine("/dev/ttyEMU1", Script(RecognitionDevice::kSilence));
  rig.AddLine("/dev/ttyEMU2", Script(RecognitionDevice::kController));
  rig.Start();
  rig.application->Resume();  // the refresh timer runs, as while connected
  SearchWatcher watcher(*rig.application);
  bool thrown = false;
  const auto fail = [&thrown] {
    if (thrown) return;
    thrown = true;
    throw std::runtime_error("Out of handles");
  };
  rig.events().onPass = [&](int) {
    if (static_cast<int>(watcher.names.size()) == c.failingProbe) fail();
  };
  watcher.onPort = [&](int n) {
    if (n == c.failingRefresh) fail();
  };
  if (c.chosenPortFirst) {
    rig.rs232().SelectDevice("/dev/ttyEMU0");
    rig.application->SetTryCurrentPortFirst();
  }

  rig.application->StartAutoSearch();
  rig.Tick();
  ASSERT_TRUE(thrown);
  ASSERT_EQ(rig.errorBoxes.boxes().size(), 1u);
  EXPECT_EQ(rig.errorBoxes.last().text, "TKontrolerAplikacji::Process() - Out of handles");
  EXPECT_THAT(WithoutPorts(rig.log), ::testing::ElementsAreArray(c.log));
  EXPECT_FALSE(rig.application->IsAutoSearchRunning());
  EXPECT_FALSE(rig.application->IsInTick());
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());
  EXPECT_TRUE(rig.application->GetRefreshTimer().GetEnabled());
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateDisconnect);

  // The next tick closes the port and tells the screens; nothing is probed
  // again and nothing more is shown.
  rig.log.clear();
  const std::size_t opened = rig.lines().opened.size();
  rig.Tick();
  EXPECT_THAT(WithoutPorts(rig.log), ElementsAre("Disconnected"));
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_FALSE(rig.rs232().IsOpen());
  EXPECT_EQ(rig.lines().opened.size(), opened);
  EXPECT_EQ(rig.errorBoxes.boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, SearchFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app_test
