#include "app/system/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace vexo {

LockFileSingleInstance::LockFileSingleInstance(std::string folder) : folder_(std::move(folder)) {}

LockFileSingleInstance::~LockFileSingleInstance() = default;

bool LockFileSingleInstance::Acquire(const std::string& name) {
  QString folder = QString::fromStdString(folder_);
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  path_ = QDir(folder).filePath(QString::fromStdString(name) + ".lock").toStdString();
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(path_));
  // The first copy holds its lock for the whole run: only a lock whose
  // process is gone may be taken over, never one that is merely old.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  lock_ = std::move(lock);
  return true;
}

}  // namespace vexo
