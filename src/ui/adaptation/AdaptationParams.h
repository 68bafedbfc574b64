#pragma once

// What the auto-adaptation controller's files share: the parameters it reads, its colours and small helpers.

#include <boost/shared_ptr.hpp>
#include <cmath>

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen4/Tables.h"
#include "core/vexo/gen7/Tables.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Control.h"

namespace vexo::adaptation {

// Named where the generations that bring them define them.
using vexo::gen4::kParAdaptation;
using vexo::gen7::kParAdaptation3DOn;
using vexo::gen7::kParPetrolMap3D;
using vexo::logic2::kParIgnitionOn;

inline constexpr int kParCalibrated = 174;
inline constexpr int kParLambdaKind = 120;
inline constexpr int kParObdActive = 680;
inline constexpr int kParObdNewFrame = 681;
inline constexpr int kParObdImpossible = 682;
inline constexpr int kParObdConnecting = 683;
inline constexpr int kParObdOpenLoop = 686;
inline constexpr int kParObdNoLoopInfo = 687;
inline constexpr int kParObdThreshold = 730;
inline constexpr int kParObdThresholdLocked = 731;
inline constexpr int kParNdr4Deviation = 807;
inline constexpr int kParNdr4DeviationValid = 808;
inline constexpr int kParNdr4OpenLoop = 821;
inline constexpr int kParLambdaThreshold = 823;
inline constexpr int kParWaitingForWarmUp = 827;
inline constexpr int kParTargetB1 = 910;
inline constexpr int kParTargetB2 = 911;
inline constexpr int kParRangeB1 = 914;
inline constexpr int kParRangeB2 = 916;
inline constexpr int kParAdaptationInOpenLoop = 1357;
inline constexpr int kParCorrectionReduction = 2120;

// The lambda probe kind whose text key is "Par120_V5".
inline constexpr double kLambdaKindNarrowbandSensorless = 4.0;
// Switch and flag values compare within this.
inline constexpr double kTolerance = 0.0001;

inline constexpr vcl::TColor kRed = 255;
inline constexpr vcl::TColor kGreen = 32768;
inline constexpr vcl::TColor kYellow = 65535;
inline constexpr vcl::TColor kNdr4LampColor = 712702;

// The legend item whose colour the closed-loop lamp takes.
inline constexpr int kLegendClosedLoop = 10;

// A parameter the model lacks makes every condition on it false.
inline bool Is(const TAVirtualVexoScalarParam* param, double value) {
  return param && std::fabs(param->GetFirstValue() - value) < kTolerance;
}
inline bool Exactly(const TAVirtualVexoScalarParam* param, double value) {
  return param && param->GetFirstValue() == value;
}
inline bool Changed(const TAVirtualVexoParamHandler* param) {
  return param && param->IsChanged();
}

inline TAVirtualVexoScalarParam* ScalarOf(const boost::shared_ptr<TAVirtualVexo>& model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model || !model->GetScalarParam(number, param)) return nullptr;
  return param;
}
inline bool Has(const boost::shared_ptr<TAVirtualVexo>& model, int number) {
  return model && model->ParamExists(number);
}

inline void ShowIf(vcl::Control* control, bool shown) {
  if (control) control->SetVisible(shown);
}
inline void EnableIf(vcl::Control* control, bool enabled) {
  if (control) control->SetEnabled(enabled);
}

}  // namespace vexo::adaptation
