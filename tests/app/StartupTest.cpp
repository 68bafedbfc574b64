// Start-up, shutdown, the services and the power events of the application
// controller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "ApplicationRig.h"
#include "core/foundation/TranslateKey.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu.h"
#include "core/vexo/gen2/Vexo_v2.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;

TEST(Startup, BindsTheDefaultModelAndStartsTheTick) {
  ApplicationRig rig;
  // Before the brand controller exists every key reads "err".
  EXPECT_EQ(TranslateKey("840"), "err");
  rig.Build();
  // The rig's translator answers a key with the key itself, so texts in these tests show which key
  // was used.
  EXPECT_EQ(TranslateKey("840"), "840");
  EXPECT_EQ(GetKontrolerAplikacji(), rig.application.get());
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
  // Building leaves the tick off while the keep-awake timer already runs; only a successful
  // StartAplikacji turns the tick on.
  EXPECT_FALSE(rig.application->GetProcessTimer().GetEnabled());
  EXPECT_TRUE(rig.application->GetKeepAwakeTimer().GetEnabled());
  EXPECT_EQ(rig.application->GetCommPort(), rig.application->GetPortRS232());

  ASSERT_EQ(rig.application->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
  // The order matters: the language is set after the settings are loaded, and the brand controller
  // starts last.
  EXPECT_THAT(rig.log, ElementsAre("Init", "LoadProgramSettings", "SetLanguage " + rig.languageFile(), "Start"));
  EXPECT_EQ(rig.instanceName, "QZ Gas program");
  EXPECT_EQ(rig.application->GetLanguageFile(), rig.languageFile());
  const auto model = rig.application->GetVirtualVexo();
  ASSERT_TRUE(model);
  // The default model stands for no connected device, so it has no port, but it already knows the
  // language file.
  EXPECT_FALSE(model->GetPort());
  EXPECT_EQ(model->GetLanguageFile(), rig.languageFile());
  EXPECT_EQ(rig.brand->model, model);
  EXPECT_EQ(rig.application->GetBoundModel(), model);
  // The start may refresh the forms itself, so only a lower bound is checked here, and the ticks
  // below are counted as a difference from this point.
  EXPECT_GE(rig.brand->processCount, 1);
  EXPECT_EQ(rig.application->GetState(), TKontrolerAplikacji::kStateRun);
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());

  // The tick runs on its timer: the forms refresh every 20 ms.
  const int refreshes = rig.brand->processCount;
  rig.timers.Advance(5 * TKontrolerAplikacji::kProcessIntervalMs);
  EXPECT_EQ(rig.brand->processCount, refreshes + 5);
}

TEST(Startup, ASecondCopyIsRefusedBeforeAnyModelIsBuilt) {
  ApplicationRig rig;
  // With false the rig plays a second copy, whose start the single-instance guard refuses.
  rig.Build(false);
  EXPECT_EQ(rig.application->StartAplikacji(), TKontrolerAplikacji::StartResult::kQuit);
  // A start that ends the program says that it failed.
  EXPECT_NE(TKontrolerAplikacji::kQuitExitCode, 0);
  // The refusal comes after the language is set, so its box can use a translated text, and before
  // the brand controller's Start, which is missing from the log.
  EXPECT_THAT(rig.log, ElementsAre("Init", "LoadProgramSettings", "SetLanguage " + rig.languageFile(),
                                   "Box 840 [1400]"));
  EXPECT_FALSE(rig.application->GetVirtualVexo());
  EXPECT_FALSE(rig.application->GetProcessTimer().GetEnabled());
}

TEST(Startup, AMissingLanguageFileEndsTheProgram) {
  ApplicationRig rig;
  rig.Build();
  // Changed after Build and before the start, which is when the file is looked for.
  rig.brand->languageFile = "/nonexistent/Lang/Polski.lng";
  EXPECT_EQ(rig.application->StartAplikacji(), TKontrolerAplikacji::StartResult::kQuit);
  // The file is checked before even Init. No language is loaded at that point, so the message is a
  // fixed text in two languages and goes to the error boxes instead of the brand's.
  EXPECT_TRUE(rig.log.empty());
  ASSERT_EQ(rig.errorBoxes.boxes().size(), 1u);
  EXPECT_EQ(rig.errorBoxes.last().text,
            "File '/nonexistent/Lang/Polski.lng' not found. Reinstall program!\n \n"
            "Nieznaleziono pliku '/nonexistent/Lang/Polski.lng'. Zainstaluj program ponownie!");
  rig.errorBoxes = {};
}

TEST(Startup, AFailureDuringStartIsShownAndEndsTheProgram) {
  ApplicationRig rig;
  rig.Build();
  // The exception leaves the brand's start hook and is caught in StartAplikacji, which puts its
  // own name in front of the message and returns kQuit.
  rig.brand->onStart = [] { throw std::runtime_error("error! TKontrolerVexo_v2"); };
  EXPECT_EQ(rig.application->StartAplikacji(), TKontrolerAplikacji::StartResult::kQuit);
  ASSERT_EQ(rig.errorBoxes.boxes().size(), 1u);
  EXPECT_EQ(rig.errorBoxes.last().text, "TKontrolerAplikacji::StartAplikacji() - error! TKontrolerVexo_v2");
}

TEST(Startup, StopAndDestructionTakeTheBrandControllerDown) {
  ApplicationRig rig;
  rig.Start();
  rig.application->StopAplikacji();
  // No start-up entries are expected, as the rig's Start leaves the log empty for the test's own
  // steps.
  EXPECT_THAT(rig.log, ElementsAre("Stop", "SaveProgramSettings"));
  EXPECT_TRUE(rig.application->GetInicjalizator().IsAborted());
  // Stopping keeps the brand controller alive, so keys still translate. It goes with the
  // application controller, and from then on both global pointers are null and keys read "err"
  // again.
  EXPECT_EQ(TranslateKey("2101"), "2101");
  rig.application.reset();
  EXPECT_TRUE(rig.brandDestroyed);
  EXPECT_EQ(GetKontrolerAplikacjiMarki(), nullptr);
  EXPECT_EQ(GetKontrolerAplikacji(), nullptr);
  EXPECT_EQ(TranslateKey("2101"), "err");
}

TEST(Services, PauseAndResumeBracketTheTimers) {
  ApplicationRig rig;
  rig.Start();
  // Without a Pause, Resume enables the refresh timer.
  rig.application->Resume();
  EXPECT_TRUE(rig.application->GetRefreshTimer().GetEnabled());
  // Pause stops both the refresh timer and the tick, and the next Resume brings both back.
  rig.application->Pause();
  EXPECT_FALSE(rig.application->GetRefreshTimer().GetEnabled());
  EXPECT_FALSE(rig.application->GetProcessTimer().GetEnabled());
  rig.application->Resume();
  EXPECT_TRUE(rig.application->GetRefreshTimer().GetEnabled());
  EXPECT_TRUE(rig.application->GetProcessTimer().GetEnabled());
}

TEST(Services, SuspendAndResumeHideAndPauseThenShowAndResume) {
  ApplicationRig rig;
  rig.Start();
  // The handler is registered by the time the start is over; the calls below stand in for the
  // system's power events, true for going to sleep and false for waking.
  ASSERT_TRUE(rig.powerHandler);
  rig.application->Resume();  // the refresh timer runs, as while connected

  rig.powerHandler(true);
  EXPECT_THAT(rig.log, ElementsAre("HideMainForm"));
  EXPECT_FALSE(rig.application->GetRefreshTimer().GetEnabled());
  EXPECT_FALSE(rig.application->GetProcessTimer().GetEnabled());
  // Taken after the pause. At 20 ms a tick, the 1000 ms that follow would add 50 refreshes if the
  // tick still ran.
  const int refreshes = rig.brand->processCount;
  rig.timers.Advance(1000);
  EXPECT_EQ(rig.brand->processCount, refreshes);

  rig.powerHandler(false);
  EXPECT_THAT(rig.log, ElementsAre("HideMainForm", "ShowMainForm"));
  EXPECT_TRUE(rig.application->GetRefreshTimer().GetEnabled());
  // Exactly one refresh follows one interval, so ticks missed during the sleep are not made up.
  rig.timers.Advance(TKontrolerAplikacji::kProcessIntervalMs);
  EXPECT_EQ(rig.brand->processCount, refreshes + 1);

  // Other broadcasts do nothing.
  rig.application->WndProc(10);
  EXPECT_THAT(rig.log, ElementsAre("HideMainForm", "ShowMainForm"));
}

TEST(Services, KeepAwakeEveryTenSeconds) {
  ApplicationRig rig;
  rig.Build();
  // Build alone is enough, since keeping awake does not depend on a started program. Three
  // intervals give three calls, so building makes none itself.
  rig.timers.Advance(3 * TKontrolerAplikacji::kKeepAwakeIntervalMs);
  EXPECT_EQ(rig.keepAwakeCalls, 3);
}

TEST(Services, TheRefreshTimerMarksARefreshDueOnlyWithAModel) {
  ApplicationRig rig;
  rig.Build();
  // Without a model the tick's time is still recorded, but no refresh becomes due.
  rig.application->OnRefreshTimer(nullptr);
  EXPECT_FALSE(rig.application->IsRefreshDue());
  EXPECT_EQ(rig.application->GetLastRefreshTick(), rig.clock.NowMs());
  ASSERT_EQ(rig.application->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
  rig.application->OnRefreshTimer(nullptr);
  EXPECT_TRUE(rig.application->IsRefreshDue());
}

TEST(Services, ProgramVersionFromTheFileVersionText) {
  struct Case {
    const char* text;
    int major;
    int minor;
  };
  // Both of the first two fields must be numbers. If either is missing or unreadable, the result
  // is the fallback major, 9 here, with minor 0; "3.x.1" therefore gives 9.0 and not 3.0. Later
  // fields are ignored.
  const Case cases[] = {
      {"3.7", 3, 7}, {"3.7.0.12", 3, 7}, {"10.25.1", 10, 25}, {"", 9, 0}, {"3", 9, 0}, {"a.7", 9, 0}, {"3.x.1", 9, 0},
  };
  for (const Case& c : cases) {
    int major = -1;
    int minor = -1;
    TKontrolerAplikacji::ParseProgramVersion(c.text, 9, major, minor);
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }

  ApplicationRig rig;
  rig.Build();
  int major = -1;
  int minor = -1;
  rig.application->GetProgramVersion(major, minor);
  // Major and minor are the version's first two fields.
  const std::string version = rig.application->GetFileVersion();
  EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor),
            version.substr(0, version.find('.', version.find('.') + 1)));
  EXPECT_FALSE(rig.application->GetFileDescription().empty());
  // The oscilloscope's recordings carry the same major version.
  EXPECT_EQ(vexo::GetRecordingProgramVersion(), major);
}

}  // namespace
}  // namespace app_test
