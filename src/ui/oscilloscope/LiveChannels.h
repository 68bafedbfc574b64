#pragma once

// The oscilloscope's channels: its 49 chart keepers in list order, and which keeper and parameter feed each field of
// the live recording.

#include <cstdint>
#include <span>
#include <vector>

class TAVirtualVexoScalarParam;
class TOpiekunWykresu;
class TStrukturaPlikuOscyloskopu_VexoOscV2_v14;

namespace vexo::oscilloscope {

// The keepers in the oscilloscope's list order, each named by the series it
// owns.
enum Keeper : int {
  kWykresCisnGazu,
  kWykresCisnMAP,
  kWykresLambda1,
  kWykresLambda2,
  kWykresZasilanie,
  kWykresTempGazu,
  kWykresTempReduktora,
  kWykresRPM,
  kWykresObciazenie,
  kWykresFakeLine,
  kWykresPracaNaGazie,
  kWykresCzasBenz1,
  kWykresCzasBenz2,
  kWykresCzasBenz3,
  kWykresCzasBenz4,
  kWykresCzasBenz5,
  kWykresCzasBenz6,
  kWykresCzasBenz7,
  kWykresCzasBenz8,
  kWykresCzasGaz1,
  kWykresCzasGaz2,
  kWykresCzasGaz3,
  kWykresCzasGaz4,
  kWykresCzasGaz5,
  kWykresCzasGaz6,
  kWykresCzasGaz7,
  kWykresCzasGaz8,
  kWykresPodgrzewanieWlaczone,
  kWykresOproznianieWlaczone,
  kWykresOBD_IloscBledow,
  kWykresOBD_PetlaZamknieta,
  kWykresOBD_STFT_B1,
  kWykresOBD_LTFT_B1,
  kWykresOBD_KorekcjaWypadkowa_B1,
  kWykresOBD_STFT_B2,
  kWykresOBD_LTFT_B2,
  kWykresOBD_KorekcjaWypadkowa_B2,
  kWykresOBD_Obroty,
  kWykresOBD_Aktywnosc,
  kWykresSTFT_B1,
  kWykresLTFT_B1,
  kWykresSTFT_B2,
  kWykresLTFT_B2,
  kWykresNDR4_STFT,
  kWykresNDR4_Odchylka,
  kWykresNDR4_WymuszonaPracaNaBenzynie,
  kWykresNDR4_wTrybieOpenLoop,
  kWykresNDR4_OczekiwanieNaRozgrzanieSilnika,
  kWykresNDR4_OdchylkaPoprawna,
  kKeeperCount
};

// No keeper: the field reads its parameter directly.
inline constexpr int kNoKeeper = -1;
// The validity parameters: OBD data present, and the adaptation mode on.
inline constexpr int kObdValidParam = 680;
inline constexpr int kAdaptationModeParam = 1232;

using LiveRecording = TStrukturaPlikuOscyloskopu_VexoOscV2_v14;

// One field of a live record, in record order: the keeper that feeds it,
// the parameter bound to that keeper, the parameter that must read exactly
// 1 for the keeper to draw a point (0: always drawn), and the field's
// holding vector in the live recording (double or byte).
struct RecordedChannel {
  int keeper;
  int parameter;
  int validity;
  std::vector<double> LiveRecording::*doubles;
  std::vector<std::uint8_t> LiveRecording::*bytes;
};

// The 49 fields of the newest record, in record order.
std::span<const RecordedChannel> RecordedChannels();

// How a keeper draws a value: value x scale + offset, on a left axis of 0
// to 5.
struct KeeperDisplay {
  double scale;
  double offset;
};
// Indexed by Keeper.
std::span<const KeeperDisplay> KeeperDisplays();

// A value held in a byte field: truncated toward zero, its low 8 bits; 0
// for a value that is no finite number.
std::uint8_t HeldByte(double value);

// Appends one sample to the live recording: every field gets its keeper's
// current value (the raw value, 0 for a keeper without a parameter), the
// adaptation-mode field the value of `adaptationFlag` (0 without one); then
// the recording serializes the sample as one record and empties its holding
// vectors. `keepers` is indexed by Keeper.
void RecordSample(LiveRecording& live, std::span<TOpiekunWykresu* const> keepers,
                  TAVirtualVexoScalarParam* adaptationFlag);

}  // namespace vexo::oscilloscope
