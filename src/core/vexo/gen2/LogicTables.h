#pragma once

#include <array>
#include <cstdint>

// The tables behind the generation-2 controller logic's presets and default
// values, walked by one loop each.
namespace vexo::logic2 {

// Cylinder counts a controller offers by its cylinder variant (the largest
// number of cylinders the hardware drives), cumulatively: every row whose
// variant the controller reaches is offered, and the last one reached is the
// default count. Ignition coils never serve 7 cylinders.
struct CylinderChoice {
  int min_variant;
  std::uint8_t code;  // code of parameter 102 (number of cylinders)
  int cylinders;
  int per_coil_code;  // code of parameter 101 (cylinders per coil); -1: not offered
};

inline constexpr CylinderChoice kCylinderChoices[] = {
    {4, 0, 1, 0}, {4, 1, 2, 1}, {4, 2, 3, 2}, {4, 3, 4, 3}, {5, 4, 5, 4}, {6, 5, 6, 5}, {7, 6, 7, -1}, {8, 7, 8, 6},
};

// LED thresholds of the gas-level indicator (parameters 150 to 153, volts)
// by the kind of gas-level sensor (parameter 160): rising sensors count up,
// falling ones down.
inline constexpr int kLedCount = 4;
struct LedThresholds {
  int sensor_kind;
  std::array<double, kLedCount> volts;
};

inline constexpr LedThresholds kLedThresholdsBySensor[] = {
    {0, {0.6, 1.2, 1.8, 2.4}},
    {1, {1, 2, 3, 4}},
    {2, {2.4, 1.8, 1.2, 0.6}},
    {3, {4, 3, 2, 1}},
};

// What choosing a gas-injector type (parameter 112) presets: opening and
// closing time (111), start of the limitation (116), limitation fill (119)
// and heating time of the injector heater (226).
struct InjectorPreset {
  int injector_type;
  double open_close_time_ms;
  double limitation_start_ms;
  double limitation_fill_percent;
  double heater_time_s;
};

inline constexpr InjectorPreset kInjectorPresets[] = {
    {0, 0, 0, 100, 0.1},  {1, 0.6, 3, 40, 1},   {2, 1, 0, 100, 2},     {3, 0.9, 4.8, 50, 2},
    {4, 0.6, 4.5, 50, 2}, {5, 0.6, 5, 50, 2},   {6, 0.6, 3, 40, 1},    {7, 0.6, 3, 40, 1},
    {8, 0.6, 3, 35, 2},   {9, 0.6, 4.5, 40, 1}, {10, 0.9, 4.5, 50, 2}, {11, 0.9, 4.5, 50, 2},
};

// A default value: the first value of the parameter, or every value of a map.
struct DefaultValue {
  int number;
  double value;
  bool every_value;
};

// The defined starting values of the settings, in the order they are set.
// The order matters: each value set runs the presets subscribed to the
// parameter, so the gas-level sensor kind re-derives the LED thresholds set
// before it, the injector type presets 111, 116, 119 and 226 before their
// own rows, and the working pressure is raised to the valve's minimum
// pressure before that one is set.
inline constexpr DefaultValue kDefaultValues[] = {
    // The controller's error flags.
    {1507, 0, false},
    {1506, 0, false},
    {1505, 0, false},
    {1504, 0, false},
    {1503, 0, false},
    {1502, 0, false},
    {1501, 0, false},
    {1500, 0, false},
    {1511, 0, false},
    {1510, 0, false},
    {1509, 0, false},
    {1508, 0, false},
    {1528, 0, false},
    {1527, 0, false},
    {1526, 0, false},
    {1525, 0, false},
    {1524, 0, false},
    {1523, 0, false},
    {1522, 0, false},
    {1521, 0, false},
    {80, 0, false},
    // Engine, gas valve, indicator and sensors.
    {101, 1, false},
    {102, 4, false},
    {103, 660, false},
    {104, 6000, false},
    {150, 1, false},
    {151, 2, false},
    {152, 3, false},
    {153, 4, false},
    {160, 0, false},
    {161, 1, false},
    {162, 1, false},
    {163, 4, false},
    {164, 4, false},
    {222, 0, false},
    {171, 1, false},
    {172, 0, false},
    {173, 0, false},
    {174, 0, false},
    {175, 0, false},
    {176, 0, false},
    {177, 0, false},
    {105, 30, false},
    {106, 1, false},
    {180, 0, false},
    {181, 0, false},
    {182, 30, false},
    {107, 0.6, false},
    {108, 300, false},
    {110, 200, false},
    {111, 0, false},
    {112, 3, false},
    // The multiplier map and its points.
    {450, 0, false},
    {451, 0, false},
    {452, 0, false},
    {453, 0, false},
    {454, 0, false},
    {455, 0, false},
    {456, 0, false},
    {457, 0, false},
    {458, 0, false},
    {459, 0, false},
    {405, 1, true},
    {220, 1, false},
    {221, 0, false},
    {170, 0, false},
    {224, 0, false},
    {115, 20, false},
    {116, 0, false},
    {109, 3, false},
    // Per-injector gas corrections.
    {300, 0, false},
    {301, 0, false},
    {302, 0, false},
    {303, 0, false},
    {304, 0, false},
    {305, 0, false},
    {306, 0, false},
    {307, 0, false},
    {117, 0, false},
    {118, 0, false},
    {119, 0, false},
    {120, 0, false},
    {121, 2.5, false},
    // The correction maps.
    {1210, 0, true},
    {1211, 0, true},
    {1215, -128, true},
    {223, 0, false},
    {226, 2, false},
};

}  // namespace vexo::logic2
