// Collection of the petrol and gas map points the controller reports.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <cmath>

#include "core/link/VirtualVexoBase.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/Vexo_v2.h"

using namespace vexo::logic2;

namespace {

constexpr std::size_t kMapPositions = 256;
// Points of a map each map-update parameter carries.
constexpr unsigned kPointsPerReport = 5;
// A report whose first point lies this near the start of the map begins a
// new sweep of the controller over its map.
constexpr double kSweepStartBelow = 5.0;

void ResetMap(std::vector<double>& values, std::vector<double>& positions) {
  values.assign(kMapPositions, 0.0);
  positions.assign(kMapPositions, 0.0);
}

}  // namespace

void TKontrolerVexo_v2::PrepareMapCollection() {
  if (!model_) return;
  TVirtualVexoBase& base = *model_;
  petrol_map_updated_ = true;
  petrol_map_source_ = nullptr;
  petrol_approximation_source_ = nullptr;
  base.Get2DParam(kParPetrolMapUpdate, petrol_map_source_);
  base.GetScalarParam(kParPetrolMapCanApproximate, petrol_approximation_source_);
  ResetMap(petrol_values_, petrol_positions_);
  gas_map_updated_ = true;
  gas_map_source_ = nullptr;
  gas_approximation_source_ = nullptr;
  base.Get2DParam(kParGasMapUpdate, gas_map_source_);
  base.GetScalarParam(kParGasMapCanApproximate, gas_approximation_source_);
  ResetMap(gas_values_, gas_positions_);
}

void TKontrolerVexo_v2::CollectMapPoints() {
  CollectFrom(petrol_map_source_, petrol_values_, petrol_positions_, petrol_map_updated_);
  CollectFrom(gas_map_source_, gas_values_, gas_positions_, gas_map_updated_);
}

void TKontrolerVexo_v2::CollectFrom(TAVirtualVexo2DParam* source, std::vector<double>& values,
                                    std::vector<double>& positions, bool& updated) {
  if (!source || !source->IsChanged()) return;
  for (unsigned i = 0; i < kPointsPerReport; ++i) {
    const double x = source->GetX(i);
    // The position comes from the controller: a point outside the map is
    // dropped, the others are kept.
    if (!(x >= 0.0 && x < static_cast<double>(kMapPositions))) continue;
    const auto position = static_cast<std::size_t>(x);
    values[position] = source->GetY(i);
    positions[position] = x;
  }
  const double first = source->GetX(0);
  if (first > 0.0 && first < kSweepStartBelow) updated = true;
}

bool TKontrolerVexo_v2::IsPetrolMapUpdated() {
  return petrol_map_updated_;
}

bool TKontrolerVexo_v2::IsGasMapUpdated() {
  return gas_map_updated_;
}

bool TKontrolerVexo_v2::CanApproximatePetrolMap() {
  return petrol_approximation_source_ && petrol_approximation_source_->GetFirstValue() == 1.0;
}

bool TKontrolerVexo_v2::CanApproximateGasMap() {
  return gas_approximation_source_ && gas_approximation_source_->GetFirstValue() == 1.0;
}

void TKontrolerVexo_v2::TakePetrolMapPoints(std::vector<double>& values, std::vector<double>& positions) {
  petrol_map_taken_ = true;
  values = petrol_values_;
  positions = petrol_positions_;
}

void TKontrolerVexo_v2::TakeGasMapPoints(std::vector<double>& values, std::vector<double>& positions) {
  gas_map_taken_ = true;
  values = gas_values_;
  positions = gas_positions_;
}
