// #include "ui/vcl/Form.h" is no include, only a comment.
#include "core/link/CommPort.h"
#include "platform/serial/SerialDevice.h"
#include "../foundation/Query.h"
#include "core/link/ui_names.h"
#include "core/app/Names.h"
