// The autocalibration page: its pictures before, during and after a run in
// both languages at 96 and 120 ppi, and what its controls show and do.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "core/autocalibration/CalibrationLabel.h"
#include "ui/autocalibration/CalibrationRig.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/ProgressBar.h"

namespace autocal_test {
namespace {

using Gen2Rig = CalibrationRig<TVexo_v2, emulator::Vexo2Controller>;

// The exact word "Polish" picks the Polish language file and any other word the English one. The
// word also goes into the picture's name and the test's name.
struct PictureCase {
  const char* language;
  int ppi;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

// Every text of the page fits its control: the one-line label its width,
// the word-wrapped ones their height, the buttons their width.
void ExpectTextsFit(TFrameAutoKalibracja& frame) {
  // Each text is measured in its control's own font, so the check follows whatever size the page
  // has given it at this density.
  const QFontMetrics info(frame.LabelInfoKalibracji->font());
  EXPECT_LE(info.horizontalAdvance(frame.LabelInfoKalibracji->text()), frame.LabelInfoKalibracji->width())
      << frame.LabelInfoKalibracji->text().toStdString();
  // The cast gives both entries one type, which the braced list needs for the loop to compile.
  for (vcl::Label* label : {frame.LabelStatusKalibracji, static_cast<vcl::Label*>(frame.QZVexoLabel1)}) {
    const QFontMetrics metrics(label->font());
    // The height of 10000 leaves the wrapped text free to grow downwards, so the result is the
    // height it needs at the label's width.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter, label->text());
    EXPECT_LE(needed.height(), label->height()) << label->text().toStdString();
    // A single word longer than the line can't be wrapped at a space; it widens the rectangle
    // without adding height, so the height check alone would miss it.
    EXPECT_LE(needed.width(), label->width()) << label->text().toStdString();
  }
  for (QPushButton* button :
       {static_cast<QPushButton*>(frame.ButtonStart), static_cast<QPushButton*>(frame.ButtonStop)}) {
    const QFontMetrics metrics(button->font());
    EXPECT_LE(metrics.horizontalAdvance(button->text()), button->width()) << button->text().toStdString();
  }
}

TEST_P(Pictures, BeforeDuringAndAfterARun) {
  const PictureCase& c = GetParam();
  // Wrapped in std::string because == on two plain C strings would compare their addresses.
  const std::string file = std::string(c.language) == "Polish" ? params_test::PolishFile() : params_test::EnglishFile();
  // The page's host outlives the rig, which deletes the page.
  QWidget host;
  Gen2Rig rig({}, {}, 6, c.ppi, file);
  rig.Connect();
  // The host now owns the page too. The rig, declared later, is destroyed first, and its deleted
  // page leaves the host's children, so the page isn't deleted twice.
  rig.frame->setParent(&host);
  const int width = vcl::ScaleForPixelsPerInch(TFrameAutoKalibracja::kDesignWidth, c.ppi);
  const int height = vcl::ScaleForPixelsPerInch(TFrameAutoKalibracja::kDesignHeight, c.ppi);
  host.resize(width, height);
  rig.frame->SetBounds(0, 0, width, height);
  const std::string name = std::string("autocalibration_") + c.language;

  rig.Run(200);
  params_test::SavePicture(&host, name + "_before", c.ppi);
  ExpectTextsFit(*rig.frame);

  rig.ClickStart();
  // The measurement on petrol: the yellow line and the bar part way.
  rig.Run(300000, [&] { return rig.gui().GetLista().GetCurrentIndex() >= 7; });
  // Goes on a little past the moment step 7 became current, so the picture shows that step under
  // way.
  rig.Run(1000);
  params_test::SavePicture(&host, name + "_during", c.ppi);
  ExpectTextsFit(*rig.frame);
  // The wait above also accepts a later step; exactly 7 shows that the run is still on that step
  // after the extra time.
  EXPECT_EQ(rig.frame->ProgressBar1->GetPosition(), 7);

  rig.RunToEnd();
  params_test::SavePicture(&host, name + "_after", c.ppi);
  ExpectTextsFit(*rig.frame);
  // The finishing texts, the second on lime.
  EXPECT_EQ(rig.frame->LabelInfoKalibracji->GetColor(), vexo::calibration_colors::kLime);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndDensities, Pictures,
                         ::testing::Values(PictureCase{"English", 96}, PictureCase{"English", 120},
                                           PictureCase{"Polish", 96}, PictureCase{"Polish", 120}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           // Gives names such as English96 and Polish120: gtest wants them unique
                           // and without spaces or punctuation.
                           return std::string(info.param.language) + std::to_string(info.param.ppi);
                         });

TEST(Page, BindShowsTheIdleTextsAndTheOptionByControllerType) {
  Gen2Rig rig;
  rig.Connect();
  EXPECT_EQ(rig.frame->LabelStatusKalibracji->GetCaption().toStdString(), "Autocalibration");
  EXPECT_TRUE(rig.frame->LabelInfoKalibracji->GetCaption().isEmpty());
  EXPECT_TRUE(rig.frame->ButtonStart->isEnabled());
  // Type 6 offers switching all injectors at once.
  EXPECT_TRUE(rig.frame->PanelOpcji->GetVisible());
}

TEST(Page, OptionOnLeavesOutTheFirstSearchesAndClearsTheSwitchInterval) {
  Gen2Rig rig;
  rig.Connect();
  ASSERT_TRUE(rig.frame->PanelOpcji->GetVisible());
  // Ticked before the start, as the step count is read straight after it.
  rig.frame->CheckBoxWszystkieWtrJedn->SetChecked(true);
  rig.ClickStart();
  EXPECT_EQ(rig.gui().GetLista().GetCount(), 15);
  // The bar shows the current step's index, counted from 0, so 15 steps end at 14.
  EXPECT_EQ(rig.frame->ProgressBar1->GetMax(), 14);
  EXPECT_FALSE(rig.frame->CheckBoxWszystkieWtrJedn->isEnabled());
  rig.RunToEnd();
  rig.Run(2000);
  EXPECT_TRUE(rig.frame->CheckBoxWszystkieWtrJedn->isEnabled());
  EXPECT_DOUBLE_EQ(rig.Scalar(110).GetFirstValue(), 0.0);
  // Multiplier 1.20 held as hundredths, the same result as a run with all 17 steps.
  EXPECT_EQ(rig.controller.GetImageByte(356), 120);
}

TEST(Page, ControllerWithoutTheOptionHidesAndClearsIt) {
  Gen2Rig rig({}, {}, 1);
  // Ticked before the page is bound, so only binding can account for the cleared box below.
  rig.frame->CheckBoxWszystkieWtrJedn->SetChecked(true);
  rig.Connect();
  EXPECT_FALSE(rig.frame->PanelOpcji->GetVisible());
  EXPECT_FALSE(rig.frame->CheckBoxWszystkieWtrJedn->GetChecked());
  rig.ClickStart();
  // The full list, as in a run with the option off.
  EXPECT_EQ(rig.gui().GetLista().GetCount(), 17);
}

TEST(Page, EachBindHandsOverAFreshCopyOfThePoints) {
  Gen2Rig rig;
  int asked = 0;
  // Set before Connect, so that the first bind is counted as well.
  rig.frame->SetPunktyMnoznikaProvider([&] {
    ++asked;
    return rig.line.Pointers();
  });
  rig.Connect();
  // Binding the same model again still asks the provider, which makes two calls.
  rig.frame->SetVirtualVexo(rig.model);
  EXPECT_EQ(asked, 2);
  // Still 12 after two binds, not 24: the new points replace the earlier ones.
  EXPECT_EQ(rig.gui().GetPunktyMnoznika().size(), 12u);
}

}  // namespace
}  // namespace autocal_test
