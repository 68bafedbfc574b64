// The map chart's 2-D/3-D switch across a change of the program's language:
// its caption names the view the chart is not in, in the new language,
// whichever view the chart is in when the language changes.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "MapChartRig.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Vexo2Controller.h"
#include "support/qt/QStringPrinter.h"

namespace {

class ViewSwitchCaptionTest : public maps_test::MapChartFixture<TVexo_v2, emulator::Vexo2Controller> {
 protected:
  void SetUp() override {
    rig_.Connect();
    Show(96);
  }

  // The language switched as the program switches it: every screen takes
  // the new file, then the screens are bound to the model again.
  void SwitchLanguage(const std::string& file) {
    keys_.SetLanguageFile(file);
    frame_->SetLanguageFileName(file);
    frame_->SetVirtualVexo(rig_.Shared());
    rig_.RunUntilIdle();
  }

  QString Caption() const { return frame_->Button3DView->text(); }
};

TEST_F(ViewSwitchCaptionTest, TheCaptionFollowsTheViewAcrossALanguageChange) {
  ASSERT_EQ(Caption(), "3-D view");
  SwitchTo3D();
  EXPECT_EQ(Caption(), "2-D view");

  SwitchLanguage(params_test::PolishFile());
  EXPECT_TRUE(Chart().GetView3D());
  EXPECT_EQ(Caption(), "Widok 2D");

  testing_support::MouseClick(frame_->Button3DView);
  Wait(7 * T3DViewChanger::kTickMs);
  ASSERT_FALSE(Chart().GetView3D());
  EXPECT_EQ(Caption(), "Widok 3D");

  SwitchLanguage(params_test::EnglishFile());
  EXPECT_FALSE(Chart().GetView3D());
  EXPECT_EQ(Caption(), "3-D view");
}

}  // namespace
