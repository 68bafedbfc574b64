#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TLibPunktNaLinii;
class TListaInstrukcji_v2;

namespace vexo::calibration {

// The program's constants.
inline constexpr double kFixedMultiplierCng = 0.9;
inline constexpr double kFixedMultiplierLpg = 0.9;
inline constexpr double kHysteresisOffsetMs = 0.0;
inline constexpr double kBandFactor = 4.0;
inline constexpr double kAverageFactor = 1.0;

// Adds the steps of an autocalibration to `list` (bound to its model
// already): start, petrol, reducer warm-up, the waits on petrol, the
// measurement, with `all_at_once` off the searches with cylinder 1 and with
// every second cylinder, all cylinders to gas, the waits on gas, the final
// search and the finishing step with the multiplier line's `points` and
// `hand_over_curve` (which has the line's owner write it at once; may be
// empty). `colour` is the page's own colour.
void BuildProgram(TListaInstrukcji_v2& list, std::uint32_t colour, bool all_at_once,
                  const std::vector<TLibPunktNaLinii*>& points, const std::function<void()>& hand_over_curve = {});

// The time the program's steps wait by their own clocks at the least, in
// seconds: the warm reducer, the waits, the measurement and each search's
// settle time.
double PrescribedWaitSeconds(const TListaInstrukcji_v2& list);

}  // namespace vexo::calibration
