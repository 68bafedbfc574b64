// The whole program (the real main window, offscreen) with the emulated
// controller on a pseudo-terminal: how often it opens its settings INI and
// its language files. Every form, the language menu and every model
// translate, and every screen reads its settings, yet each file is opened
// once at the start and each language file once more at a language switch.
// An INI that is no regular file (a link to a pipe) would cost the pipe's
// writer its life at every open.
//
// The program runs in real time, as in the other whole-program tests; the
// counts do not depend on time, the waits end at the outcome.
#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>
#include <string>

#include "support/FolderWatch.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/vcl/PageControl.h"

namespace {

class ProgramFileReadsTest : public testing_support::ProgramOnPseudoTerminal<> {};

TEST_F(ProgramFileReadsTest, TheSettingsAndLanguageFilesAreOpenedOncePerStartAndPerLanguageSwitch) {
  folder_.WriteSettings("Language=Polish.lng\n");
  const std::string ini = folder_.IniPath().filename().string();
  testing_support::FolderWatch settings(folder_.IniPath().parent_path());
  testing_support::FolderWatch languages(folder_.LanguageFolder());
  for (const auto* watch : {&settings, &languages}) {
    if (!watch->why_not.empty()) GTEST_SKIP() << watch->why_not;
  }
  // How often each file was opened since the last look.
  struct Opened {
    int ini;
    int english;
    int polish;
    bool operator==(const Opened&) const = default;
  };
  const auto opened = [&] {
    return Opened{settings.TimesOpened(ini), languages.TimesOpened("English.lng"), languages.TimesOpened("Polish.lng")};
  };
  const auto print = [](const Opened& o) {
    return "INI " + std::to_string(o.ini) + ", English " + std::to_string(o.english) + ", Polish " +
           std::to_string(o.polish);
  };

  // The start, in the settings' language, up to a connected controller (the
  // models made for its recognition translate their parameters). The
  // language menu names each language by its own file, so both are read.
  Start();
  ASSERT_TRUE(RunUntilConnected());
  EXPECT_EQ(Window().TabParametry->GetCaption(), "Parametry");
  Opened now = opened();
  EXPECT_EQ(now, (Opened{1, 1, 1})) << print(now);

  // Each switch reads the language files once more (an edited file shows
  // after a switch), the INI not at all.
  for (const char* language : {"English", "Polski"}) {
    SCOPED_TRACE(language);
    ChooseLanguage(language);
    now = opened();
    EXPECT_EQ(now, (Opened{0, 1, 1})) << print(now);
  }
  EXPECT_EQ(Window().TabParametry->GetCaption(), "Parametry");

  // The close writes the INI whole, once, with what was read and what the
  // program keeps; it opens the file itself no more.
  program_->Stop();
  now = opened();
  EXPECT_EQ(now, (Opened{0, 0, 0})) << print(now);
  EXPECT_EQ(settings.TimesPutInPlace(ini), 1);
  const QSettings saved(QString::fromStdString(folder_.IniPath().string()), QSettings::IniFormat);
  EXPECT_TRUE(saved.value("Main/Language").toString().endsWith("/Polish.lng"))
      << saved.value("Main/Language").toString().toStdString();
  EXPECT_EQ(saved.value("Port/AutoSearch").toString(), "0");
  EXPECT_EQ(saved.value("Port/COM_Name").toString().toStdString(), terminal_.slave_path());
}

}  // namespace
