// The generation-4 block of the settings file, as data: the generation-2
// logic writes it after the older blocks and reads it from files of family 4
// or newer.
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"

namespace {

using vexo::settings::BodyEntry;
using vexo::settings::LoadWhen;
using vexo::settings::RecordKind;

constexpr int kGeneration = 4;
constexpr RecordKind kRaw = RecordKind::kRaw;
constexpr RecordKind kBits = RecordKind::kBits;
constexpr RecordKind kBytes = RecordKind::kBytes;
constexpr LoadWhen kAlways = LoadWhen::kAlways;
// The address tables of the correction map belong to the controller type
// they were saved from: only a controller with the correction by engine
// speed, or of that very type, takes them.
constexpr LoadWhen kTables = LoadWhen::kRpmCorrection;

constexpr BodyEntry kBlock[] = {
    {700, kRaw, kAlways},
    {701, kRaw, kAlways},
    {705, kRaw, kTables},
    {710, kRaw, kAlways},
    {702, kRaw, kAlways},
    // Bits 0 and 1 of the gas-level sensor kind are in the generation-2 body.
    {vexo::logic2::kParGasLevelSensorKind, kBits, kAlways, 2, 6},
    {706, kBytes, kTables, 0, 61},
    {715, kBits, kAlways},
    {723, kBytes, kAlways},
    {725, kBits, kAlways},
    {720, kBits, kAlways},
    {2011, kBits, kAlways},
    {2012, kBits, kAlways},
    {2013, kBits, kAlways},
    {2014, kBits, kAlways},
    {2015, kBits, kAlways},
    {2016, kBits, kAlways},
    {2017, kBits, kAlways},
    {2018, kBits, kAlways},
    {721, kBytes, kAlways, 0, 2},
};

}  // namespace

void TKontrolerVexo_v4::AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) {
  TKontrolerVexo_v3::AddSettingsBlocks(blocks);
  blocks.push_back(vexo::settings::BodyBlock{kGeneration, kBlock});
}
