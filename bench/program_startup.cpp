// Start-up to a shown main window: the application controller with both
// ports' threads, the brand controller, the main window and its dialogs,
// the settings read, the default model bound, the window shown. Target:
// under one second. Offscreen, with the source tree's language files, the
// settings and the single-instance lock in a temporary folder, auto-search
// off and no port chosen, so the start-up's connect command does nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/ProgramVersion.h"
#include "app/foundation/QtTimerScheduler.h"
#include "core/foundation/TimerScheduler.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/vcl/Application.h"

namespace {

struct Environment {
  Environment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", QDir(folder.path()).filePath("config").toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit().constData(), 1);
    app = std::make_unique<vcl::Application>(argc, argv);
    vexo::SetTimerScheduler(&timers);
    const QString settings = QDir(folder.path()).filePath("config/QzTervalo II");
    QDir().mkpath(settings);
    std::ofstream(
        QDir(settings).filePath(QString("Settings %1.ini").arg(vexo::program_version::kFileVersion)).toStdString())
        << "[Main]\nWindowState=0\n[Port]\nAutoSearch=0\n";
    folders.program = QStringLiteral(VEXO_SOURCE_DIR);
    folders.language = QDir(folders.program).filePath("Lang");
    folders.docs = QDir(folders.program).filePath("Docs");
  }

  QTemporaryDir folder;
  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<vcl::Application> app;
  vexo::QtTimerScheduler timers;
  vexo::ProgramFolders folders;
};

void BM_StartUpToShownMainWindow(benchmark::State& state) {
  static Environment environment;
  for (auto _ : state) {
    auto program =
        std::make_unique<vexo::Program>(vexo::ProgramOptions{}, environment.folders, TKontrolerAplikacji::Services{});
    const auto started = program->Start();
    benchmark::DoNotOptimize(started);
    if (started != TKontrolerAplikacji::StartResult::kRun || !program->MainWindow().isVisible()) {
      state.SkipWithError("the program did not start");
      break;
    }
    state.PauseTiming();
    program->Stop();
    program.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
