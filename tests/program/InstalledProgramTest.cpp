// The built tree installed as an installer installs it, into a folder other
// than the one the build was configured for, and the installed program
// started from there: offscreen, with a home of its own, on the emulated
// controller. It must find its language files, its guide and its udev rules
// where the install put them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/FileBytes.h"
#include "support/TestPaths.h"
#include "support/qt/RealTimeEvents.h"
#include "support/qt/WholeProgram.h"
#include "ui/main/Program.h"

namespace {

namespace fs = std::filesystem;

// One way to install the built tree into a temporary folder.
struct InstallWay {
  const char* name;
  // DESTDIR names the folder and the configured prefix goes below it;
  // otherwise the folder is the prefix (--prefix).
  bool destdir;
};

void PrintTo(const InstallWay& way, std::ostream* out) {
  *out << way.name;
}

constexpr InstallWay kInstallWays[] = {
    {"Prefix", false},
    {"Destdir", true},
};

constexpr const char* kUdevRules[] = {"99-ftdi-plugdev.rules", "99-vexo-recorder-plugdev.rules"};
constexpr const char* kGuides[] = {"installer-guide-en.html", "installer-guide-pl.html"};

// The live-frame request: once the program asks for live frames it has
// loaded its language file, started and connected.
constexpr std::uint8_t kLiveFrameRequest = 1;

class InstalledProgramTest
    : public testing_support::ProgramOnPseudoTerminal<emulator::Vexo2Controller, ::testing::TestWithParam<InstallWay>> {
 protected:
  InstalledProgramTest() { StartEmulator(); }

  // Runs `cmake --install` on the build tree the tests were built in; the
  // prefix the tree went to, empty when the install failed.
  fs::path Install() {
    const fs::path into = install_dir_.path();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList arguments{"--install", QString::fromStdString(testing_support::BuildDir().string())};
    fs::path prefix = into;
    if (GetParam().destdir) {
      environment.insert("DESTDIR", QString::fromStdString(into.string()));
      prefix = into / fs::path(VEXO_INSTALL_PREFIX).relative_path();
    } else {
      environment.remove("DESTDIR");
      arguments << "--prefix" << QString::fromStdString(into.string());
    }
    QProcess install;
    install.setProcessEnvironment(environment);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(VEXO_CMAKE_COMMAND, arguments);
    const bool finished = install.waitForFinished(120000);
    const bool installed = finished && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    EXPECT_TRUE(installed) << install.readAll().toStdString();
    return installed ? prefix : fs::path();
  }

  testing_support::TempDir install_dir_;
};

TEST_P(InstalledProgramTest, FindsItsDataWhereTheInstallPutIt) {
  const fs::path prefix = Install();
  ASSERT_FALSE(prefix.empty());
  // The folder the build was configured for is not where this install went.
  const std::string configured = VEXO_INSTALLED_DATA_FOLDER;
  ASSERT_NE(configured.rfind(install_dir_.path().string(), 0), 0u) << configured;
  const fs::path data = prefix / VEXO_INSTALL_DATA_FOLDER;
  const fs::path executable = prefix / VEXO_INSTALL_BINDIR / "zorva517";
  ASSERT_TRUE(fs::is_regular_file(executable)) << executable;

  // The udev rules, as shipped, where Linux packages keep theirs.
  for (const char* rule : kUdevRules) {
    const fs::path installed = prefix / "lib" / "udev" / "rules.d" / rule;
    EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_EQ(testing_support::ReadBytes(installed),
              testing_support::ReadBytes(testing_support::SourceDir() / "packaging" / "udev" / rule))
        << rule;
  }

  // The folders the installed program looks in, found from its own folder
  // as the program finds them: the installed language files and guide.
  const vexo::ProgramFolders folders =
      vexo::FindProgramFolders(QString::fromStdString(executable.parent_path().string()),
                               {VEXO_DATA_FROM_PROGRAM, QString::fromStdString(configured)});
  EXPECT_EQ(folders.language.toStdString(), (data / "Lang").string());
  EXPECT_EQ(folders.docs.toStdString(), (data / "Docs").string());
  EXPECT_EQ(folders.firmware.toStdString(), (data / "Firmware").string());
  for (const char* file : {"English.lng", "Polish.lng"}) {
    EXPECT_TRUE(fs::is_regular_file(data / "Lang" / file)) << file;
  }
  for (const char* guide : kGuides) {
    EXPECT_GT(fs::exists(data / "Docs" / guide) ? fs::file_size(data / "Docs" / guide) : 0u, 0u) << guide;
  }

  // The installed program itself, with a home, settings and runtime folder
  // of its own, in the C locale (so in English), on the emulated
  // controller's line.
  const fs::path home = folder_.dir().path() / "home";
  const fs::path runtime = folder_.dir().path() / "runtime";
  fs::create_directories(home);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("HOME", QString::fromStdString(home.string()));
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString(folder_.IniPath().parent_path().parent_path().string()));
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
  environment.insert("LC_ALL", "C");
  environment.insert("LANG", "C");
  environment.remove("LANGUAGE");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QString::fromStdString(executable.string()),
                {"--port", QString::fromStdString(terminal_.slave_path())});
  ASSERT_TRUE(program.waitForStarted(60000)) << program.errorString().toStdString();
  const bool connected = testing_support::RunEventsUntil(
      [&] { return controller_.CountRequests(kLiveFrameRequest) >= 1 || program.state() == QProcess::NotRunning; },
      std::chrono::seconds(60));
  EXPECT_TRUE(connected && program.state() == QProcess::Running)
      << "the installed program did not come to ask for live frames\n"
      << program.readAllStandardError().toStdString();

  // SIGTERM ends it as closing its window does, with its settings saved.
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  // The settings name the language file it loaded: the English one of the
  // installed data folder.
  const QSettings settings(QString::fromStdString(folder_.IniPath().string()), QSettings::IniFormat);
  EXPECT_EQ(settings.value("Main/Language").toString().toStdString(), (data / "English.lng").string());
}

INSTANTIATE_TEST_SUITE_P(InstallWays, InstalledProgramTest, ::testing::ValuesIn(kInstallWays),
                         [](const ::testing::TestParamInfo<InstallWay>& info) { return info.param.name; });

}  // namespace
