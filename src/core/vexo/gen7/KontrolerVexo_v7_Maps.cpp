// The 3-D maps of the generation-7 logic: their pressure axis by the turbo
// setting, erasing them with the turbo change, the cell of the present
// operating point, the NDR4 deviation, and the points of the fuel-map chart
// that the maps give in place of the point collection of the earlier
// generations.
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/params/Par3DMap.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

using namespace vexo::gen7;
using Gen2Packet = vexo::gen2::Packet;

namespace {

// The pressure axis of both maps (kPa): 10 to 100 without a turbo, 20 to
// 200 with one.
struct PressureAxis {
  double step_x;
  double origin_x;
};
constexpr PressureAxis kAxisWithoutTurbo = {5.0, 10.0};
constexpr PressureAxis kAxisWithTurbo = {10.0, 20.0};

constexpr double kKpaPerBar = 100.0;
// A coordinate on a cell border belongs to the cell above it.
constexpr double kCellEdgeTolerance = 0.0001;

// Chart points: one class per 0.1 ms of injection time.
constexpr int kTimeClasses = 256;
constexpr double kClassesPerMs = 10.0;
constexpr double kMsPerClass = 0.1;
// A map with filled cells in fewer classes gives no curve to approximate.
constexpr int kMinClassesToApproximate = 5;

std::int32_t CellOf(double value, double origin, double step, int count) {
  const auto cell = static_cast<std::int32_t>(std::trunc((value - origin) / step + kCellEdgeTolerance));
  if (cell < 0) return 0;
  if (cell >= count) return count - 1;
  return cell;
}

}  // namespace

void TKontrolerVexo_v7::SetMapAxes(double turbo) {
  if (!model7_) return;
  const PressureAxis& axis = turbo == 0.0 ? kAxisWithoutTurbo : kAxisWithTurbo;
  for (TVXPar_template3DMap* map : {model7_->GetPetrolMap3D(), model7_->GetGasMap3D()}) {
    if (!map) continue;
    map->SetStepX(axis.step_x);
    map->SetOriginX(axis.origin_x);
  }
}

void TKontrolerVexo_v7::OnTurboSet() {
  // Cells learned on one pressure axis mean nothing on the other. The axis
  // follows the setting at the next tick; a setting that arrives from the
  // controller moves the axis but erases nothing.
  TAVirtualVexoScalarParam* turbo = Scalar(kParTurbo);
  if (!model7_ || !turbo || turbo->GetFirstValue() == last_turbo_) return;
  model7_->GetPacket(Gen2Packet::kErasePetrolMap)->Send();
  model7_->GetPacket(Gen2Packet::kEraseGasMap)->Send();
}

void TKontrolerVexo_v7::OnPetrolMapErased() {
  if (model7_) ClearMap(model7_->GetPetrolMap3D());
}

void TKontrolerVexo_v7::OnGasMapErased() {
  if (model7_) ClearMap(model7_->GetGasMap3D());
}

void TKontrolerVexo_v7::ClearMap(TVXPar_template3DMap* map) {
  if (!map) return;
  // The image goes too: a settings file saved or sent afterwards must not
  // bring the erased cells back.
  for (int i = 0; i < map->GetByteCount(); ++i) map->PutReceivedByte(static_cast<unsigned>(i), 0);
  map->ClearCells();
}

bool TKontrolerVexo_v7::IsMapCellInputChanged() {
  for (const int number : {kParRpm, kParManifoldPressure, kParTurbo}) {
    TAVirtualVexoScalarParam* param = Scalar(number);
    if (param && param->IsChanged()) return true;
  }
  return false;
}

void TKontrolerVexo_v7::GetCurrentMapCell(std::int32_t& column, std::int32_t& row) {
  column = 0;
  row = 0;
  TVXPar_template3DMap* map = model7_ ? model7_->GetPetrolMap3D() : nullptr;
  TAVirtualVexoScalarParam* rpm = Scalar(kParRpm);
  TAVirtualVexoScalarParam* pressure = Scalar(kParManifoldPressure);
  if (!map || !rpm || !pressure) return;
  row = CellOf(rpm->GetFirstValue(), map->GetOriginY(), map->GetStepY(), map->GetRowCount());
  column = CellOf(pressure->GetFirstValue() * kKpaPerBar, map->GetOriginX(), map->GetStepX(), map->GetColumnCount());
}

void TKontrolerVexo_v7::SelectFirstActive() {
  TKontrolerVexo_v6::SelectFirstActive();
  if (bootloader_type_ || !model7_) return;
  std::int32_t column = 0;
  std::int32_t row = 0;
  GetCurrentMapCell(column, row);
  // On gas the car still computes its petrol time: how far it is from the
  // time learned on petrol for this cell.
  double deviation = 0.0;
  bool valid = false;
  TAVirtualVexoScalarParam* onGas = Scalar(vexo::logic2::kParGasValveOpen);
  TAVirtualVexoScalarParam* petrolTime = Scalar(vexo::logic2::kParPetrolTime);
  TVXPar_template3DMap* map = model7_->GetPetrolMap3D();
  if (onGas && petrolTime && map && onGas->GetFirstValue() == 1.0 &&
      map->IsCellSetAt(static_cast<unsigned>(column), static_cast<unsigned>(row)) &&
      petrolTime->GetFirstValue() != 0.0) {
    const double learned = map->GetCellValueAt(static_cast<unsigned>(column), static_cast<unsigned>(row));
    valid = true;
    deviation = petrolTime->GetFirstValue() / learned * 100.0 - 100.0;
  }
  if (TAVirtualVexoScalarParam* shown = Scalar(kParNdr4Deviation)) shown->SetFirstValue(deviation);
  if (TAVirtualVexoScalarParam* correct = Scalar(kParNdr4DeviationValid)) correct->SetFirstValue(valid ? 1.0 : 0.0);
}

void TKontrolerVexo_v7::CollectMapPoints() {
  if (!model7_) return;
  const struct {
    TVXPar_template3DMap* map;
    std::vector<double>& values;
    std::vector<double>& positions;
    bool& updated;
    bool& ready;
  } maps[] = {
      {model7_->GetPetrolMap3D(), petrol_values_, petrol_positions_, petrol_map_updated_, petrol_map_ready_},
      {model7_->GetGasMap3D(), gas_values_, gas_positions_, gas_map_updated_, gas_map_ready_},
  };
  for (const auto& m : maps) {
    // Not for every live chunk: once per pass, and after a complete read.
    if (!m.map || !m.map->IsChanged() || m.map->GetLiveChunkStart() != 0) continue;
    m.updated = true;
    m.ready = BuildMapPoints(*m.map, m.values, m.positions);
  }
}

bool TKontrolerVexo_v7::BuildMapPoints(const TVXPar_template3DMap& map, std::vector<double>& values,
                                       std::vector<double>& positions) {
  std::vector<std::vector<double>> classes(kTimeClasses);
  for (int i = 0; i < map.GetCellCount(); ++i) {
    const auto cell = static_cast<unsigned>(i);
    if (!map.IsCellSet(cell)) continue;
    auto time = static_cast<int>(std::nearbyint(map.GetCellValue(cell) * kClassesPerMs));
    if (time < 0) time = 0;
    if (time >= kTimeClasses) time = kTimeClasses - 1;
    classes[static_cast<std::size_t>(time)].push_back(map.GetX(cell));
  }
  for (std::size_t j = 0; j < values.size(); ++j) {
    values[j] = 0.0;
    if (j < positions.size()) positions[j] = 0.0;
  }
  int count = 0;
  for (std::size_t j = 0; j < classes.size(); ++j) {
    if (classes[j].empty()) continue;
    double sum = 0.0;
    for (const double x : classes[j]) sum += x;
    if (j < values.size()) values[j] = static_cast<double>(j) * kMsPerClass;
    if (j < positions.size()) positions[j] = sum / static_cast<double>(classes[j].size());
    ++count;
  }
  return count >= kMinClassesToApproximate;
}

bool TKontrolerVexo_v7::CanApproximatePetrolMap() {
  return petrol_map_ready_;
}

bool TKontrolerVexo_v7::CanApproximateGasMap() {
  return gas_map_ready_;
}
