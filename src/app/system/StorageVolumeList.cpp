/*
 * Turns Qt's list of mounted volumes into the platform layer's records, leaving out those that are
 * invalid or not ready.
 */
#include "app/system/StorageVolumeList.h"

#include <QStorageInfo>
#include <QString>

namespace vexo {

std::vector<platform::MountedVolume> StorageVolumeList::List() const {
  std::vector<platform::MountedVolume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
    if (!storage.isValid() || !storage.isReady()) continue;
    platform::MountedVolume volume;
    QString root = storage.rootPath();
    // "/media/usb" becomes "/media/usb/", while the root folder "/" already ends in a slash and
    // stays as it is.
    if (!root.endsWith('/')) root += '/';
    volume.root = root.toStdString();
    volume.label = storage.name().toStdString();
    volume.device = QString::fromLocal8Bit(storage.device()).toStdString();
    volumes.push_back(volume);
  }
  return volumes;
}

}  // namespace vexo
