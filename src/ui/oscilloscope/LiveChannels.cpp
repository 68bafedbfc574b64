/*
 * Ties the recording's fields to the chart keepers through two tables, one in record order and one
 * indexed by keeper. For each sample, RecordSample walks the first table, asks each row's keeper
 * for its current value and pushes it to the holding vector that the row's member pointer selects,
 * then has the recording close the record. The second table gives the scale and offset for
 * drawing, which play no part in recording: values are stored raw. A keeper's position in the list
 * and its field's position in the record differ, so neither can stand in for the other.
 */
#include "ui/oscilloscope/LiveChannels.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/oscilloscope/OpiekunWykresu.h"

namespace vexo::oscilloscope {

namespace {

using L = LiveRecording;

// Fills the double pointer and leaves the byte pointer null. RecordSample picks the vector by
// testing which one is set, so a row must carry exactly one of the two.
constexpr RecordedChannel D(int keeper, int parameter, int validity, std::vector<double> L::*field) {
  return {keeper, parameter, validity, field, nullptr};
}
// The byte counterpart of D: values of such a row pass through HeldByte before they are stored.
constexpr RecordedChannel B(int keeper, int parameter, int validity, std::vector<std::uint8_t> L::*field) {
  return {keeper, parameter, validity, nullptr, field};
}

// clang-format off
const RecordedChannel kChannels[] = {
    D(kWykresPracaNaGazie, 1310, 0, &L::onGas),
    D(kWykresRPM, 1030, 0, &L::rpm),
    D(kWykresCisnGazu, 1050, 0, &L::gasPressure),
    D(kWykresCisnMAP, 1051, 0, &L::mapPressure),
    D(kWykresLambda1, 1040, 0, &L::lambda1),
    D(kWykresZasilanie, 1080, 0, &L::supplyVoltage),
    D(kWykresCzasBenz1, 1001, 0, &L::petrolTime1),
    D(kWykresCzasBenz2, 1002, 0, &L::petrolTime2),
    D(kWykresCzasBenz3, 1003, 0, &L::petrolTime3),
    D(kWykresCzasBenz4, 1004, 0, &L::petrolTime4),
    D(kWykresCzasBenz5, 1005, 0, &L::petrolTime5),
    D(kWykresCzasBenz6, 1006, 0, &L::petrolTime6),
    D(kWykresCzasBenz7, 1007, 0, &L::petrolTime7),
    D(kWykresCzasBenz8, 1008, 0, &L::petrolTime8),
    D(kWykresCzasGaz1, 1021, 0, &L::gasTime1),
    D(kWykresCzasGaz2, 1022, 0, &L::gasTime2),
    D(kWykresCzasGaz3, 1023, 0, &L::gasTime3),
    D(kWykresCzasGaz4, 1024, 0, &L::gasTime4),
    D(kWykresCzasGaz5, 1025, 0, &L::gasTime5),
    D(kWykresCzasGaz6, 1026, 0, &L::gasTime6),
    D(kWykresCzasGaz7, 1027, 0, &L::gasTime7),
    D(kWykresCzasGaz8, 1028, 0, &L::gasTime8),
    D(kWykresTempGazu, 1111, 0, &L::gasTemperature),
    D(kWykresTempReduktora, 1110, 0, &L::reducerTemperature),
    D(kWykresLambda2, 1041, 0, &L::lambda2),
    D(kWykresPodgrzewanieWlaczone, 225, 0, &L::heatingOn),
    D(kWykresObciazenie, 719, 0, &L::engineLoad),
    D(kWykresOBD_IloscBledow, 651, kObdValidParam, &L::obdErrorCount),
    D(kWykresOBD_STFT_B1, 653, kObdValidParam, &L::obdStftB1),
    D(kWykresOBD_LTFT_B1, 654, kObdValidParam, &L::obdLtftB1),
    D(kWykresOBD_Obroty, 655, kObdValidParam, &L::obdRpm),
    D(kWykresSTFT_B1, 800, kObdValidParam, &L::stftB1),
    D(kWykresLTFT_B1, 801, kObdValidParam, &L::ltftB1),
    B(kWykresOBD_Aktywnosc, 680, kObdValidParam, &L::obdActive),
    D(kWykresOBD_STFT_B2, 660, kObdValidParam, &L::obdStftB2),
    D(kWykresOBD_LTFT_B2, 661, kObdValidParam, &L::obdLtftB2),
    D(kWykresSTFT_B2, 803, kObdValidParam, &L::stftB2),
    D(kWykresLTFT_B2, 804, kObdValidParam, &L::ltftB2),
    D(kWykresOBD_PetlaZamknieta, 686, kObdValidParam, &L::obdClosedLoop),
    D(kWykresOBD_KorekcjaWypadkowa_B1, 665, kObdValidParam, &L::obdTotalCorrectionB1),
    D(kWykresOBD_KorekcjaWypadkowa_B2, 666, kObdValidParam, &L::obdTotalCorrectionB2),
    B(kNoKeeper, kAdaptationModeParam, 0, &L::ndr4Active),
    D(kWykresNDR4_STFT, 806, kAdaptationModeParam, &L::ndr4Stft),
    B(kWykresOproznianieWlaczone, 1340, 0, &L::reducerEmptyingOn),
    D(kWykresNDR4_Odchylka, 807, kAdaptationModeParam, &L::ndr4Deviation),
    B(kWykresNDR4_WymuszonaPracaNaBenzynie, 811, kAdaptationModeParam, &L::ndr4ForcedPetrol),
    B(kWykresNDR4_OdchylkaPoprawna, 808, kAdaptationModeParam, &L::ndr4DeviationCorrect),
    B(kWykresNDR4_wTrybieOpenLoop, 821, kAdaptationModeParam, &L::ndr4OpenLoop),
    B(kWykresNDR4_OczekiwanieNaRozgrzanieSilnika, 827, kAdaptationModeParam, &L::ndr4WaitingForWarmUp),
};

// Indexed by Keeper.
constexpr KeeperDisplay kDisplays[kKeeperCount] = {
    {1, 0}, {1, 0}, {1, 0}, {1, 0},   // gas and manifold pressure, lambda 1 and 2
    {0.1, 0},                          // supply voltage
    {0.05, 0}, {0.05, 0},              // gas and reducer temperature
    {0.001, 0},                        // engine speed
    {0.05, 0},                         // engine load
    {0, 0},                            // the time base
    {-5, 10},                          // running on gas
    {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0},  // petrol times
    {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0}, {0.1, 0},  // gas times
    {-5, 10}, {-5, 10},                // heating, emptying
    {1, 0},                            // OBD trouble-code count
    {5, 4.9},                          // OBD closed loop
    {0.025, 2.5}, {0.025, 2.5}, {1, 0},  // OBD STFT, LTFT, resulting correction, bank 1
    {0.025, 2.5}, {0.025, 2.5}, {1, 0},  // the same, bank 2
    {0.001, 0},                        // OBD engine speed
    {1, 0},                            // OBD activity
    {0.025, 2.5}, {0.025, 2.5}, {0.025, 2.5}, {0.025, 2.5},  // STFT, LTFT of both banks
    {0.025, 2.5}, {0.025, 2.5},        // adaptation STFT and deviation
    {-5, 10},                          // forced petrol operation
    {1, 0}, {1, 0}, {1, 0},            // open loop, waiting for warm-up, deviation valid
};
// clang-format on
static_assert(std::size(kDisplays) == kKeeperCount);

}  // namespace

std::span<const RecordedChannel> RecordedChannels() {
  // The 49 rows are not the 49 keepers: kWykresFakeLine has no row, and the adaptation-mode field
  // has a row but no keeper.
  static_assert(std::size(kChannels) == 49, "one row per field of the newest record");
  return kChannels;
}

// To find the display of a recorded field, index this span by the row's keeper, after ruling out
// kNoKeeper, which is -1. With scale 0.025 and offset 2.5 a value of 20 is drawn at 3.0 and -100
// at 0; with -5 and 10 a value of 1 is drawn at 5 and 2 at 0.
std::span<const KeeperDisplay> KeeperDisplays() {
  return kDisplays;
}

std::uint8_t HeldByte(double value) {
  // Infinity and NaN have no integer part to wrap, and converting them to int is undefined.
  if (!std::isfinite(value)) return 0;
  // Only the low 8 bits are kept, so the integer part is taken modulo 256
  // before any conversion that could overflow.
  const double whole = std::fmod(std::trunc(value), 256.0);
  // fmod keeps the sign of its first argument, so the result lies within -255 to 255 and fits an
  // int. The mask then folds negatives into a byte: 300.7 gives 300, then 44; -1.5 gives -1, then
  // 255.
  return static_cast<std::uint8_t>(static_cast<int>(whole) & 0xFF);
}

// The validity column is not consulted here, so a value is recorded even while its keeper would
// draw no point; the validity parameters are themselves recorded as fields.
void RecordSample(LiveRecording& live, std::span<TOpiekunWykresu* const> keepers,
                  TAVirtualVexoScalarParam* adaptationFlag) {
  // Each pass pushes to one vector, whatever the keeper's state, so the holding vectors stay
  // equally long and one index means the same sample in all of them.
  for (const RecordedChannel& channel : kChannels) {
    // Stays 0 when the span is too short, the keeper pointer is null or there is no adaptation
    // flag.
    double value = 0.0;
    // This test must come first: cast to size_t, -1 would become a huge index and the field would
    // record 0 instead of the flag.
    if (channel.keeper == kNoKeeper) {
      if (adaptationFlag) value = adaptationFlag->GetFirstValue();
    } else if (static_cast<std::size_t>(channel.keeper) < keepers.size() && keepers[channel.keeper]) {
      // The keeper returns its playback parameter's value while playback is on, otherwise the live
      // one.
      value = keepers[channel.keeper]->GetWartosc();
    }
    if (channel.doubles) {
      (live.*channel.doubles).push_back(value);
    } else {
      (live.*channel.bytes).push_back(HeldByte(value));
    }
  }
  // Runs once, after the loop, because a record needs a value from all the rows.
  live.AppendRecord();
}

}  // namespace vexo::oscilloscope
