#pragma once

// The whole program's surroundings for a benchmark: offscreen widgets, the
// settings and the single-instance lock in a temporary folder (auto-search
// off, so no port is opened), the program's timers on Qt's event loop and
// the source tree's language files. The including program defines
// VEXO_SOURCE_DIR.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/ProgramVersion.h"
#include "app/foundation/QtTimerScheduler.h"
#include "core/foundation/TimerScheduler.h"
#include "ui/main/Program.h"
#include "ui/vcl/Application.h"

namespace bench_support {

struct ProgramEnvironment {
  ProgramEnvironment() {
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

}  // namespace bench_support
