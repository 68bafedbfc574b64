#pragma once
#include "platform/serial/SerialDevice.h"
#include "core/foundation/Query.h"
#include "app/KontrolerAplikacji.h"
#  include "ui/main/FormMain.h"
#include "../../app/IniFile.h"
