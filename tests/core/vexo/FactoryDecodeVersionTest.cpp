// Reading the version record from a controller's memory-image answer with the
// program's factory: one generation-2 decoder for the images of every
// generation, whatever their length.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

#include "core/vexo/InicjalizatorWersji.h"
#include "emulator/Protocol2Frame.h"
#include "emulator/Vexo2Layout.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the parameterised test: a generation and the length its default image must have.
struct GenerationImage {
  int generation;
  std::size_t dataBytes;
};

// GoogleTest finds this function by its name and the argument's namespace, and uses it to show the
// parameter in failure messages.
void PrintTo(const GenerationImage& image, std::ostream* os) {
  *os << "generation " << image.generation << ", " << image.dataBytes << " bytes";
}

// Wraps an image as the answer DecodeVersion accepts: address 0xF0 and command 0x0C.
Bytes ImageAnswer(const Bytes& image) {
  return emulator::protocol2::BuildAnswer(0xF0, 0x0C, image);
}

// timers_ is built from clock_ and must stay declared after it.
class FactoryDecodeVersionTest : public ::testing::Test {
 protected:
  testing_support::ScopedManualClock clock_{1000};
  // The controller logic's timers.
  testing_support::ManualTimerScheduler timers_{clock_};
  TInicjalizatorWersji initializer_;
};

class FactoryDecodeGenerationTest : public FactoryDecodeVersionTest,
                                    public ::testing::WithParamInterface<GenerationImage> {};

TEST_P(FactoryDecodeGenerationTest, ReadsTheVersionFromTheFirstBytesOfTheImage) {
  const GenerationImage& param = GetParam();
  // Firmware N.3 of a VEXO-614 (model code 2, type 0) on board 5.
  const Bytes image = emulator::vexo2::DefaultImage(param.generation, static_cast<std::uint8_t>(param.generation), 3);
  // Checked first, so that a changed default image shows up here and not as a puzzling decoding
  // error.
  ASSERT_EQ(image.size(), param.dataBytes);

  TWersjaSterownika version;
  const bool supported = initializer_.DecodeVersion(ImageAnswer(image), version);
  // The record is filled in whether or not the version is supported; the return value and the flag
  // carry that verdict.
  EXPECT_EQ(version, (TWersjaSterownika{param.generation, 3, 2, 0, 5}));
  // Taken from the factory's limit, so the test stays right when a further generation becomes
  // supported.
  const bool newer = param.generation > static_cast<int>(initializer_.GetMaxVersion());
  EXPECT_EQ(supported, !newer);
  EXPECT_EQ(initializer_.IsFirmwareTooNew(), newer);
  EXPECT_FALSE(initializer_.IsForeignDevice());
  EXPECT_FALSE(initializer_.IsFastProbeAnswered());
}

INSTANTIATE_TEST_SUITE_P(EveryGeneration, FactoryDecodeGenerationTest,
                         ::testing::Values(GenerationImage{2, 1021}, GenerationImage{3, 1021}, GenerationImage{4, 1346},
                                           GenerationImage{5, 1347}, GenerationImage{6, 1350}, GenerationImage{7, 1429},
                                           GenerationImage{8, 1567}, GenerationImage{9, 1567}),
                         [](const ::testing::TestParamInfo<GenerationImage>& info) {
                           // Test names may hold only letters, digits and underscores, and must
                           // differ within the suite.
                           return "Generation" + std::to_string(info.param.generation);
                         });

// The image has the generation 9 layout but claims firmware 10.1. Decoding returns false, yet the
// caller still gets the full record and can name the version it found.
TEST_F(FactoryDecodeVersionTest, MajorVersionAboveTheHighestIsFirmwareTooNewAndKeepsTheRecord) {
  TWersjaSterownika version;
  EXPECT_FALSE(initializer_.DecodeVersion(ImageAnswer(emulator::vexo2::DefaultImage(9, 10, 1)), version));
  EXPECT_TRUE(initializer_.IsFirmwareTooNew());
  EXPECT_EQ(version, (TWersjaSterownika{10, 1, 2, 0, 5}));
}

TEST_F(FactoryDecodeVersionTest, HeaderAloneReadsAsAnImageOfZeros) {
  // Starts with other values, so the zeros at the end prove that the record was overwritten. Major
  // version 0 is not too new, hence the true result.
  TWersjaSterownika version{3, 1, 4, 1, 5};
  EXPECT_TRUE(initializer_.DecodeVersion({0xF0, 0x00, 0x04, 0x0C}, version));
  EXPECT_EQ(version, TWersjaSterownika{});
}

// The type is 0 in the full image as well, so the padding shows in the board version, which reads
// 0 instead of 5.
TEST_F(FactoryDecodeVersionTest, ShortImageIsPaddedWithZeros) {
  Bytes image = emulator::vexo2::DefaultImage(2, 2, 1);
  image.resize(10);  // up to the controller model; type and board are missing
  TWersjaSterownika version;
  EXPECT_TRUE(initializer_.DecodeVersion(ImageAnswer(image), version));
  EXPECT_EQ(version, (TWersjaSterownika{2, 1, 2, 0, 0}));
}

TEST_F(FactoryDecodeVersionTest, AnswerOfAnotherCommandOrAddressLeavesTheRecordAndClearsTheFlags) {
  TWersjaSterownika version;
  // Raises the too-new flag first, because a flag that was never set could not show that a
  // rejected answer clears it.
  initializer_.DecodeVersion(ImageAnswer(emulator::vexo2::DefaultImage(9, 10, 0)), version);
  ASSERT_TRUE(initializer_.IsFirmwareTooNew());

  const TWersjaSterownika before{3, 1, 4, 1, 5};
  const Bytes image = emulator::vexo2::DefaultImage(2, 2, 0);
  // A different command, a different address, and three bytes, one short of the four-byte header.
  for (const Bytes& answer : {emulator::protocol2::BuildAnswer(0xF0, 0x08, image),
                              emulator::protocol2::BuildAnswer(0xAA, 0x0C, image), Bytes{0xF0, 0x00, 0x04}}) {
    // Hides the outer variable on purpose: each answer starts from the same record, which must
    // come back unchanged.
    TWersjaSterownika version = before;
    EXPECT_FALSE(initializer_.DecodeVersion(answer, version));
    EXPECT_EQ(version, before);
    EXPECT_FALSE(initializer_.IsFirmwareTooNew());
  }
}

}  // namespace
