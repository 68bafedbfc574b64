#include "platform/x.h"
#include <QtCore/QTimer>
