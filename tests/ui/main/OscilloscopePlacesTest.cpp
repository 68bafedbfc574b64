// The main window has one oscilloscope frame: it moves to the panel of the
// page the installer turns to (autocalibration, maps, data recorder) and the
// recorder tab reaches its playback.
#include <gtest/gtest.h>

#include <memory>

#include "app/ApplicationRig.h"
#include "ui/main/FormMain.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/recorder/FrameRejestrator.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"

namespace {

using app_test::ApplicationRig;

class OscilloscopePlacesTest : public ::testing::Test {
 protected:
  OscilloscopePlacesTest() {
    rig_.Start();
    window_ = std::make_unique<TFormMain>(*rig_.application, QString(), QString(), 96);
  }
  ~OscilloscopePlacesTest() override { window_.reset(); }

  QWidget* Place() const { return window_->FrameOscyloskop->parentWidget(); }

  ApplicationRig rig_;
  std::unique_ptr<TFormMain> window_;
};

TEST_F(OscilloscopePlacesTest, TheFrameFollowsThePagesThatShowIt) {
  const struct {
    vcl::TabSheet* page;
    QWidget* place;
  } pages[] = {{window_->TabAutoKalibracja, window_->Panel3},
               {window_->TabRejestrator, window_->FrameRejestrator->PanelOscyloskop},
               {window_->TabMapa, window_->Panel9},
               {window_->TabRejestrator, window_->FrameRejestrator->PanelOscyloskop}};
  for (const auto& turn : pages) {
    ASSERT_TRUE(window_->SelectPage(window_->PageControl1, turn.page));
    EXPECT_EQ(Place(), turn.place);
    EXPECT_FALSE(window_->FrameOscyloskop->isHidden());
  }
  // A page without the oscilloscope leaves it where it was, unseen there.
  ASSERT_TRUE(window_->SelectPage(window_->PageControl1, window_->TabParametry));
  EXPECT_EQ(Place(), window_->FrameRejestrator->PanelOscyloskop);
}

}  // namespace
