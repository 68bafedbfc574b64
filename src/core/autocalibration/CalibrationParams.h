#pragma once

#include "core/vexo/gen2/LogicParams.h"

// The parameter numbers the calibration steps read and write; every
// generation that calibrates numbers them alike. Those a generation-2
// model already names are taken from there.
namespace vexo::calibration_params {

using logic2::kParGasValveOpen;
using logic2::kParIgnitionOn;
using logic2::kParInjectorOpenCloseTime;
using logic2::kParInjectorType;
using logic2::kParManifoldPressure;
using logic2::kParMinimumPressure;
using logic2::kParPetrolTimeCylinder1;
using logic2::kParRpm;
using logic2::kParRpmCorrectionMap;
using logic2::kParWorkingPressure;

inline constexpr int kParCalibrated = 174;
inline constexpr int kParInjectionTime = 180;
inline constexpr int kParMultiplier = 181;
inline constexpr int kParCalibrationTemperature = 182;
inline constexpr int kParHysteresis = 183;
inline constexpr int kParCalibrationManifold = 194;
inline constexpr int kParCng = 221;
inline constexpr int kParTimeAxisTable = 705;
inline constexpr int kParRpmAxisTable = 706;
inline constexpr int kParGasPressure = 1050;
inline constexpr int kParCurrentMultiplier = 1070;
inline constexpr int kParReducerTemperature = 1110;
inline constexpr int kParGasTemperature = 1111;
inline constexpr int kParTemperatureMap = 1211;
inline constexpr int kParTemperatureAnchors = 1215;
inline constexpr int kParPressureMap = 1216;
inline constexpr int kParPressureAnchors = 1217;
inline constexpr int kParControllerError = 1311;
inline constexpr int kParAnyInjectorError = 1500;
inline constexpr int kParFirstInjectorError = 1521;  // cylinder 1; 1528 is cylinder 8

}  // namespace vexo::calibration_params
