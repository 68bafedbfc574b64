#include "platform/clock/Clock.h"
#include "core/link/CommPort.h"
#include <app/IniFile.h>
#include "../../ui/vcl/Form.h"
