#pragma once

// The translation keys of autocalibration's texts and messages, named by
// what they say. In a message "%s" is filled by the value shown with it.
namespace vexo::calibration_keys {

// The page.
inline constexpr const char* kKeyAutocalibration = "201";     // the page's first line while no step speaks
inline constexpr const char* kKeyStart = "202";               // START while idle
inline constexpr const char* kKeyCalibrating = "202_2";       // START while a program runs
inline constexpr const char* kKeyNoConnection = "801";        // START without a connected controller
inline constexpr const char* kKeyEngineMustRun = "202_1";     // START, or the start step, with the engine off
inline constexpr const char* kKeyInjectorProblem = "202_42";  // %s: the cylinders with an injector error, or
                                                              // the one without petrol injection time
inline constexpr const char* kKeyCheckInjectorBanks = "240";  // after success, where gas injectors have banks

// The two lines of the steps.
inline constexpr const char* kKeyWaitingForReducer = "202_3";   // %s: the temperature awaited
inline constexpr const char* kKeyReducerTemperature = "202_4";  // %s: the temperature now
inline constexpr const char* kKeyPreparing = "202_5";           // before the waits on petrol
inline constexpr const char* kKeyKeepIdling = "202_6";
inline constexpr const char* kKeyMeasuringPetrolTime = "202_7";
inline constexpr const char* kKeyMeasuringPetrolTimeHint = "202_8";
inline constexpr const char* kKeyFindingMultiplier = "202_9";
inline constexpr const char* kKeyFindingMultiplierHint = "202_10";
inline constexpr const char* kKeyFinishing = "202_15";
inline constexpr const char* kKeySettingMultiplierCurve = "202_16";

// The questions and notices of the steps.
inline constexpr const char* kKeyRpmTooHigh = "202_30";
inline constexpr const char* kKeyManifoldPressureOutOfRange = "202_40";  // %s: the pressure; go on?
inline constexpr const char* kKeyRpmLow = "202_41";                      // %s: the engine speed; go on?
inline constexpr const char* kKeyGasPressureOutOfRange = "202_11";       // %s: the pressure; go on?
inline constexpr const char* kKeyGasTemperatureBelowZero = "202_13";     // %s: the temperature; go on?
inline constexpr const char* kKeyMultiplierHigh = "202_17";
inline constexpr const char* kKeyMultiplierBelowOne = "202_18";
inline constexpr const char* kKeyCalibrationFinished = "202_19";
// Not every write of the finishing step was acknowledged: the controller may
// hold part of the result; run the calibration again once connected.
inline constexpr const char* kKeyCalibrationNotFinished = "202_UNFINISHED";
// At a connection: this controller's calibration had been cut off, and the
// program has just ended it (back to petrol, calibration mode left).
inline constexpr const char* kKeyCalibrationEndedAtConnection = "202_ENDED";

}  // namespace vexo::calibration_keys
