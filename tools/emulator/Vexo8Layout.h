#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "emulator/Protocol2Frame.h"
#include "emulator/Vexo2Layout.h"

// What a generation-8 controller adds to generation 7: a 1567-byte image
// whose settings (1228 bytes) lay out image bytes 1350 to 1566 anew (the
// lambda threshold, hot start and the gas injection-time limit where
// generation 7 kept spare bytes, then the pressure-correction map with its
// anchors, the manifold pressure of the calibration and a byte of option
// flags), the open-loop correction map and the masks of built-in injector
// characteristics it keeps apart from the image, four more live-frame bits,
// and the requests 111 to 124.
namespace emulator::vexo8 {

inline constexpr std::size_t kImageBytes = 1567;
inline constexpr std::size_t kSettingsBytes = 1228;

// Commands.
inline constexpr std::uint8_t kCmdCalibrationResult = 0x02;  // one byte longer: the manifold pressure
inline constexpr std::uint8_t kCmdReadOpenLoopMap = 0x6F;    // sub-byte 0
inline constexpr std::uint8_t kCmdLambdaThreshold = 0x70;
inline constexpr std::uint8_t kCmdReadLambdaThreshold = 0x71;  // sub-byte 0
inline constexpr std::uint8_t kCmdGasTemperatureCalibration = 0x72;
inline constexpr std::uint8_t kCmdPressureCorrectionMap = 0x73;
inline constexpr std::uint8_t kCmdAutoStop = 0x74;
inline constexpr std::uint8_t kCmdHotStart = 0x75;
inline constexpr std::uint8_t kCmdReadCharacteristics = 0x76;  // sub-byte 0
inline constexpr std::uint8_t kCmdObdCorrectionReduction = 0x77;
inline constexpr std::uint8_t kCmdWriteOpenLoopMap = 0x78;
inline constexpr std::uint8_t kCmd121 = 0x79;              // sub-byte 1, one answer byte
inline constexpr std::uint8_t kCmdReadOptionFlags = 0x7A;  // sub-byte 0
inline constexpr std::uint8_t kCmdGasInjectionTimeLimit = 0x7B;
inline constexpr std::uint8_t kCmdValveOffWhilePetrolSilent = 0x7C;

inline constexpr std::uint8_t kSubRead = 0x00;
inline constexpr std::uint8_t kSub121 = 0x01;

// Image offsets (settings byte + 339).
inline constexpr std::size_t kGasTemperatureCalibrationOffset = 357;  // settings byte 18
inline constexpr std::size_t kFlagsOffset = 1393;                     // generation 7's flag byte
inline constexpr std::uint8_t kFlagAssistantOff = 0x20;
inline constexpr std::uint8_t kFlagObdMapInSharedMemory = 0x80;
inline constexpr std::size_t kLambdaThresholdOffset = 1394;
inline constexpr std::size_t kHotStartTemperatureOffset = 1400;
// Time (raw 0: off), reducer temperature (raw 125: off), engine speed.
inline constexpr std::size_t kGasInjectionTimeLimitOffset = 1401;
inline constexpr std::size_t kPressureCorrectionMapOffset = 1429;  // 126 bytes, then 10 anchors
inline constexpr std::size_t kPressureCorrectionMapBytes = 126;
inline constexpr std::size_t kPressureCorrectionAnchorBytes = 10;
inline constexpr std::size_t kCalibrationManifoldPressureOffset = 1565;
inline constexpr std::size_t kOptionFlagsOffset = 1566;
inline constexpr std::uint8_t kOptionAutoStop = 0x01;
inline constexpr std::uint8_t kOptionHotStart = 0x02;
inline constexpr std::uint8_t kOptionObdCorrectionReduction = 0x04;
inline constexpr std::uint8_t kOptionPetrolMapInvalid = 0x08;
inline constexpr std::uint8_t kOptionValveOffWhilePetrolSilent = 0x10;
// The bits the command-122 answer reports.
inline constexpr std::uint8_t kOptionFlagsMask = 0x1F;

// What the controller keeps apart from the image.
inline constexpr std::size_t kOpenLoopMapBytes = 96;
inline constexpr std::size_t kCharacteristicBytes = 5;

// Live frame.
inline constexpr std::size_t kLiveModeOffset = 2;
inline constexpr std::uint8_t kLiveOpenLoopMask = 0x10;
inline constexpr std::size_t kLiveStateOffset = 3;
inline constexpr std::uint8_t kLiveWaitingForWarmUpMask = 0x08;
inline constexpr std::uint8_t kLiveMemoriesInSyncMask = 0x80;
inline constexpr std::size_t kLiveErrorsOffset = 47;
inline constexpr std::uint8_t kLivePressureSensorOkMask = 0x10;  // set: no gas-pressure-sensor error
// Byte 56: the chunk number's two lowest bits say what bit 7 carries; with
// bit 1 alone it is the adaptation assistant's bit, set while it is off.
inline constexpr std::uint8_t kLiveStatusSelectMask = 0x03;
inline constexpr std::uint8_t kLiveSelectsSecondFlags = 0x01;
inline constexpr std::uint8_t kLiveSelectsAssistant = 0x02;
inline constexpr std::uint8_t kLiveAssistantMask = 0x80;

// Payload lengths of every request a generation-8 controller of firmware
// `major`.`minor` knows: the gas injection-time limit (command 123) carries
// no setting before firmware 8.6, its time and reducer temperature from 8.6
// on, and the engine speed too from 8.7 on.
protocol2::PayloadLengthFunction RequestPayloadLengthFor(std::uint8_t major, std::uint8_t minor);
// The bytes of command 123 for firmware `major`.`minor`: 0, 2 or 3.
std::size_t GasInjectionTimeLimitBytes(std::uint8_t major, std::uint8_t minor);

// The settings generation 8 adds, at plausible values: lambda threshold
// 0.45 V, hot start from 60 C, gas injection-time limit off, its
// temperature 40 C and speed 4000 rpm, no pressure correction with anchors
// 0.6 to 2.4 bar, manifold pressure 0.50 bar, no options.
void PutDefaultSettings(Bytes& image);
// The open-loop correction map: 0 % everywhere.
Bytes DefaultOpenLoopMap();
// The built-in characteristics of the injector types that have a curve in
// the tool and are in generation 8's list: 11, 13, 15, 18, 19, 21 to 26
// and 28 to 30.
Bytes DefaultCharacteristics();

std::span<const vexo2::ByteWrite> SettingByteWrites();
std::span<const vexo2::BitWrite> SettingBitWrites();

}  // namespace emulator::vexo8
