// The remembering check box keeps its mark while disabled.
#include <gtest/gtest.h>

#include "ui/params/ZmienionyCheckBox.h"
#include "ui/vcl/CheckBox.h"

namespace {

using vcl::CheckState;

// Checks the hand-over between the state the box shows and the one it remembers: disabling stores
// the shown state and shows Unchecked, enabling shows the stored one again.
TEST(ZmienionyCheckBox, DisablingShowsUncheckedAndEnablingShowsTheKeptMark) {
  TZmienionyCheckBox box;
  EXPECT_EQ(box.GetRememberedState(), CheckState::Unchecked);
  box.SetChecked(true);
  box.SetEnabled(false);
  EXPECT_FALSE(box.GetChecked());
  EXPECT_EQ(box.GetRememberedState(), CheckState::Checked);
  // Disabling again keeps the mark kept before.
  box.SetEnabled(false);
  // The box already shows Unchecked here, so a second disable that stored the shown state again
  // would lose Checked.
  EXPECT_EQ(box.GetRememberedState(), CheckState::Checked);
  box.SetEnabled(true);
  EXPECT_TRUE(box.GetChecked());
  EXPECT_TRUE(box.isEnabled());
}

TEST(ZmienionyCheckBox, AMarkKeptWhileDisabledAppearsOnEnabling) {
  TZmienionyCheckBox box;
  box.SetEnabled(false);
  box.SetRememberedState(CheckState::Checked);
  // The new mark must stay hidden until the box is enabled.
  EXPECT_FALSE(box.GetChecked());
  EXPECT_EQ(box.GetRememberedState(), CheckState::Checked);
  box.SetEnabled(true);
  EXPECT_TRUE(box.GetChecked());
  // Enabled: shown at once.
  box.SetRememberedState(CheckState::Unchecked);
  EXPECT_FALSE(box.GetChecked());
}

TEST(ZmienionyCheckBox, AMarkSetWhileEnabledIsKeptAtTheNextDisable) {
  TZmienionyCheckBox box;
  box.SetRememberedState(CheckState::Checked);
  // Grayed differs from the Checked remembered just before, which proves that disabling stores the
  // state shown at that moment.
  box.SetState(CheckState::Grayed);
  box.SetEnabled(false);
  EXPECT_EQ(box.GetRememberedState(), CheckState::Grayed);
  EXPECT_EQ(box.GetState(), CheckState::Unchecked);
}

}  // namespace
