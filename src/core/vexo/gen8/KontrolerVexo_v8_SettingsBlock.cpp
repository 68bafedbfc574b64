// The generation-8 block of the settings file, as data: 243 bytes after the
// generation-7 block, read from files of family 8 or newer. Every byte is a
// raw byte of a parameter, or a raw bit stored as a byte of 0 or 1. The
// pressure-correction map is stored in three pieces around other fields.
//
// Files written while the block was shorter end between two of its groups:
// such a file is read up to there and the user is told; the pieces of the
// pressure-correction map read before that end are dropped, so the map is
// taken whole or not at all. A file that ends inside a group is refused
// before anything changes. The injection-time limit (time and temperature
// together: a file holding only one byte of it ends before it), its engine
// speed and the valve switch may be missing without a word.
#include <cstddef>
#include <vector>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Tables.h"

using namespace vexo::gen8;

namespace {

using vexo::settings::BlockEnd;
using vexo::settings::BodyEntry;
using vexo::settings::LoadWhen;
using vexo::settings::RecordKind;

constexpr int kGeneration = 8;
constexpr RecordKind kBits = RecordKind::kBits;
constexpr RecordKind kBytes = RecordKind::kBytes;
constexpr LoadWhen kAlways = LoadWhen::kAlways;
// The lambda threshold and the open-loop map belong to the 3-D adaptation,
// the pressure-correction map and its anchors to the pressure correction: a
// controller without them keeps its own.
constexpr LoadWhen k3D = LoadWhen::kAdaptation3D;
constexpr LoadWhen kPressure = LoadWhen::kPressureCorrection;
constexpr BlockEnd kGroup = BlockEnd::kGroupStart;
constexpr BlockEnd kOptional = BlockEnd::kOptional;

constexpr std::uint16_t kMapFirstPiece = 26;
constexpr std::uint16_t kMapSecondPiece = 6;
constexpr std::uint16_t kMapThirdPiece = 94;
constexpr std::uint16_t kAnchorBytes = 10;
constexpr std::uint16_t kOpenLoopMapBytes = 96;

// The lambda-probe kind a file of an earlier generation sets.
constexpr double kLambdaKindForOlderFiles = 4.0;

// clang-format off
constexpr BodyEntry kBlock[] = {
    {kParLambdaThreshold,                  kBytes, k3D,       0, 1, kGroup},                                  // offset 0
    {kParPressureCorrectionMap,            kBytes, kPressure, 0, kMapFirstPiece, kGroup},                     // 1
    {kParPressureCorrectionAnchors,        kBytes, kPressure, 0, kAnchorBytes},                               // 27
    {kParCalibrationManifoldPressure,      kBytes, kAlways},                                                  // 37
    {kParAutoStop,                         kBits,  kAlways},                                                  // 38
    {kParHotStart,                         kBits,  kAlways,   0, 1, kGroup},                                  // 39
    {kParHotStartMinReducerTemperature,    kBytes, kAlways},                                                  // 40
    {kParObdMapInSharedMemory,             kBits,  kAlways,   0, 1, kGroup},                                  // 41
    {kParPressureCorrectionMap,            kBytes, kPressure, kMapFirstPiece, kMapSecondPiece, kGroup},       // 42
    {kParObdCorrectionReduction,           kBits,  kAlways,   0, 1, kGroup},                                  // 48
    {kParPressureCorrectionMap,            kBytes, kPressure, kMapFirstPiece + kMapSecondPiece, kMapThirdPiece,
     kGroup},                                                                                                 // 49
    {kParOpenLoopCorrectionMap,            kBytes, k3D,       0, kOpenLoopMapBytes},                          // 143
    {kParGasInjectionTimeLimit,            kBytes, kAlways,   0, 1, kOptional},                               // 239
    {kParGasInjectionTimeLimitTemperature, kBytes, kAlways},                                                  // 240
    {kParGasInjectionTimeLimitRpm,         kBytes, kAlways,   0, 1, kOptional},                               // 241
    {kParValveOffWhilePetrolSilent,        kBits,  kAlways,   0, 1, kOptional},                               // 242
};
// clang-format on

constexpr std::size_t BlockBytes() {
  std::size_t bytes = 0;
  for (const BodyEntry& entry : kBlock) bytes += entry.count;
  return bytes;
}
static_assert(BlockBytes() == 243, "the generation-8 block is 243 bytes");
static_assert(kMapFirstPiece + kMapSecondPiece + kMapThirdPiece == kPressureCorrectionMapBytes,
              "the three pieces make the whole pressure-correction map");

// The raw bytes of a parameter, to be put back.
std::vector<std::uint8_t> RawBytes(TVirtualVexoHardParameter* param) {
  std::vector<std::uint8_t> bytes;
  if (!param) return bytes;
  for (int i = 0; i < param->GetByteCount(); ++i) bytes.push_back(param->GetByteToSend(static_cast<unsigned>(i)));
  return bytes;
}

void PutBack(TVirtualVexoHardParameter* param, const std::vector<std::uint8_t>& bytes) {
  if (!param) return;
  for (std::size_t i = 0; i < bytes.size(); ++i) param->PutReceivedByte(static_cast<unsigned>(i), bytes[i]);
}

}  // namespace

void TKontrolerVexo_v8::AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) {
  TKontrolerVexo_v7::AddSettingsBlocks(blocks);
  blocks.push_back(vexo::settings::BodyBlock{kGeneration, kBlock});
}

bool TKontrolerVexo_v8::IsSettingsEntryLoaded(LoadWhen when, const IdentityRecord& identity) {
  if (when != LoadWhen::kPressureCorrection) return TKontrolerVexo_v7::IsSettingsEntryLoaded(when, identity);
  return HasKorekcjaOdCisnienia();
}

void TKontrolerVexo_v8::ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity) {
  auto* map = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(kParPressureCorrectionMap));
  auto* anchors = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(kParPressureCorrectionAnchors));
  const std::vector<std::uint8_t> mapBefore = RawBytes(map);
  const std::vector<std::uint8_t> anchorsBefore = RawBytes(anchors);

  TKontrolerVexo_v7::ReadSettingsBody(stream, family, identity);

  if (family < kGeneration) {
    if (TAVirtualVexoScalarParam* lambdaKind = Scalar(vexo::logic2::kParLambdaKind)) {
      lambdaKind->SetFirstValue(kLambdaKindForOlderFiles);
    }
    return;
  }
  // A block that ended early leaves the map and its anchors as they were,
  // whichever of their pieces it held.
  if (IsSettingsBlockCutShort(kGeneration)) {
    PutBack(map, mapBefore);
    PutBack(anchors, anchorsBefore);
  }
}
