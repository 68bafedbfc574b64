/*
 * Lays out an autocalibration as an ordered list of steps and works out from such a list how long
 * it takes at the least. The order carries data from step to step through the model's parameters:
 * the petrol measurement stores the reference time and hysteresis that the searches hold the
 * engine to, and the final search stores the multiplier that the finishing step builds its curve
 * from. A step moved ahead of its source would work on old values.
 */
#include "core/autocalibration/CalibrationProgram.h"

#include "core/autocalibration/CalibrationKeys.h"
#include "core/autocalibration/CalibrationLabel.h"
#include "core/autocalibration/IKDobranieMnoznikaNaWolnychObrotach.h"
#include "core/autocalibration/IKUstawCylindryNaGaz.h"
#include "core/autocalibration/IKWyliczenieCzasuWtrysku.h"
#include "core/autocalibration/IKZakonczenieKalibracji.h"
#include "core/autocalibration/KrokiProste.h"

namespace keys = vexo::calibration_keys;

namespace vexo::calibration {

namespace {

constexpr std::uint8_t kCylinder1 = 0x01;
// Bits 0, 2, 4 and 6, which are cylinders 1, 3, 5 and 7; on a four-cylinder engine 1 and 3 remain.
constexpr std::uint8_t kOddCylinders = 0x55;
constexpr std::uint8_t kAllCylinders = 0xFF;
constexpr double kPetrolSettleSeconds = 5.0;
constexpr double kPetrolIdleSeconds = 20.0;
constexpr double kGasSettleSeconds = 10.0;
constexpr int kGasSettleSteps = 3;
constexpr double kFinalSettleSeconds = 10.0;
constexpr double kFinalTimeLimitSeconds = 180.0;

}  // namespace

void BuildProgram(TListaInstrukcji_v2& list, std::uint32_t colour, bool all_at_once,
                  const std::vector<TLibPunktNaLinii*>& points, const std::function<void()>& hand_over_curve) {
  // Up to the measurement the engine need not idle steadily yet.
  const auto add = [&list](TInstrukcja_v2* step, bool rpm_check) {
    if (!rpm_check) step->DisableRpmCheck();
    list.Add(step);
  };
  add(new TIKStartKalibracji(colour), false);
  add(new TIKPrzelacz(TIKPrzelacz::kPetrol), false);
  add(new TIKOczekiwanieNaTempReduktora(), false);
  add(new TIKUstawInfoOrazStatus(colour, keys::kKeyPreparing, calibration_colors::kYellow, keys::kKeyKeepIdling),
      false);
  add(new TIKPoczekaj(kPetrolSettleSeconds), false);
  add(new TIKPoczekaj(kPetrolIdleSeconds), true);
  auto* measure = new TIKWyliczenieCzasuWtrysku();
  measure->SetAverageFactor(kAverageFactor);
  measure->SetHysteresisOffset(kHysteresisOffsetMs);
  measure->SetFixedMultipliers(kFixedMultiplierCng, kFixedMultiplierLpg);
  add(measure, true);
  if (!all_at_once) {
    // First with cylinder 1 alone, then with every second cylinder.
    for (std::uint8_t mask : {kCylinder1, kOddCylinders}) {
      // The search selects its injectors and sets the gas valve in its own Start, so it can run
      // ahead of the step that switches to gas.
      auto* search = new TIKDobranieMnoznikaNaWolnychObrotach(mask);
      search->EnableBandFactor();
      // Widens the band: with a reference of 4.00 ms and a hysteresis of 0.10 ms these searches
      // accept 3.59 to 4.41 ms, the final one 3.89 to 4.11 ms.
      search->SetBandFactor(kBandFactor);
      add(search, true);
    }
  }
  add(new TIKUstawInfoOrazStatus(colour, keys::kKeyFindingMultiplier, calibration_colors::kYellow,
                                 keys::kKeyFindingMultiplierHint),
      true);
  add(new TIKUstawCylindryNaGaz(kAllCylinders), true);
  add(new TIKPrzelacz(TIKPrzelacz::kGas), true);
  for (int i = 0; i < kGasSettleSteps; ++i) add(new TIKPoczekaj(kGasSettleSeconds), true);
  auto* final_search = new TIKDobranieMnoznikaNaWolnychObrotach(kAllCylinders);
  final_search->SetSettleTime(kFinalSettleSeconds);
  final_search->SetTimeLimit(kFinalTimeLimitSeconds);
  add(final_search, true);
  add(new TIKZakonczenieKalibracji(points, hand_over_curve), true);
}

// A lower bound, since a settle time may start over and time limits are not counted. With
// all_at_once off, the waits give 5 + 20 + 3 x 10 s, the measurement 10 s and the searches 5 + 5 +
// 10 s: 85 s plus the steady time of the reducer.
double PrescribedWaitSeconds(const TListaInstrukcji_v2& list) {
  double seconds = 0.0;
  for (int i = 0; i < list.GetCount(); ++i) {
    const TInstrukcja* step = list.At(i);
    if (const auto* wait = dynamic_cast<const TIKPoczekaj*>(step)) seconds += wait->GetSeconds();
    if (dynamic_cast<const TIKOczekiwanieNaTempReduktora*>(step))
      seconds += TIKOczekiwanieNaTempReduktora::kSteadySeconds;
    if (dynamic_cast<const TIKWyliczenieCzasuWtrysku*>(step)) seconds += TIKWyliczenieCzasuWtrysku::kMeasuringSeconds;
    if (const auto* search = dynamic_cast<const TIKDobranieMnoznikaNaWolnychObrotach*>(step)) {
      seconds += search->GetSettleTime();
    }
  }
  return seconds;
}

}  // namespace vexo::calibration
