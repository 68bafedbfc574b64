/*
 * Makes the function that plays a sample: one QSoundEffect, created at the first call that finds
 * an audio output, owned by the given object and reused afterwards; once that owner is gone, a
 * call does nothing.
 */
#include "ui/adaptation/AdaptationSounds.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QSoundEffect>

namespace vexo::adaptation {

SamplePlayer DefaultSamplePlayer(QObject* owner) {
  QPointer<QObject> guard(owner);
  QPointer<QSoundEffect> effect;
  return [guard, effect](const QString& resource_path) mutable {
    if (!guard) return;
    // Nothing to play on: no sound, no message.
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    if (!effect) effect = new QSoundEffect(guard.data());
    effect->stop();
    effect->setSource(QUrl(QStringLiteral("qrc") + resource_path));
    effect->play();
  };
}

}  // namespace vexo::adaptation
