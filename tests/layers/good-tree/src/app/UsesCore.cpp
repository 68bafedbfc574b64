#include <QTimer>
#include <QString>
#include "core/link/CommPort.h"
#include "platform/clock/Clock.h"
