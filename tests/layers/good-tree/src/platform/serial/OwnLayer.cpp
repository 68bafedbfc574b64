#include "platform/serial/SerialDevice.h"
#include "../clock/Clock.h"
#include <termios.h>
