/*
 * Names the parameter numbers the controller logic works with, along with two number lists to loop
 * over and the value indices inside a time record. It holds constants and no code. The placement
 * and packet tables write the same numbers as bare literals, so renumbering a parameter here alone
 * would make the logic and those tables address different parameters.
 */
#pragma once

// The parameter numbers of a generation-2 model that its controller logic
// reads and writes.
namespace vexo::logic2 {

inline constexpr int kParModelVersion = 1;
inline constexpr int kParSerialNumber = 13;
// Arrives as byte 0 of each live frame, while the start code in 21 comes from its own one-byte
// block of the memory image.
inline constexpr int kParConnectionCode = 20;
inline constexpr int kParStartConnectionCode = 21;

// Firmware identification.
inline constexpr int kParFirmwareModel = 30;
inline constexpr int kParFirmwareType = 31;
inline constexpr int kParFirmwareBoard = 32;
// The year takes two raw bytes in the image, high byte first; the other build fields take one
// each.
inline constexpr int kParBuildYear = 35;
inline constexpr int kParBuildMonth = 36;
inline constexpr int kParBuildDay = 37;
inline constexpr int kParBuildHour = 38;
inline constexpr int kParBuildMinute = 39;
inline constexpr int kParBuildSecond = 40;
inline constexpr int kParFirmwareMajor = 41;
inline constexpr int kParFirmwareMinor = 42;

// Bootloader identification.
inline constexpr int kParBootloaderModel = 45;
inline constexpr int kParBootloaderType = 46;
inline constexpr int kParBootloaderBoard = 47;
inline constexpr int kParCylinderVariant = 48;

// One parameter holding the whole 40-byte error list of the image, separate from the single flags
// in kErrorFlags.
inline constexpr int kParErrorList = 80;

// Settings.
inline constexpr int kParCylindersPerCoil = 101;
inline constexpr int kParCylinderCount = 102;
inline constexpr int kParWorkingPressure = 106;
inline constexpr int kParMinimumPressure = 107;
inline constexpr int kParInjectorOpenCloseTime = 111;
inline constexpr int kParInjectorType = 112;
inline constexpr int kParGasRpmMin = 117;
inline constexpr int kParLimitationStartTime = 116;
inline constexpr int kParLimitationFill = 119;
inline constexpr int kParLambdaKind = 120;
inline constexpr int kParRpmDetectionThreshold = 121;
// First of four consecutive thresholds, 150 to 153, so LED n counted from 0 is this number plus n.
inline constexpr int kParLedThreshold1 = 150;
inline constexpr int kParGasLevelSensorKind = 160;
inline constexpr int kParRenixInjectors = 170;
inline constexpr int kParStrongRpmSignal = 171;
inline constexpr int kParTurbo = 173;
inline constexpr int kParPetrolInjectorsByPlus = 177;
inline constexpr int kParInjectionControlKind = 223;
inline constexpr int kParHeaterOn = 224;
inline constexpr int kParHeaterTime = 226;

// Information area.
inline constexpr int kParWorkTimePetrol = 600;
inline constexpr int kParWorkTimeGas = 601;
inline constexpr int kParWorkTimePetrolAtConnection = 602;
inline constexpr int kParWorkTimeGasAtConnection = 603;
inline constexpr int kParServiceTime = 604;
inline constexpr int kParFirstTest = 610;
inline constexpr int kParLastTest = 611;
inline constexpr int kParFirstPcConnection = 612;
inline constexpr int kParLastPcConnection = 613;
inline constexpr int kParFirstModification = 614;
inline constexpr int kParUnidentifiedModification = 615;
// The list of settings modifications, the latest first.
inline constexpr int kParLatestModification = 620;
// With the latest entry at 620 this closes a range of five records, in which a higher number means
// an older change.
inline constexpr int kParOldestModification = 624;
inline constexpr int kParServiceReminderOn = 630;
inline constexpr int kParInfoAreaDamaged = 631;

// Live values.
inline constexpr int kParPetrolTimeCylinder1 = 1001;
// Cylinders run without a gap from 1001, so cylinder n is 1000 + n.
inline constexpr int kParPetrolTimeCylinder8 = 1008;
// Has no row in the live-frame table, so decoding a frame does not fill it.
inline constexpr int kParPetrolTime = 1010;
inline constexpr int kParRpm = 1030;
inline constexpr int kParLambda2Voltage = 1041;
inline constexpr int kParManifoldPressure = 1051;
inline constexpr int kParPetrolMapUpdate = 1200;
inline constexpr int kParPetrolMapCanApproximate = 1201;
// Shares its first byte, frame offset 56, with kParPetrolMapUpdate; the other five bytes of each
// record are its own.
inline constexpr int kParGasMapUpdate = 1202;
inline constexpr int kParGasMapCanApproximate = 1203;
inline constexpr int kParRpmCorrectionMap = 1210;
inline constexpr int kParIgnitionOn = 1300;
inline constexpr int kParGasValveOpen = 1310;

// The controller's error flags, in ascending order.
inline constexpr int kErrorFlags[] = {1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509,
                                      1510, 1511, 1521, 1522, 1523, 1524, 1525, 1526, 1527, 1528};

// The time records of the information area, in the order they are checked.
inline constexpr int kTimeRecords[] = {610, 611, 612, 613, 614, 615, 620, 621, 622, 623, 624};
// Values of a time record: the date and time, then the PC identifier's
// bytes, lowest first.
inline constexpr unsigned kRecordYear = 0;
inline constexpr unsigned kRecordMonth = 1;
inline constexpr unsigned kRecordDay = 2;
inline constexpr unsigned kRecordHour = 3;
inline constexpr unsigned kRecordMinute = 4;
inline constexpr unsigned kRecordSecond = 5;
inline constexpr unsigned kRecordPcIdFirst = 6;
// Six date and time values plus four identifier bytes at indices 6 to 9. The image stores a record
// in 11 bytes, so value indices must not be used as byte offsets.
inline constexpr unsigned kRecordValueCount = 10;

}  // namespace vexo::logic2
