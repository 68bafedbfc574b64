#include "emulator/Vexo2Layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "emulator/Vexo8Layout.h"

namespace emulator::vexo2 {

namespace {

// Image length by generation, from generation 2 on.
constexpr std::size_t kImageBytesByGeneration[] = {1021, 1021, 1346, 1347, 1350, 1429, 1567, 1567};
constexpr int kFirstGeneration = 2;
constexpr int kLastGeneration = 9;

// Settings writes of one or more whole bytes. A two-byte setting whose bytes
// sit apart in the image (engine speeds: hundreds early, units late; the
// switch delay: low byte early, high byte late) has one row per byte.
constexpr ByteWrite kByteWrites[] = {
    {0x02, 0, 354, 5},    // end of calibration: working pressure, injection time, multiplier, gas temperature,
                          // minimum pressure
    {0x0A, 0, 339, 1},    // cylinders per ignition coil
    {0x0B, 0, 374, 256},  // multiplier map
    {0x0D, 0, 343, 5},    // LED thresholds 1-4, gas-level sensor kind
    {0x0E, 0, 363, 1},    // injector type
    {0x0F, 0, 353, 1},    // reducer temperature threshold
    {0x12, 0, 350, 1},    // gas pressure sensor kind
    {0x13, 0, 348, 1},    // reducer temperature sensor kind
    {0x18, 0, 349, 1},    // gas temperature sensor kind
    {0x1B, 0, 340, 1},    // number of cylinders
    {0x1E, 0, 358, 1},    // minimum gas pressure
    {0x1F, 0, 359, 1},    // switch-off time on a pressure error
    {0x20, 0, 364, 10},   // multiplier map points
    {0x22, 0, 633, 1},    // delay of the switch to gas, high byte
    {0x22, 1, 360, 1},    // delay of the switch to gas, low byte
    {0x23, 0, 361, 1},    // time between switching successive injectors
    {0x24, 0, 362, 1},    // injector opening and closing time
    {0x27, 0, 351, 1},    // manifold pressure sensor kind
    {0x2B, 0, 354, 1},    // working pressure
    {0x2F, 0, 631, 1},    // delay before switching off successive injectors
    {0x30, 0, 632, 1},    // start time of the injection limitation
    {0x35, 0, 634, 8},    // per-injector gas corrections
    {0x37, 0, 643, 1},    // lowest gas temperature
    {0x38, 0, 644, 1},    // injector limitation duty
    {0x39, 0, 645, 1},    // lambda probe kind
    {0x3A, 0, 646, 1},    // engine-speed detection threshold
    {0x3E, 0, 647, 338},  // correction map by engine speed
    {0x3F, 0, 985, 31},   // correction map by temperature and its anchor points
    {0x40, 0, 341, 1},    // engine speed threshold for gas, hundreds
    {0x40, 1, 1016, 1},   // engine speed threshold for gas, units
    {0x41, 0, 342, 1},    // highest engine speed on gas, hundreds
    {0x41, 1, 1017, 1},   // highest engine speed on gas, units
    {0x42, 0, 642, 1},    // lowest engine speed on gas, hundreds
    {0x42, 1, 1018, 1},   // lowest engine speed on gas, units
    {0x43, 0, 1019, 1},   // injector control type
    {0x44, 0, 1020, 1},   // gas-injector heating time
};

// Settings that are single bits of the two switch bytes (image offsets 352
// and 630).
constexpr BitWrite kBitWrites[] = {
    {0x03, 0, 0x02, 352, 0x04},  // synchronous switching
    {0x17, 0, 0x01, 352, 0x02},  // strong engine-speed signal
    {0x21, 0, 0x01, 352, 0x08},  // turbo engine
    {0x28, 0, 0x01, 352, 0x20},  // continuous error signal
    {0x29, 0, 0x01, 352, 0x40},  // map locked
    {0x2D, 0, 0x01, 352, 0x80},  // petrol injectors switched by plus
    {0x2E, 0, 0x01, 630, 0x01},  // switch off at the first pressure error
    {0x33, 0, 0x01, 630, 0x02},  // CNG fuel
    {0x3D, 0, 0x01, 630, 0x04},  // petrol injectors of the Renix type
    {0x45, 0, 0x01, 630, 0x08},  // gas-injector heater on
};

void Put(Bytes& bytes, std::size_t offset, std::initializer_list<std::uint8_t> values) {
  std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The working-time counters count half seconds, little-endian.
void PutCounter(Bytes& bytes, std::size_t offset, std::uint32_t seconds) {
  const std::uint32_t halfSeconds = 2 * seconds;
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(halfSeconds >> (8 * i));
}

}  // namespace

std::size_t ImageBytes(int generation) {
  if (generation < kFirstGeneration || generation > kLastGeneration) {
    throw std::invalid_argument("no controller generation " + std::to_string(generation));
  }
  return kImageBytesByGeneration[generation - kFirstGeneration];
}

Bytes DefaultImage(int generation, std::uint8_t major, std::uint8_t minor) {
  Bytes image(ImageBytes(generation), 0x00);
  // Firmware: version, built 14.03.2012 10:20:30 (day, month, year high and
  // low byte, hour, minute, second), model 2 (VEXO-614), type 0, board 5.
  Put(image, kFirmwareMajorOffset, {major, minor, 14, 3, 0x07, 0xDC, 10, 20, 30, 2, 0, 5});
  // Bootloader 1.2, built 02.11.2011 08:00:00, model 2, type 0, board 5,
  // 4 cylinders, needs a PC program of major version 2 or later.
  Put(image, kBootloaderBlockOffset, {1, 2, 2, 11, 0x07, 0xDB, 8, 0, 0, 2, 0, 5, 4, 2});
  // Serial number 12 34 56 78 9A BC, ended by 0xFF.
  std::fill_n(image.begin() + kSerialNumberOffset, kSerialNumberBytes, 0xFF);
  Put(image, kSerialNumberOffset, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  // Working time: 120 h on petrol, 300 h on gas, 100 h and 250 h of them up
  // to the last connection, no service interval. Time records empty.
  PutCounter(image, kInformationAreaOffset + 0, 120 * 3600);
  PutCounter(image, kInformationAreaOffset + 4, 300 * 3600);
  PutCounter(image, kInformationAreaOffset + 8, 100 * 3600);
  PutCounter(image, kInformationAreaOffset + 12, 250 * 3600);
  image[184] = 1;  // brand code
  image[kStartConnectionCodeOffset] = 0x5A;
  image[kResetCounterOffset] = 0;
  std::fill_n(image.begin() + kErrorListOffset, kErrorListBytes, kErrorListEnd);

  // Settings.
  Put(image, 339, {0, 3, 18, 60});          // 1 cylinder per coil, 4 cylinders, gas from 1800 rpm, up to 6000 rpm
  Put(image, 343, {50, 100, 150, 200, 0});  // LED thresholds 1.0-4.0 V, rising level sensor
  Put(image, 348, {0, 0, 4, 4, 0x00});      // sensor kinds, no switches
  Put(image, 353, {35, 100, 30, 100, 25, 60, 50, 120, 20, 15, 1});  // reducer 35 C, 1.00 bar ... MATRIX injectors
  Put(image, 364, {20, 30, 40, 50, 60, 70, 80, 90, 100, 110});      // map points 2.0-11.0 ms
  std::fill_n(image.begin() + 374, 256, 100);                       // multiplier 1.00
  Put(image, 630, {0x00, 10, 50, 0});                               // no switches, 100 ms, 5.0 ms, delay high byte
  std::fill_n(image.begin() + 634, 8, 128);                         // injector corrections 0 %
  Put(image, 642, {0, 15, 255, 0, 17});                             // no lower rpm, 15 C, 100 %, lambda kind 0, 1.0
  std::fill_n(image.begin() + 647, 338 + 26, 128);                  // correction maps 0
  Put(image, 1011, {108, 128, 148, 168, 188});                      // anchors -20 ... 60 C
  Put(image, 1016, {0, 0, 0, 0, 0});                                // units of the speeds, control type, heating
  // The settings generations 8 and 9 lay out anew.
  if (generation >= 8) vexo8::PutDefaultSettings(image);
  return image;
}

Bytes DefaultLiveFrame() {
  Bytes frame(kLiveFrameBytes, 0x00);
  frame[1] = 0x05;  // ignition on, engine running
  frame[2] = 0x02;  // automatic mode, gas valve closed
  frame[kLiveInjectorActivityOffset] = 0x0F;
  for (std::size_t cylinder = 0; cylinder < 4; ++cylinder) frame[6 + 2 * cylinder] = 45;  // petrol 4.5 ms
  Put(frame, 38, {8, 50, 0x00, 105, 0x00, 35, 45, 25});  // 850 rpm, 1.05 bar, 0.35 bar, reducer 45 C, gas 25 C
  for (const LiveErrorByte& error : kLiveErrorBytes) frame[error.offset] = error.mask;
  Put(frame, 50, {212, 125, 2, 23, 23, 100});  // 13.8 V, level 2.5 V, LED range 2, lambdas 0.45 V, multiplier 1.00
  return frame;
}

Bytes DefaultBootloaderInfo() {
  const Bytes image = DefaultImage(kFirstGeneration, 2, 0);
  Bytes info(image.begin() + kBootloaderBlockOffset, image.begin() + kBootloaderBlockOffset + kBootloaderBlockBytes);
  info.push_back(0x00);  // the spare byte, which the tool does not read
  return info;
}

std::span<const ByteWrite> SettingByteWrites() {
  return kByteWrites;
}
std::span<const BitWrite> SettingBitWrites() {
  return kBitWrites;
}

}  // namespace emulator::vexo2
