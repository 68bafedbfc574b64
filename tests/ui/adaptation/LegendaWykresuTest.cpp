// The chart legend item: the painted sample (boxes from the item's size,
// checked pixel by pixel and saved as pictures), the first default colour
// only, the colour dialog (OK and Cancel, driven on the real dialog), the
// check box switching the series, greying, finding its check box by exact
// name, and its two settings keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "support/TestPaths.h"
#include "support/qt/ScreenChecks.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Panel.h"

namespace {

struct Counter {
  int n = 0;
  void Count() { ++n; }
  TSimpleEvent Event() { return TSimpleEvent(this, &Counter::Count); }
};

// Box edges (left inclusive, right exclusive) for a 30-pixel item: gap
// round(30 x 0.066) = 2, long boxes round(30 x 0.264) = 8, short ones
// round(30 x 0.132) = 4.
TEST(LegendSample, BoxesFollowTheItemsSize) {
  struct Case {
    int width;
    int height;
    bool short_dashes;
    std::vector<std::pair<int, int>> spans;
    int top;
    int box_height;
  };
  const Case cases[] = {
      // 17 high: h = round(5.27) = 5, top = 8 - 2 = 6.
      {30, 17, false, {{2, 10}, {12, 20}, {22, 30}}, 6, 5},
      {30, 17, true, {{2, 6}, {8, 12}, {14, 18}, {20, 24}, {26, 30}}, 6, 5},
      // 21 high (17 at 120 ppi): h = round(6.51) = 7, top = 10 - 3 = 7;
      // 38 wide: gap round(2.508) = 3, boxes round(10.032) = 10.
      {38, 21, false, {{3, 13}, {16, 26}, {29, 39}}, 7, 7},
      // 25 x 0.066 = 1.65 -> 2, 25 x 0.264 = 6.6 -> 7; 50 high: h =
      // round(15.5) = 16, top = 25 - 8 = 17.
      {25, 50, false, {{2, 9}, {11, 18}, {20, 27}}, 17, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << (c.short_dashes ? " short" : " long"));
    const std::vector<QRect> boxes = TLegendaWykresu::SampleBoxes(c.width, c.height, c.short_dashes);
    ASSERT_EQ(boxes.size(), c.spans.size());
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      EXPECT_EQ(boxes[k].left(), c.spans[k].first) << k;
      EXPECT_EQ(boxes[k].left() + boxes[k].width(), c.spans[k].second) << k;
      EXPECT_EQ(boxes[k].top(), c.top) << k;
      EXPECT_EQ(boxes[k].height(), c.box_height) << k;
    }
  }
}

class LegendTest : public ::testing::Test {
 protected:
  LegendTest() {
    form_.resize(200, 60);
    row_ = new vcl::Panel(&form_);
    row_->SetBounds(10, 10, 60, 17);
    // Without bevels the item takes the panel's whole 17-pixel height.
    row_->SetBevelOuter(vcl::BevelCut::None);
    box_ = new TQZVexoCheckBox(row_);
    box_->setObjectName("CheckBoxOBD_STFT_B1");
    box_->SetBounds(43, 2, 13, 13);
    series_ = chart_.AddLineSeries();
    legend_ = new TLegendaWykresu();
    legend_->SetName("OBD_STFT_B1");
    legend_->SetSeries(series_);
  }
  ~LegendTest() override {
    // The item belongs to its check box's panel once attached.
    if (!legend_->parentWidget()) delete legend_;
  }
  QImage Picture() {
    form_.show();
    QApplication::processEvents();
    return legend_->grab().toImage();
  }

  vcl::Form form_;
  vcl::Panel* row_;
  TQZVexoCheckBox* box_;
  charts::Chart chart_;
  charts::Series* series_;
  TLegendaWykresu* legend_;
};

TEST_F(LegendTest, PaintsItsColourInOutlinedBoxes) {
  ASSERT_TRUE(legend_->BindToForm(&form_));
  legend_->SetDefaultColor(vcl::RGBToColor(0, 128, 255));
  ASSERT_EQ(legend_->GetWidth(), 30);
  ASSERT_EQ(legend_->GetHeight(), 17) << "docked to the left of its 17-pixel panel";
  const QImage long_boxes = Picture();
  const QColor fill(0, 128, 255);
  // Box 0 spans x 2-9 and y 6-10: outline on its edges, fill inside.
  EXPECT_EQ(long_boxes.pixelColor(2, 6), QColor(Qt::black));
  EXPECT_EQ(long_boxes.pixelColor(9, 10), QColor(Qt::black));
  EXPECT_EQ(long_boxes.pixelColor(5, 8), fill);
  EXPECT_EQ(long_boxes.pixelColor(15, 8), fill);
  EXPECT_EQ(long_boxes.pixelColor(25, 8), fill);
  // The gaps and the rows above and below show the panel.
  EXPECT_NE(long_boxes.pixelColor(10, 8), fill);
  EXPECT_NE(long_boxes.pixelColor(11, 8), QColor(Qt::black));
  EXPECT_NE(long_boxes.pixelColor(5, 4), fill);
  EXPECT_NE(long_boxes.pixelColor(5, 12), fill);

  legend_->SetShortDashes();
  legend_->Invalidate();
  const QImage short_boxes = Picture();
  // Box 0 spans x 2-5, box 1 x 8-11.
  EXPECT_EQ(short_boxes.pixelColor(5, 8), QColor(Qt::black));
  EXPECT_EQ(short_boxes.pixelColor(8, 8), QColor(Qt::black));
  EXPECT_EQ(short_boxes.pixelColor(4, 8), fill);
  for (int x : {6, 7}) {
    EXPECT_NE(short_boxes.pixelColor(x, 8), fill) << x;
    EXPECT_NE(short_boxes.pixelColor(x, 8), QColor(Qt::black)) << x;
  }
}

TEST_F(LegendTest, OnlyTheFirstDefaultColourCounts) {
  Counter changes;
  legend_->ChangeEvents.AddSimpleEvent(changes.Event());
  EXPECT_EQ(legend_->GetColor(), vcl::clBlack);
  legend_->SetDefaultColor(712702);
  EXPECT_EQ(legend_->GetColor(), 712702);
  EXPECT_EQ(changes.n, 1);
  legend_->SetDefaultColor(255);
  EXPECT_EQ(legend_->GetColor(), 712702);
  EXPECT_EQ(changes.n, 1);
}

TEST_F(LegendTest, ColourDialogOkRecoloursCancelChangesNothing) {
  ASSERT_TRUE(legend_->BindToForm(&form_));
  legend_->SetDefaultColor(255);
  series_->SetColor(255);
  Counter changes;
  legend_->ChangeEvents.AddSimpleEvent(changes.Event());
  form_.show();

  QColor offered;
  QTimer::singleShot(0, qApp, [&offered] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    offered = dialog->currentColor();
    dialog->reject();
  });
  legend_->Click();
  EXPECT_EQ(legend_->GetColor(), 255);
  EXPECT_EQ(series_->GetColor(), 255);
  EXPECT_EQ(changes.n, 0);
  // The dialog starts at its own default, not at the item's colour.
  EXPECT_EQ(offered, QColor(Qt::black));

  QTimer::singleShot(0, qApp, [] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(10, 20, 30));
    dialog->accept();
  });
  legend_->Click();
  EXPECT_EQ(legend_->GetColor(), vcl::RGBToColor(10, 20, 30));
  EXPECT_EQ(series_->GetColor(), vcl::RGBToColor(10, 20, 30));
  EXPECT_EQ(changes.n, 1);
}

TEST_F(LegendTest, CheckBoxSwitchesTheSeries) {
  box_->SetOnClick(vcl::NotifyEvent());
  ASSERT_TRUE(legend_->BindToForm(&form_));
  EXPECT_EQ(legend_->parentWidget(), row_);
  EXPECT_EQ(legend_->GetAlign(), vcl::Align::Left);
  series_->SetActive(false);
  box_->SetChecked(true);
  EXPECT_TRUE(series_->GetActive());
  EXPECT_TRUE(legend_->GetState());
  box_->SetChecked(false);
  EXPECT_FALSE(series_->GetActive());
  legend_->SetState(true);
  EXPECT_TRUE(box_->GetChecked());
  EXPECT_TRUE(series_->GetActive());
  // Another sender is ignored.
  legend_->OnCheckBoxClick(row_);
  EXPECT_TRUE(legend_->GetState());
}

TEST_F(LegendTest, DisablingGreysTheItemItsCheckBoxAndTheirPanel) {
  ASSERT_TRUE(legend_->BindToForm(&form_));
  legend_->SetEnabled(false);
  EXPECT_FALSE(legend_->GetEnabled());
  EXPECT_FALSE(box_->GetEnabled());
  EXPECT_FALSE(row_->GetEnabled());
  legend_->SetEnabled(true);
  EXPECT_TRUE(legend_->GetEnabled());
  EXPECT_TRUE(box_->GetEnabled());
  EXPECT_TRUE(row_->GetEnabled());
}

TEST_F(LegendTest, FindsOnlyTheCheckBoxOfExactlyItsName) {
  box_->setObjectName("CheckBoxobd_stft_b1");
  EXPECT_FALSE(legend_->BindToForm(&form_));
  EXPECT_EQ(legend_->GetCheckBox(), nullptr);
  box_->setObjectName("CheckBoxOBD_STFT_B1");
  EXPECT_TRUE(legend_->BindToForm(&form_));
  EXPECT_EQ(legend_->GetCheckBox(), box_);
}

TEST_F(LegendTest, SettingsKeepColourAndState) {
  ASSERT_TRUE(legend_->BindToForm(&form_));
  legend_->SetDefaultColor(9868950);
  testing_support::TempDir dir;
  const QString path = QString::fromStdString(dir.File("legend.ini"));
  Counter changes;
  legend_->ChangeEvents.AddSimpleEvent(changes.Event());
  {
    // No keys: colour kept, series off, change events fired.
    series_->SetActive(true);
    vexo::IniFile ini(path);
    legend_->LoadSettings("FormAutoAdaptacja", ini);
    EXPECT_EQ(legend_->GetColor(), 9868950);
    EXPECT_FALSE(series_->GetActive());
    EXPECT_FALSE(box_->GetChecked());
    EXPECT_EQ(series_->GetColor(), 9868950);
    EXPECT_EQ(changes.n, 1);
  }
  {
    vexo::IniFile ini(path);
    ini.WriteInteger("FormAutoAdaptacja", "OBD_STFT_B1Color", 65535);
    ini.WriteBool("FormAutoAdaptacja", "OBD_STFT_B1State", true);
    // The series follows the box even when the box is already checked.
    box_->SetChecked(true);
    series_->SetActive(false);
    legend_->LoadSettings("FormAutoAdaptacja", ini);
    EXPECT_EQ(legend_->GetColor(), 65535);
    EXPECT_EQ(series_->GetColor(), 65535);
    EXPECT_TRUE(series_->GetActive());
    EXPECT_TRUE(box_->GetChecked());
    EXPECT_EQ(changes.n, 2);
  }
  {
    vexo::IniFile ini(path);
    box_->SetChecked(false);
    legend_->SaveSettings("FormAutoAdaptacja", ini);
    EXPECT_EQ(ini.ReadString("FormAutoAdaptacja", "OBD_STFT_B1Color", ""), "65535");
    EXPECT_EQ(ini.ReadString("FormAutoAdaptacja", "OBD_STFT_B1State", ""), "0");
  }
}

// Pictures of both styles at 96 and 120 ppi (the item 30 and 38 pixels wide
// in a 17- and 21-pixel row), to look at.
TEST(LegendPicture, BothStylesAtBothResolutions) {
  for (const int ppi : {96, 120}) {
    const int scale_num = ppi;
    const auto scaled = [scale_num](int pixels) { return pixels * scale_num / 96; };
    vcl::Form form;
    form.resize(scaled(140), scaled(50));
    std::vector<TLegendaWykresu*> legends;
    const vcl::TColor colours[] = {255, 712702, 16744448, 14221420};
    for (int i = 0; i < 4; ++i) {
      auto* row = new vcl::Panel(&form);
      row->SetBounds(scaled(5 + (i % 2) * 65), scaled(5 + (i / 2) * 22), scaled(60), scaled(17));
      row->SetBevelInner(vcl::BevelCut::Raised);
      row->SetBevelOuter(vcl::BevelCut::Lowered);
      auto* box = new TQZVexoCheckBox(row);
      box->setObjectName(QString("CheckBoxItem%1").arg(i));
      box->SetBounds(scaled(43), scaled(2), scaled(13), scaled(13));
      auto* legend = new TLegendaWykresu();
      legend->SetName(QString("Item%1").arg(i));
      if (i % 2 == 1) legend->SetShortDashes();
      legend->SetDefaultColor(colours[i]);
      ASSERT_TRUE(legend->BindToForm(&form));
      legend->SetWidth(scaled(30));
      box->SetChecked(i < 2);
    }
    form.show();
    testing_support::SaveCheckedPicture(
        &form, testing_support::OutputDir() / ("adaptation_legend_" + std::to_string(ppi) + "ppi.png"));
  }
}

}  // namespace
