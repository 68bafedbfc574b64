#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "emulator/Vexo2Layout.h"

// What a generation-7 controller adds to generation 6: a 1429-byte image
// whose settings end with the 79 bytes of the lock map, a byte of option
// flags, the reducer-emptying, OBD-adaptation, 3-D adaptation and camshaft
// settings, four spare bytes, the failure-start limit and the two manifold
// pressure rows; the two learned 3-D maps it keeps apart from the image; an
// 80-byte live frame with a layout of its own; and the requests 90 to 110.
namespace emulator::vexo7 {

inline constexpr std::size_t kImageBytes = 1429;
inline constexpr std::size_t kSettingsBytes = 1090;
inline constexpr std::size_t kLiveFrameBytes = 80;

// Commands.
inline constexpr std::uint8_t kCmdReadMap = 0x5A;  // sub-byte 1 petrol, 2 gas
inline constexpr std::uint8_t kCmdWritePetrolMap = 0x5B;
inline constexpr std::uint8_t kCmdWriteGasMap = 0x5C;
inline constexpr std::uint8_t kCmdReadRpmCorrectionMap = 0x5D;
inline constexpr std::uint8_t kCmdReadLockMap = 0x5E;
inline constexpr std::uint8_t kCmdWriteLockMap = 0x5F;
inline constexpr std::uint8_t kCmdReadAdaptationPressures = 0x69;  // sub-byte 0
inline constexpr std::uint8_t kCmdFailureStartLimit = 0x6A;        // sub-byte 0, or 1 to clear the counter too
inline constexpr std::uint8_t kCmdReadFailureStarts = 0x6B;        // sub-byte 0
inline constexpr std::uint8_t kCmdAdaptationLedOff = 0x6D;         // from firmware 7.5 on
inline constexpr std::uint8_t kCmdReadLevelSensor = 0x6E;          // sub-byte 0
inline constexpr std::uint8_t kCmdAdaptationSwitch = 77;
inline constexpr std::uint8_t kCmdEraseMap = 0x2A;  // sub-byte 1 petrol, 2 gas

inline constexpr std::uint8_t kSubPetrolMap = 0x01;
inline constexpr std::uint8_t kSubGasMap = 0x02;
inline constexpr std::uint8_t kSubRead = 0x00;
inline constexpr std::uint8_t kSubKeepCounter = 0x00;
inline constexpr std::uint8_t kSubClearCounter = 0x01;

// A learned map: 29 bytes of filled flags (cell k in bit k mod 8 of byte
// k div 8), then one byte per cell of 19 columns by 12 rows.
inline constexpr std::size_t kMapBytes = 257;
inline constexpr std::size_t kMapFlagBytes = 29;
inline constexpr std::size_t kMapCells = 228;
inline constexpr std::size_t kLiveChunkCells = 4;
inline constexpr std::size_t kLiveChunks = kMapCells / kLiveChunkCells;

// Image offsets.
inline constexpr std::size_t kRpmCorrectionMapOffset = 647;  // 338 bytes
inline constexpr std::size_t kRpmCorrectionMapBytes = 338;
inline constexpr std::size_t kLevelSensorOffset = 343;  // LED thresholds 1-4, sensor kind
inline constexpr std::size_t kLevelSensorBytes = 5;
inline constexpr std::size_t kLockMapOffset = 1350;
inline constexpr std::size_t kLockMapBytes = 43;
inline constexpr std::size_t kFlagsOffset = 1393;
inline constexpr std::uint8_t kFlag3DAdaptation = 0x01;
inline constexpr std::uint8_t kFlagWankel = 0x02;
inline constexpr std::uint8_t kFlagCamshaftPulses = 0x04;
inline constexpr std::uint8_t kFlagInverseObdCorrection = 0x08;
inline constexpr std::uint8_t kFlagObdAdaptationInOpenLoop = 0x10;
inline constexpr std::uint8_t kFlagAssistantOff = 0x20;  // set: the adaptation assistant is off
inline constexpr std::uint8_t kFlagAssistantLedOff = 0x40;
inline constexpr std::size_t kReducerEmptyingPressureOffset = 1395;
inline constexpr std::size_t kObdAdaptationRpmOffset = 1396;
inline constexpr std::size_t kMinDeviationFor3DOffset = 1397;
inline constexpr std::size_t kReducerEmptyingIntensityOffset = 1398;
inline constexpr std::size_t kCamshaftPulsesPerRevOffset = 1399;
inline constexpr std::size_t kFailureStartLimitOffset = 1404;
inline constexpr std::size_t kManifoldPressureRowsOffset = 1405;  // 12 minimum, then 12 maximum

// The answer of F0 69 00: twelve minimum and twelve maximum pressures of the
// auto-adaptation map, then the row to be filled.
inline constexpr std::size_t kAdaptationPressureBytes = 25;

// Live frame offsets.
inline constexpr std::size_t kLiveFailureModeOffset = 2;
inline constexpr std::uint8_t kLiveFailureModeMask = 0x08;
inline constexpr std::size_t kLiveStateOffset = 3;
inline constexpr std::uint8_t kLiveReducerEmptyingMask = 0x10;
inline constexpr std::uint8_t kLiveForcedPetrolMask = 0x40;
inline constexpr std::size_t kLiveMapStatusOffset = 56;  // chunk index in bits 5-0
inline constexpr std::uint8_t kLivePetrolStatusMask = 0x40;
inline constexpr std::uint8_t kLiveGasStatusMask = 0x80;
inline constexpr std::size_t kLivePetrolCellsOffset = 57;
inline constexpr std::size_t kLiveGasCellsOffset = 61;
inline constexpr std::size_t kLiveCellFlagsOffset = 65;  // bit 2k petrol cell k, bit 2k+1 gas cell k
inline constexpr std::size_t kLiveEngineLoadOffset = 66;
inline constexpr std::size_t kLiveObdStateOffset = 67;
// The OBD link as byte 67 reports it.
inline constexpr std::uint8_t kLiveObdActiveMask = 0x01;
inline constexpr std::uint8_t kLiveObdNewFrameMask = 0x02;
inline constexpr std::uint8_t kLiveObdImpossibleMask = 0x08;
inline constexpr std::uint8_t kLiveObdConnectingMask = 0x10;
inline constexpr std::uint8_t kLiveObdOpenLoopMask = 0x40;
inline constexpr std::uint8_t kLiveObdNoLoopInfoMask = 0x80;
inline constexpr std::size_t kLiveObdCodesOffset = 68;
inline constexpr std::size_t kLiveObdTrimsOffset = 69;
inline constexpr std::size_t kLiveObdRpmOffset = 73;
inline constexpr std::size_t kLiveControllerTrimsOffset = 75;
inline constexpr std::size_t kLiveNdr4TrimOffset = 79;

// Payload lengths of every request a generation-7 controller knows.
std::optional<std::size_t> RequestPayloadLength(std::uint8_t command);

// The generation-2 frame's first 56 bytes, no live map data, no OBD link,
// neutral trims.
Bytes DefaultLiveFrame();
// Plausible limits of the auto-adaptation map.
Bytes DefaultAdaptationPressures();

// Where each new setting lands in the image (command 77 also carries the
// generation-4 adaptation switch, which keeps its place).
std::span<const vexo2::ByteWrite> SettingByteWrites();
std::span<const vexo2::BitWrite> SettingBitWrites();

}  // namespace emulator::vexo7
