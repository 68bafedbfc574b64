#pragma once

// The translation keys of autocalibration's texts and messages, named by
// what they say. In a message "%s" is filled by the value shown with it.
namespace vexo::calibration_keys {

// The page.
inline constexpr const char* kAutocalibration = "201";     // the page's first line while no step speaks
inline constexpr const char* kStart = "202";               // START while idle
inline constexpr const char* kCalibrating = "202_2";       // START while a program runs
inline constexpr const char* kNoConnection = "801";        // START without a connected controller
inline constexpr const char* kEngineMustRun = "202_1";     // START, or the start step, with the engine off
inline constexpr const char* kInjectorProblem = "202_42";  // %s: the cylinders with an injector error, or
                                                           // the one without petrol injection time
inline constexpr const char* kCheckInjectorBanks = "240";  // after success, where gas injectors have banks

// The two lines of the steps.
inline constexpr const char* kWaitingForReducer = "202_3";   // %s: the temperature awaited
inline constexpr const char* kReducerTemperature = "202_4";  // %s: the temperature now
inline constexpr const char* kPreparing = "202_5";           // before the waits on petrol
inline constexpr const char* kKeepIdling = "202_6";
inline constexpr const char* kMeasuringPetrolTime = "202_7";
inline constexpr const char* kMeasuringPetrolTimeHint = "202_8";
inline constexpr const char* kFindingMultiplier = "202_9";
inline constexpr const char* kFindingMultiplierHint = "202_10";
inline constexpr const char* kFinishing = "202_15";
inline constexpr const char* kSettingMultiplierCurve = "202_16";

// The questions and notices of the steps.
inline constexpr const char* kRpmTooHigh = "202_30";
inline constexpr const char* kManifoldPressureOutOfRange = "202_40";  // %s: the pressure; go on?
inline constexpr const char* kRpmLow = "202_41";                      // %s: the engine speed; go on?
inline constexpr const char* kGasPressureOutOfRange = "202_11";       // %s: the pressure; go on?
inline constexpr const char* kGasTemperatureBelowZero = "202_13";     // %s: the temperature; go on?
inline constexpr const char* kMultiplierHigh = "202_17";
inline constexpr const char* kMultiplierBelowOne = "202_18";
inline constexpr const char* kCalibrationFinished = "202_19";

}  // namespace vexo::calibration_keys
