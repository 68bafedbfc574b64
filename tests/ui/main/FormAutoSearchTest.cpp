// The port search's wait window, driven by a real application controller
// over emulated ports on the manual clock.
#include "support/qt/ScreenChecks.h"
#include "ui/main/FormAutoSearch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "app/ApplicationRig.h"
#include "app/PortAutoSearch.h"
#include "core/lang/CodePage.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "support/TestPaths.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Screen.h"

namespace {

using app_test::ApplicationRig;
using app_test::Script;
using emulator::RecognitionDevice;
using ::testing::ElementsAre;

class FormAutoSearchTest : public ::testing::Test {
 protected:
  FormAutoSearchTest() {
    rig_.AddLine("/dev/ttyUSB0", Script(RecognitionDevice::kSilence));
    rig_.AddLine("/dev/ttyUSB1", Script(RecognitionDevice::kSilence));
    rig_.Start();
    rig_.brand->texts["2100"] = "Controller search";
    // The label and the button translate through the form's own file.
    std::ofstream(language_) << "2101=Searching for the controller, please wait...\n2110=Stop\n";
    form_ = std::make_unique<TFormAutoSearch>(*rig_.application);
    form_->SetLanguageFileName(language_);
    form_->SetVirtualVexo(rig_.application->GetVirtualVexo());
    rig_.log.clear();
  }
  ~FormAutoSearchTest() override { form_.reset(); }

  QPoint Lupka() const { return {form_->ImageLupka->GetLeft(), form_->ImageLupka->GetTop()}; }

  // Language files decoded as the program decodes them (Polish.lng is
  // Windows-1250).
  vexo::LanguageFileDecoding decoding_;
  ApplicationRig rig_;
  testing_support::TempDir folder_;
  std::string language_ = folder_.File("English.lng");
  std::unique_ptr<TFormAutoSearch> form_;
};

TEST_F(FormAutoSearchTest, TranslatesItsCaptions) {
  EXPECT_EQ(form_->GetCaption(), "Controller search");
  EXPECT_EQ(form_->QZVexoLabel1->GetCaption(), "Searching for the controller, please wait...");
  EXPECT_EQ(form_->ButtonExit->GetCaption(), "Stop");
  EXPECT_EQ(form_->GetClientWidth(), 502);
  EXPECT_EQ(form_->GetClientHeight(), 125);
  EXPECT_TRUE(form_->GetStayOnTop());
}

// Unscaled, the magnifier walks (185,50) (188,53) (191,56) (188,59) (182,56)
// one point every 200 ms, the whole path every second.
TEST_F(FormAutoSearchTest, TheMagnifierWalksItsPath) {
  form_->show();
  EXPECT_THAT(form_->GetPathLeft(), ElementsAre(185, 188, 191, 188, 182));
  EXPECT_THAT(form_->GetPathTop(), ElementsAre(50, 53, 56, 59, 56));
  EXPECT_EQ(Lupka(), QPoint(185, 50));
  const QPoint path[] = {{185, 50}, {188, 53}, {191, 56}, {188, 59}, {182, 56}};
  for (int step = 0; step < 10; ++step) {
    rig_.timers.Advance(TFormAutoSearch::kAnimateIntervalMs);
    EXPECT_EQ(Lupka(), path[step % 5]) << "step " << step;
  }
  EXPECT_THAT(rig_.log, ElementsAre("MainFormDisabled"));
  form_->Close();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(form_->GetTimerAnimate().GetEnabled());
  EXPECT_THAT(rig_.log, ElementsAre("MainFormDisabled", "MainFormEnabled"));
}

TEST_F(FormAutoSearchTest, ShownDuringTheSweepAndClosedAtItsEnd) {
  std::vector<std::string> seen;
  rig_.events().onPass = [&](int) {
    if (form_->isVisible()) seen.push_back(form_->LabelPortName->GetCaption().toStdString());
  };
  rig_.application->StartAutoSearch();
  rig_.Tick();

  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "/dev/ttyUSB0");
  EXPECT_EQ(seen.back(), "/dev/ttyUSB1");
  EXPECT_FALSE(form_->isVisible());
  EXPECT_TRUE(rig_.brand->mainFormEnabled);
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
}

// The Exit button closes the window half a second later; its close stops
// the search: the running probe is aborted and no further port is probed.
TEST_F(FormAutoSearchTest, TheExitButtonStopsTheSearch) {
  bool clicked = false;
  rig_.events().onPass = [&](int) {
    if (!clicked && form_->isVisible()) {
      clicked = true;
      form_->ButtonExit->Click();
    }
    rig_.timers.RunDue();  // the event loop delivers the timers
  };
  rig_.application->StartAutoSearch();
  rig_.Tick();

  EXPECT_TRUE(clicked);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateDisconnect);
  EXPECT_TRUE(rig_.application->GetPortAutoSearch()->IsStopped());
  EXPECT_THAT(rig_.lines().opened, ElementsAre("/dev/ttyUSB0"));
  rig_.Tick();
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
}

TEST_F(FormAutoSearchTest, AConnectionOutsideASearchLeavesItHidden) {
  rig_.application->EventsConnected.Fire(nullptr);
  rig_.timers.Advance(1000);
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(rig_.application->GetState(), TKontrolerAplikacji::kStateRun);
}

// A search shows the window centred on the screen, as the form asks, also
// when it was last elsewhere.
TEST_F(FormAutoSearchTest, TheSearchShowsTheWindowCentredOnTheScreen) {
  form_->move(0, 0);
  bool centred = false;
  rig_.events().onPass = [&](int) {
    if (!form_->isVisible()) return;
    const QRect area = vcl::Screen::WorkArea();
    const QRect frame = form_->GetBoundsRect();
    centred = frame.left() == area.left() + (area.width() - frame.width()) / 2 &&
              frame.top() == area.top() + (area.height() - frame.height()) / 2;
  };
  rig_.application->StartAutoSearch();
  rig_.Tick();
  EXPECT_TRUE(centred);
}

// Pictures at 96 and 120 pixels per inch in both languages, with a port
// name longer than the designed label holds: the form and its controls
// scaled as the program scales a design, every text whole.
TEST_F(FormAutoSearchTest, PicturesAtTwoScreenDensities) {
  struct Picture {
    const char* language;
    const char* suffix;
    int ppi;
  };
  for (const Picture& picture : {Picture{"English.lng", "", 96}, Picture{"English.lng", "", 120},
                                 Picture{"Polish.lng", "_pl", 96}, Picture{"Polish.lng", "_pl", 120}}) {
    const int ppi = picture.ppi;
    TFormAutoSearch form(*rig_.application);
    form.SetLanguageFileName((testing_support::SourceDir() / "Lang" / picture.language).string());
    form.SetVirtualVexo(rig_.application->GetVirtualVexo());
    const auto scale = [ppi](int value) { return vcl::ScaleForPixelsPerInch(value, ppi); };
    if (ppi != 96) {
      // The designed bounds are taken before the form grows, which moves
      // the anchored button.
      const std::initializer_list<vcl::Control*> controls{form.ImageLupka, form.QZVexoLabel1, form.LabelPortName,
                                                          form.ButtonExit};
      std::vector<QRect> designed;
      for (vcl::Control* control : controls) designed.push_back(control->GetBoundsRect());
      form.setMinimumSize(0, 0);
      form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      form.SetClientWidth(scale(TFormAutoSearch::kClientWidth));
      form.SetClientHeight(scale(TFormAutoSearch::kClientHeight));
      auto r = designed.begin();
      for (vcl::Control* control : controls) {
        control->SetBounds(scale(r->left()), scale(r->top()), scale(r->width()), scale(r->height()));
        ++r;
      }
      QFont font = form.font();
      font.setPixelSize(scale(QFontInfo(font).pixelSize()));
      form.setFont(font);
    }
    form.show();
    form.LabelPortName->SetCaption("/dev/serial/by-id/usb-FTDI_FT232R-port0");
    rig_.timers.Advance(2 * TFormAutoSearch::kAnimateIntervalMs);
    QApplication::processEvents();
    EXPECT_EQ(form.GetPathLeft().front(), static_cast<int>(185 * form.QZVexoLabel1->GetWidth() / 501.0));
    testing_support::SaveCheckedPicture(
        &form, testing_support::OutputDir() /
                   ("ui_main_form_auto_search" + std::string(picture.suffix) + "_" + std::to_string(ppi) + ".png"));
    form.Close();
  }
}

}  // namespace
