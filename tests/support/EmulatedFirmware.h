#pragma once

#include "emulator/Vexo2Controller.h"

namespace testing_support {

// The firmware versions the emulated later controllers report in the tests:
// generation 7 at firmware 7.5 and generation 8 at firmware 8.9.
inline constexpr emulator::Vexo2ControllerOptions kGeneration7Firmware{
    .generation = 7, .firmware_major = 7, .firmware_minor = 5};
inline constexpr emulator::Vexo2ControllerOptions kGeneration8Firmware{
    .generation = 8, .firmware_major = 8, .firmware_minor = 9};

}  // namespace testing_support
