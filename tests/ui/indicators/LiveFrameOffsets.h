#pragma once

#include <cstddef>
#include <cstdint>

namespace indicators_test {

// Live-frame offsets shared by generations 2, 4 and 7.
inline constexpr std::size_t kValve = 2;      // 0x01: running on gas (1310)
inline constexpr std::size_t kState = 3;      // 0x01 heater working (225), 0x10 reducer emptying (1340, generation 7)
inline constexpr std::size_t kInjectors = 4;  // bit n-1: gas injector n active
inline constexpr std::size_t kPetrol1 = 6;    // two bytes a cylinder, low first, 0.1 ms
inline constexpr std::size_t kGas1 = 22;
inline constexpr std::size_t kRpmHundreds = 38;
inline constexpr std::size_t kRpmUnits = 39;
inline constexpr std::size_t kGasPressure = 40;  // high byte first, 0.01 bar
inline constexpr std::size_t kMap = 42;
inline constexpr std::size_t kReducerTemp = 44;  // signed, 1 °C
inline constexpr std::size_t kGasTemp = 45;
inline constexpr std::size_t kSupply = 50;   // 0.065 V
inline constexpr std::size_t kLambda1 = 53;  // 0.0196 V
inline constexpr std::size_t kLambda2 = 54;
// Engine load, 1 %: generation 4 appends it at 68, generation 7 has it at 66.
inline constexpr std::size_t kLoad4 = 68;
inline constexpr std::size_t kLoad7 = 66;
// Image: the bootloader's board version and cylinder variant, the cylinder-count code
// (0 = 1 cylinder) and the lambda-emulation switch (900, bit 7).
inline constexpr std::size_t kBoardByte = 23;
inline constexpr std::size_t kCylinderVariantByte = 24;
inline constexpr std::size_t kCylinderCodeByte = 340;
inline constexpr std::size_t kLambdaEmulationByte = 630;
inline constexpr std::uint8_t kLambdaEmulationBit = 0x80;

}  // namespace indicators_test
