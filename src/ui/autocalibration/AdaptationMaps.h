#pragma once

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"

// What the boxes shown after a calibration look at: the two adaptation
// switches and the 3-D petrol and gas maps.
namespace vexo::adaptation_maps {

inline constexpr int kParAssistant = 813;
inline constexpr int kParPetrolMap = 1220;
inline constexpr int kParGasMap = 1221;
inline constexpr int kParAutoAdaptation = 1232;

// The model's 3-D map with the parameter number `number`; null when the
// model has no such map.
inline TVXPar_template3DMap* MapOf(TAVirtualVexo* model, int number) {
  TAVirtualVexoParamHandler* handler = nullptr;
  if (!model || !model->GetParamHandler(number, handler)) return nullptr;
  return dynamic_cast<TVXPar_template3DMap*>(handler);
}

}  // namespace vexo::adaptation_maps
