// The generation-7 block of the settings file, as data: 599 bytes after the
// generation-6 block, read from files of family 7 or newer. Every byte is a
// raw byte of a parameter, or a raw bit stored as a byte of 0 or 1.
//
// Files written while the block was shorter end between two of its groups:
// such a file is read up to there and the user is told (a later
// generation's block, finding the file over, tells again); a file that ends
// inside a group is refused before anything changes. The last byte (815)
// may be missing without a word.
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Tables.h"

using namespace vexo::gen7;

namespace {

using vexo::settings::BlockEnd;
using vexo::settings::BodyEntry;
using vexo::settings::LoadWhen;
using vexo::settings::RecordKind;

constexpr int kGeneration = 7;
constexpr RecordKind kBits = RecordKind::kBits;
constexpr RecordKind kBytes = RecordKind::kBytes;
constexpr LoadWhen kAlways = LoadWhen::kAlways;
// The lock map, the 3-D switch, both maps, the minimum deviation and the
// assistant belong to the 3-D adaptation: a controller without it keeps its
// own.
constexpr LoadWhen k3D = LoadWhen::kAdaptation3D;
constexpr BlockEnd kGroup = BlockEnd::kGroupStart;
constexpr BlockEnd kOptional = BlockEnd::kOptional;

constexpr std::uint16_t kLockMapFileBytes = 43;
constexpr std::uint16_t kMapFileBytes = 257;
constexpr std::uint16_t kPressureRowFileBytes = 12;

// clang-format off
constexpr BodyEntry kBlock[] = {
    {kParAdaptationLocks,             kBytes, k3D,     0, kLockMapFileBytes, kGroup},     // offset 0
    {kParAdaptation3DOn,              kBits,  k3D,     0, 1, kGroup},                     // 43
    {kParReducerEmptyingPressure,     kBytes, kAlways, 0, 1, kGroup},                     // 44
    {kParPetrolMap3D,                 kBytes, k3D,     0, kMapFileBytes, kGroup},         // 45
    {kParGasMap3D,                    kBytes, k3D,     0, kMapFileBytes},                 // 302
    {0,                               RecordKind::kPadding, kAlways, 0, 1, kGroup},       // 559
    {kParObdAdaptationRpm,            kBytes, kAlways},                                   // 560
    {kParWankelEngine,                kBits,  kAlways},                                   // 561
    {kParMinDeviationFor3D,           kBytes, k3D},                                       // 562
    {kParReducerEmptyingIntensity,    kBytes, kAlways},                                   // 563
    {kParCamshaftPulses,              kBits,  kAlways},                                   // 564
    {kParCamshaftPulsesPerRevolution, kBytes, kAlways},                                   // 565
    {kParInverseObdCorrection,        kBits,  kAlways},                                   // 566
    {kParSpare0,                      kBytes, kAlways, 0, 1, kGroup},                     // 567
    {kParSpare1,                      kBytes, kAlways},                                   // 568
    {kParSpare2,                      kBytes, kAlways},                                   // 569
    {kParSpare3,                      kBytes, kAlways},                                   // 570
    {kParMaxFailureStarts,            kBytes, kAlways, 0, 1, kGroup},                     // 571
    {kParObdAdaptationInOpenLoop,     kBits,  kAlways, 0, 1, kGroup},                     // 572
    {kParMinManifoldPressure,         kBytes, kAlways, 0, kPressureRowFileBytes, kGroup}, // 573
    {kParMaxManifoldPressure,         kBytes, kAlways, 0, kPressureRowFileBytes},         // 585
    {kParAdaptationAssistantOn,       kBits,  k3D,     0, 1, kGroup},                     // 597
    {kParAdaptationAssistantLedOff,   kBits,  kAlways, 0, 1, kOptional},                  // 598
};
// clang-format on

constexpr std::size_t BlockBytes() {
  std::size_t bytes = 0;
  for (const BodyEntry& entry : kBlock) bytes += entry.count;
  return bytes;
}
static_assert(BlockBytes() == 599, "the generation-7 block is 599 bytes");

}  // namespace

void TKontrolerVexo_v7::AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) {
  TKontrolerVexo_v6::AddSettingsBlocks(blocks);
  blocks.push_back(vexo::settings::BodyBlock{kGeneration, kBlock});
}

bool TKontrolerVexo_v7::IsSettingsEntryLoaded(LoadWhen when, const IdentityRecord& identity) {
  if (when != LoadWhen::kAdaptation3D) return TKontrolerVexo_v6::IsSettingsEntryLoaded(when, identity);
  auto* brand = model_ ? dynamic_cast<TKontrolerMarkiVexo_v7*>(model_->GetKontrolerMarki()) : nullptr;
  return brand && brand->HasAdaptacjaNDR4();
}

void TKontrolerVexo_v7::ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity) {
  TKontrolerVexo_v6::ReadSettingsBody(stream, family, identity);
  // The bytes just read are decoded later: this compares the turbo setting
  // the model shows now. A block of a later generation that ends early does
  // not undo this one.
  if (!IsSettingsBlockCutShort(kGeneration)) OnTurboSet();
}
