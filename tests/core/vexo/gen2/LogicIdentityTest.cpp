// The controller type code, identities of unconnected models and the
// version text.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/ControllerTypes.h"
#include "support/ScopedDateTimeFormat.h"

namespace kontroler2_test {
namespace {

using IdentityTest = KontrolerVexo2Test;

// Parameter 30 is given a conflicting model on purpose: the expected type can only come out right
// if the logic reads parameter 45 instead.
TEST_F(IdentityTest, TypeFollowsTheBootloaderNotTheFirmware) {
  Receive(30, 5);  // the firmware says VEXO-9
  Receive(45, 3);  // the bootloader says VEXO-725 plus
  EXPECT_EQ(logic().GetTypSterownika(), vexo::kTypeVexo725Plus);
  Receive(45, 1);
  // Model 1 alone does not settle the type; parameter 47 splits it. With model 1 kept, 11 gives
  // the early 725 plus and 13 gives the VEXO-614, which lacks the extended features.
  Receive(47, 11);
  EXPECT_EQ(logic().GetTypSterownika(), vexo::kTypeVexo725PlusEarly);
  EXPECT_TRUE(logic().IsTypeWithExtendedFeatures());
  Receive(47, 13);
  EXPECT_EQ(logic().GetTypSterownika(), vexo::kTypeVexo614);
  EXPECT_FALSE(logic().IsTypeWithExtendedFeatures());
}

TEST_F(IdentityTest, TypeFromIdentityReadsModelAndBoardOnly) {
  // The first and third numbers decide here: model 1 with 9 is the early 725 plus, and the 99
  // between them has no effect.
  const std::int32_t identity[12] = {1, 99, 9, 0, 2, 5, 2012, 1, 1, 0, 0, 0};
  EXPECT_EQ(logic().TypeFromIdentity(identity), vexo::kTypeVexo725PlusEarly);
  const std::int32_t unknown[4] = {-3, 0, 0, 4};
  EXPECT_EQ(logic().TypeFromIdentity(unknown), vexo::kTypeNotRecognised);
}

TEST_F(IdentityTest, MarkedBootloaderReportsSevenWhateverItsParametersSay) {
  Receive(45, 5);
  // Attached after the byte for parameter 45 is received, so the single firing expected below
  // belongs to the bootloader mark alone.
  EventCounter versionChanged(logic().EventVersionChanged);
  logic().SetBootloaderType();
  EXPECT_EQ(logic().GetTypSterownika(), vexo::kTypeBootloader);
  EXPECT_EQ(versionChanged.count, 1);
  EXPECT_EQ(logic().GetModelName(), "Unknown model");
}

TEST_F(IdentityTest, AppliedIdentityFillsFirmwareAndBootloaderParameters) {
  EventCounter versionChanged(logic().EventVersionChanged);
  // The first three numbers each land in two parameters, 30 to 32 and 45 to 47, while the fourth
  // goes to 48 alone. The whole set still announces one version change.
  const std::int32_t identity[4] = {5, 0, 7, 6};
  logic().ApplyIdentity(identity);
  EXPECT_EQ(versionChanged.count, 1);
  EXPECT_EQ(Value(30), 5);
  EXPECT_EQ(Value(45), 5);
  EXPECT_EQ(Value(31), 0);
  EXPECT_EQ(Value(46), 0);
  EXPECT_EQ(Value(32), 7);
  EXPECT_EQ(Value(47), 7);
  EXPECT_EQ(Value(48), 6);
  EXPECT_EQ(logic().GetModelName(), "VEXO-9");
}

TEST_F(IdentityTest, UnconnectedModelStartsAsTheFirstSupportedType) {
  EXPECT_EQ(logic().GetTypSterownika(), vexo::kTypeVexo725Plus);
  EXPECT_EQ(Value(30), 3);
  EXPECT_EQ(Value(48), 4);
}

TEST_F(IdentityTest, IdentityOfARefusedTypeChangesNothing) {
  EventCounter versionChanged(logic().EventVersionChanged);
  // The type is checked before anything is stored, so the default model 3 and board value 4
  // survive and no event fires.
  const std::int32_t early725[4] = {1, 0, 10, 6};  // type 2: named, but not accepted
  logic().ApplyIdentity(early725);
  EXPECT_EQ(versionChanged.count, 0);
  EXPECT_EQ(Value(45), 3);
  EXPECT_EQ(Value(48), 4);
}

TEST_F(IdentityTest, ConnectedModelIgnoresIdentityAndBootloaderMark) {
  Connect();
  // If this were applied, parameter 45 would become 5 and 48 would become 6; the values from the
  // memory image must stay instead.
  const std::int32_t identity[4] = {5, 0, 0, 6};
  logic().ApplyIdentity(identity);
  logic().SetBootloaderType();
  EXPECT_EQ(Value(45), 3);
  EXPECT_EQ(Value(48), 4);
  EXPECT_EQ(logic().GetTypSterownika(), vexo::kTypeVexo725Plus);
}

TEST_F(IdentityTest, VersionTextWithoutBuildYearIsTheLabelAlone) {
  EXPECT_EQ(logic().GetVersionText(), "Firmware");
}

TEST_F(IdentityTest, VersionTextNamesVersionHardwareAndBuildTime) {
  const std::int32_t identity[4] = {3, 0, 12, 4};
  logic().ApplyIdentity(identity);
  Receive(41, 2);
  Receive(42, 7);
  // The year arrives low byte first: 2012 is 220 at position 0 and 7 at position 1, as 7 * 256 +
  // 220 = 2012.
  Receive(35, 2012 & 0xFF, 0);
  Receive(35, 2012 >> 8, 1);
  Receive(36, 5);
  Receive(37, 15);
  Receive(38, 14);
  Receive(39, 3);
  Receive(40, 7);
  // The build time in the system's short date and long time.
  testing_support::ScopedDateTimeFormat system;
  EXPECT_EQ(logic().GetVersionText(), "VEXO-725-4 plus   Firmware 2.7  3.0.12    15.5.2012 14-03-07");
  // An all-zero build time counts as absent, so the text ends after the date.
  Receive(38, 0);
  Receive(39, 0);
  Receive(40, 0);
  EXPECT_EQ(logic().GetVersionText(), "VEXO-725-4 plus   Firmware 2.7  3.0.12    15.5.2012");
}

TEST_F(IdentityTest, InvalidBuildDateIsReportedOncePerModelAndShownAs1990) {
  Receive(35, 2012 & 0xFF, 0);
  Receive(35, 2012 >> 8, 1);
  Receive(36, 2);
  Receive(37, 30);  // 30 February
  // The text is rebuilt on each refresh, yet the five calls may raise just one box.
  for (int refresh = 0; refresh < 5; ++refresh) {
    EXPECT_EQ(logic().GetVersionText(), "VEXO-725-4 plus   Firmware 0.0  3.0.0    1990-01-01");
  }
  ASSERT_EQ(ErrorBoxes(), 1);
  EXPECT_EQ(sink_.last().text, "Invalid argument to date encode");
  EXPECT_EQ(sink_.last().caption, "Error");

  // A new model (the next identification) reports it again.
  model_ = MakeModel();
  Receive(35, 2012 & 0xFF, 0);
  Receive(35, 2012 >> 8, 1);
  Receive(36, 13);
  logic().GetVersionText();
  // The sink outlives the replaced model, so this total includes the first model's box.
  EXPECT_EQ(ErrorBoxes(), 2);
}

TEST_F(IdentityTest, VersionChangesRecomputeAvailability) {
  // Parameter 121 is offered by every type but the VEXO-614 and the
  // unrecognised one; a decoded bootloader model is enough to change it.
  Receive(45, 0);
  logic().OnVersionChanged();
  EXPECT_FALSE(Available(121));
  Receive(45, 3);
  // No explicit call this time: decoding the received model byte is enough to bring the parameter
  // back.
  EXPECT_TRUE(Available(121));
}

}  // namespace
}  // namespace kontroler2_test
