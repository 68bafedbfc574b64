/*
 * Checks how command line arguments become the options of a standalone emulated device, and that a
 * device made from them behaves accordingly. Most tests only parse and compare fields; the last
 * one also builds the device and sends it a probe with the fault on and off. Arguments that cannot
 * be understood must throw std::invalid_argument.
 */
#include "emulator/StandaloneOptions.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/Vexo2Controller.h"
#include "support/ManualClock.h"

namespace {

using emulator::FaultKind;
using emulator::ParseStandaloneOptions;
using emulator::ProbeAnswer;
using emulator::RecognitionDevice;
using emulator::StandaloneOptions;

TEST(StandaloneOptionsTest, DefaultIsAGeneration2ControllerWithFirmware2_0) {
  const StandaloneOptions options = ParseStandaloneOptions({});
  EXPECT_EQ(options.script.device, RecognitionDevice::kController);
  EXPECT_EQ(options.script.generation, 2);
  EXPECT_EQ(options.script.firmware_major, 2);
  EXPECT_EQ(options.script.firmware_minor, 0);
  EXPECT_EQ(options.fault.kind, FaultKind::kNone);
  EXPECT_FALSE(options.help);
}

TEST(StandaloneOptionsTest, GenerationFirmwareProbeAndFault) {
  StandaloneOptions options = ParseStandaloneOptions({"--generation", "9"});
  EXPECT_EQ(options.script.firmware_major, 9);  // the firmware follows the generation unless given

  // The firmware is given before the generation here, and must survive it: the minor stays 1. The
  // fault command is accepted in hexadecimal.
  options = ParseStandaloneOptions(
      {"--firmware", "8.1", "--generation", "8", "--probe-once", "--fault", "late:800", "--fault-command", "0x0C"});
  EXPECT_EQ(options.script.generation, 8);
  EXPECT_EQ(options.script.firmware_major, 8);
  EXPECT_EQ(options.script.firmware_minor, 1);
  EXPECT_EQ(options.script.probe_answer, ProbeAnswer::kOnce);
  EXPECT_EQ(options.fault.kind, FaultKind::kLateAnswer);
  EXPECT_EQ(options.fault.delay_ms, 800u);
  EXPECT_EQ(options.fault.command, std::uint8_t{0x0C});

  options = ParseStandaloneOptions({"--device", "foreign", "--foreign-bytes", "19", "--fault", "split:7"});
  EXPECT_EQ(options.script.device, RecognitionDevice::kForeignDevice);
  EXPECT_EQ(options.script.foreign_answer_bytes, 19u);
  EXPECT_EQ(options.fault.chunk_bytes, 7u);
  // The length change carries a sign, so an answer can also claim fewer bytes.
  EXPECT_EQ(ParseStandaloneOptions({"--fault", "length:-2"}).fault.length_delta, -2);
  EXPECT_TRUE(ParseStandaloneOptions({"--help"}).help);
}

TEST(StandaloneOptionsTest, RefusesWhatItDoesNotUnderstand) {
  // Several entries lie just past a limit: generation 10 follows the last one, 9; 256 does not fit
  // in a byte; 4 bytes cannot hold a frame. Others lack a value, or give one to a fault that takes
  // none.
  const std::vector<std::vector<std::string>> bad = {
      {"--generation", "10"},   {"--generation", "x"},     {"--generation"},           {"--firmware", "8"},
      {"--firmware", "8.256"},  {"--fault", "checksum:3"}, {"--fault", "late"},        {"--fault", "late:0"},
      {"--fault", "melt"},      {"--device", "toaster"},   {"--fault-command", "256"}, {"--verbose"},
      {"--foreign-bytes", "4"},
  };
  for (const auto& args : bad) {
    EXPECT_THROW(ParseStandaloneOptions(args), std::invalid_argument) << args.front();
  }
}

TEST(StandaloneOptionsTest, DeviceCarriesItsFault) {
  testing_support::ScopedManualClock clock;
  const StandaloneOptions options = ParseStandaloneOptions({"--fault", "silence"});
  const auto device = emulator::MakeStandaloneDevice(options);
  EXPECT_TRUE(device->Exchange(emulator_test::ToBytes(emulator::kIdentificationProbe)).empty());
  device->ClearFault();
  // The same device answers once the fault is cleared: 1021 image bytes plus 5 of framing. The
  // options are a separate object and still name the fault, which the description below relies on.
  EXPECT_EQ(device->Exchange(emulator_test::ToBytes(emulator::kIdentificationProbe)).size(), 1026u);
  EXPECT_EQ(emulator::DescribeStandalone(options), "generation-2 controller, firmware 2.0, 9600 baud, fault: silence");
}

}  // namespace
