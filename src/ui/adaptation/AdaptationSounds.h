#pragma once

#include <QString>
#include <functional>

class QObject;

namespace vexo::adaptation {

// Plays one of the program's WAVE samples, given its resource path; returns
// at once and the clip plays by itself. A new sample replaces one still
// playing.
using SamplePlayer = std::function<void(const QString& resource_path)>;

// The player on the default audio output, living as long as `owner`;
// silent where the system has no audio output or the sample cannot be
// played.
SamplePlayer DefaultSamplePlayer(QObject* owner);

}  // namespace vexo::adaptation
