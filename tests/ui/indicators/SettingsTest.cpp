// The indicators' colours and check-box states in the settings INI, section
// "Indicator": the first start without a file shows every curve in the
// design colours, what is saved is read back by a fresh column (as after a
// restart) and drives the oscilloscope's curves the same way, and a single
// stored state counts on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPoint>
#include <QStringList>
#include <QTextStream>
#include <string>
#include <vector>

#include "OscilloscopeRig.h"
#include "app/IniFile.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/indicators/GuiWskazniki.h"
#include "ui/params/ZmienionyCheckBox.h"
#include "ui/vcl/Color.h"

namespace indicators_test {
namespace {

// A click on the mark of a check box.
void ClickMark(QWidget* box) {
  testing_support::MouseClick(box, QPoint(box->width() / 2, box->height() / 2));
}

QStringList Lines(const std::string& path) {
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path;
  QStringList lines;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

class IndicatorSettings : public OscilloscopeRig {
 protected:
  IndicatorSettings() { window_->show(); }
  TGuiWskazniki& Gui2() const { return *GuiWskazniki(); }
  void Load(const std::string& path) {
    vexo::IniFile ini(QString::fromStdString(path));
    Gui2().LoadSettings(ini);
  }
  // The curve of `keeper`: shown, and in which colour.
  void ExpectCurve(osc::Keeper keeper, bool shown, vcl::TColor colour, const char* what) {
    EXPECT_EQ(SeriesOf(keeper).GetActive(), shown) << what;
    EXPECT_EQ(SeriesOf(keeper).GetColor(), colour) << what;
  }
};

TEST_F(IndicatorSettings, FirstStartWithoutAFileShowsEveryCurveInTheDesignColours) {
  Load(dir_.File("none.ini"));
  for (const TQZVexoCheckBox* box :
       {frame_->CheckBoxCisnienieGazu, frame_->CheckBoxCisnienieMAP, frame_->CheckBoxTemperaturaGaz,
        frame_->CheckBoxTemperaturaReduktora, frame_->CheckBoxNapiecieLambda1, frame_->CheckBoxNapiecieLambda2,
        frame_->CheckBoxNapiecieZasilanie, frame_->CheckBoxRPM, frame_->CheckBoxObciazenie}) {
    EXPECT_EQ(box->GetState(), vcl::CheckState::Checked) << box->objectName().toStdString();
  }
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(times_->CheckBoxBenz[n]->GetState(), vcl::CheckState::Checked) << n + 1;
    EXPECT_EQ(times_->CheckBoxGaz[n]->GetState(), vcl::CheckState::Checked) << n + 1;
    EXPECT_TRUE(SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasBenz1 + n)).GetActive()) << n + 1;
    EXPECT_TRUE(SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasGaz1 + n)).GetActive()) << n + 1;
  }
  // The design colours (VCL colour values, blue in the high byte).
  ExpectCurve(osc::kWykresCisnGazu, true, 0x008000, "gas pressure, green");
  ExpectCurve(osc::kWykresCisnMAP, true, 0x008080, "MAP, olive");
  ExpectCurve(osc::kWykresTempGazu, true, 0x000080, "gas temperature, maroon");
  ExpectCurve(osc::kWykresTempReduktora, true, 0x4080FF, "reducer temperature, orange 255 128 64");
  ExpectCurve(osc::kWykresLambda1, true, 0xFF00FF, "lambda 1, fuchsia");
  ExpectCurve(osc::kWykresLambda2, true, 0x800080, "lambda 2, purple");
  ExpectCurve(osc::kWykresZasilanie, true, 0x008080, "supply, olive");
  ExpectCurve(osc::kWykresRPM, true, 0x0000FF, "engine speed, red");
  ExpectCurve(osc::kWykresObciazenie, true, 0x808000, "engine load, teal");
  // Cylinder 1's curve takes the column's colour itself; the labels take
  // their curves' shades.
  ExpectCurve(osc::kWykresCzasBenz1, true, 0xFF0000, "petrol 1, blue");
  ExpectCurve(osc::kWykresCzasGaz1, true, 0x008000, "gas 1, green");
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(times_->LabelB[n]->GetFontColor(),
              SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasBenz1 + n)).GetColor())
        << n + 1;
    EXPECT_EQ(times_->LabelG[n]->GetFontColor(),
              SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasGaz1 + n)).GetColor())
        << n + 1;
  }
  EXPECT_EQ(times_->LabelB0->GetFontColor(), 0xFF0000);
  EXPECT_EQ(times_->LabelG0->GetFontColor(), 0x008000);
}

TEST_F(IndicatorSettings, WhatIsSavedIsReadBackAfterARestart) {
  Load(dir_.File("none.ini"));
  // The installer's choices: MAP in RGB 10 20 30, the load bar in RGB 200 0
  // 100, no engine-speed curve, the second lambda grayed, no petrol times
  // at all and no gas time of cylinder 3.
  frame_->LabelCisnienieMAP->SetFontColor(vcl::RGBToColor(10, 20, 30));
  Gui2().GetGauge()->SetForeColor(vcl::RGBToColor(200, 0, 100));
  Gui2().UpdateOscyloskop();
  ClickMark(frame_->CheckBoxRPM);
  ASSERT_EQ(frame_->CheckBoxRPM->GetState(), vcl::CheckState::Unchecked);
  frame_->CheckBoxNapiecieLambda2->SetState(vcl::CheckState::Grayed);
  ClickMark(times_->CheckBoxGaz[2]);
  ASSERT_EQ(times_->CheckBoxGaz[2]->GetState(), vcl::CheckState::Unchecked);
  // The master box goes from checked to unchecked, then to grayed.
  ClickMark(times_->CheckBoxBenz[0]);
  ASSERT_EQ(times_->CheckBoxBenz[0]->GetState(), vcl::CheckState::Unchecked);
  ClickMark(times_->CheckBoxBenz[0]);
  ASSERT_EQ(times_->CheckBoxBenz[0]->GetState(), vcl::CheckState::Grayed);
  EXPECT_FALSE(SeriesOf(osc::kWykresRPM).GetActive());
  EXPECT_FALSE(SeriesOf(osc::kWykresLambda2).GetActive());

  const std::string path = dir_.File("settings.ini");
  {
    vexo::IniFile ini(QString::fromStdString(path));
    Gui2().SaveSettings(ini);
  }
  // Every key in its order; the colours as VCL values: 10 + 20 x 256 + 30 x
  // 65536 = 1971210, 200 + 100 x 65536 = 6553800, orange 255 + 128 x 256 +
  // 64 x 65536 = 4227327. Petrol boxes 2 to 8 keep their own state under
  // the grayed master.
  const QStringList expected = {"[Indicator]",
                                "Label1Color=32768",
                                "Label2Color=1971210",
                                "Label3Color=16711680",
                                "Label4Color=32768",
                                "Label5Color=128",
                                "Label6Color=4227327",
                                "Label7Color=16711935",
                                "Label8Color=8388736",
                                "Label9Color=32896",
                                "Label10Color=255",
                                "GaugeLoadColor=6553800",
                                "CheckBoxCisnienieGazuState=1",
                                "CheckBoxCisnienieMAPState=1",
                                "CheckBoxTemperaturaGazState=1",
                                "CheckBoxTemperaturaReduktoraState=1",
                                "CheckBoxNapiecieLambda1State=1",
                                "CheckBoxNapiecieLambda2State=2",
                                "CheckBoxNapiecieZasilanieState=1",
                                "CheckBoxRPMState=0",
                                "CheckBoxObciazenieState=1",
                                "CheckBoxBenz1State=2",
                                "CheckBoxBenz2State=1",
                                "CheckBoxBenz3State=1",
                                "CheckBoxBenz4State=1",
                                "CheckBoxBenz5State=1",
                                "CheckBoxBenz6State=1",
                                "CheckBoxBenz7State=1",
                                "CheckBoxBenz8State=1",
                                "CheckBoxGaz1State=1",
                                "CheckBoxGaz2State=1",
                                "CheckBoxGaz3State=0",
                                "CheckBoxGaz4State=1",
                                "CheckBoxGaz5State=1",
                                "CheckBoxGaz6State=1",
                                "CheckBoxGaz7State=1",
                                "CheckBoxGaz8State=1"};
  EXPECT_EQ(Lines(path), expected);

  // A restart: a fresh column in its design state reads the file.
  DropColumn();
  BuildColumn();
  window_->show();
  Load(path);
  EXPECT_EQ(frame_->LabelCisnienieMAP->GetFontColor(), vcl::RGBToColor(10, 20, 30));
  EXPECT_EQ(Gui2().GetGauge()->GetForeColor(), vcl::RGBToColor(200, 0, 100));
  EXPECT_EQ(frame_->CheckBoxRPM->GetState(), vcl::CheckState::Unchecked);
  EXPECT_EQ(frame_->CheckBoxNapiecieLambda2->GetState(), vcl::CheckState::Grayed);
  EXPECT_EQ(times_->CheckBoxBenz[0]->GetState(), vcl::CheckState::Grayed);
  EXPECT_EQ(times_->CheckBoxGaz[2]->GetState(), vcl::CheckState::Unchecked);
  ExpectCurve(osc::kWykresCisnMAP, true, vcl::RGBToColor(10, 20, 30), "MAP");
  ExpectCurve(osc::kWykresObciazenie, true, vcl::RGBToColor(200, 0, 100), "engine load");
  EXPECT_FALSE(SeriesOf(osc::kWykresRPM).GetActive());
  EXPECT_FALSE(SeriesOf(osc::kWykresLambda2).GetActive());
  for (int n = 0; n < 8; ++n) {
    // The grayed master hides every petrol curve and disables boxes 2 to 8.
    EXPECT_FALSE(SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasBenz1 + n)).GetActive()) << n + 1;
    if (n > 0) {
      EXPECT_FALSE(times_->CheckBoxBenz[n]->GetEnabled()) << n + 1;
    }
    EXPECT_EQ(SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasGaz1 + n)).GetActive(), n != 2) << n + 1;
  }
  // The master checked again: boxes 2 to 8 show what they remembered.
  times_->CheckBoxBenz[0]->SetState(vcl::CheckState::Checked);
  for (int n = 0; n < 8; ++n) {
    EXPECT_TRUE(times_->CheckBoxBenz[n]->GetChecked()) << n + 1;
    EXPECT_TRUE(SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasBenz1 + n)).GetActive()) << n + 1;
  }

  // Saved again unchanged but for the master, the file reads the same.
  times_->CheckBoxBenz[0]->SetState(vcl::CheckState::Grayed);
  {
    vexo::IniFile ini(QString::fromStdString(path));
    Gui2().SaveSettings(ini);
  }
  EXPECT_EQ(Lines(path), expected);
}

TEST_F(IndicatorSettings, OneStoredStateCountsOnItsOwn) {
  const std::string path = dir_.File("one.ini");
  {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Indicator]\r\nCheckBoxBenz3State=0\r\n");
  }
  Load(path);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(times_->CheckBoxBenz[n]->GetChecked(), n != 2) << n + 1;
    EXPECT_EQ(SeriesOf(static_cast<osc::Keeper>(osc::kWykresCzasBenz1 + n)).GetActive(), n != 2) << n + 1;
  }
  EXPECT_TRUE(SeriesOf(osc::kWykresRPM).GetActive());
}

}  // namespace
}  // namespace indicators_test
