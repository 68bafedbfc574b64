// The indicators follow the real oscilloscope's playback of a hand-made
// recording: at each cursor position they show the recorded sample's
// values, refreshed by the cursor's move itself; the injector icons hide
// while the file plays; when the playback ends they show the application's
// model again and cursor moves no longer reach them.
#include <gtest/gtest.h>

#include <QApplication>
#include <map>
#include <string>
#include <vector>

#include "OscilloscopeRig.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/indicators/GuiWskazniki.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpeedButton.h"

namespace indicators_test {
namespace {

using testing_support::MouseClick;

// A recorded sample in the recording's own units.
struct Sample {
  double rpm;
  double gas_pressure;
  double map_pressure;
  double gas_temperature;
  double reducer_temperature;
  double lambda1;
  double lambda2;
  double supply;
  double petrol1;
  double petrol8;
  double gas1;
  double gas8;
  double load;
};

// What the indicators show for a sample.
struct Expected {
  std::string rpm, gas_pressure, map_pressure, gas_temperature, reducer_temperature, lambda1, lambda2, supply, petrol1,
      petrol8, gas1, gas8;
  int load;
};

constexpr int kSamples = 300;

// Three samples of their own in a recording of zeros.
const std::map<int, std::pair<Sample, Expected>>& Marked() {
  static const std::map<int, std::pair<Sample, Expected>> samples = {
      {40,
       {{2540, 1.23, 0.45, 35, -10, 0.98, 0.49, 13.0, 4.5, 30.0, 5.5, 12.3, 57},
        {"2540", "1.23", "0.45", "35", "-10", "0.98", "0.49", "13.00", "4.5", "30.0", "5.5", "12.3", 57}}},
      {150,
       {{820, 2.05, 0.98, -3, 61, 0.196, 0.0, 11.7, 3.2, 2.9, 3.9, 3.6, 12},
        {"820", "2.05", "0.98", "-3", "61", "0.20", "0.00", "11.70", "3.2", "2.9", "3.9", "3.6", 12}}},
      {260,
       {{6500, 3.5, 1.1, 48, 87, 0.0196, 0.9996, 14.95, 12.0, 11.4, 14.0, 13.3, 99},
        {"6500", "3.50", "1.10", "48", "87", "0.02", "1.00", "14.95", "12.0", "11.4", "14.0", "13.3", 99}}},
  };
  return samples;
}

// The recording, written field by field.
std::string Recording(const std::string& path) {
  TStrukturaPlikuOscyloskopu_VexoOscV2_v14 file;
  file.Open("");
  const Sample zero{};
  for (int i = 0; i < kSamples; ++i) {
    const auto marked = Marked().find(i);
    const Sample& s = marked == Marked().end() ? zero : marked->second.first;
    for (const osc::RecordedChannel& channel : osc::RecordedChannels()) {
      if (channel.bytes) (file.*channel.bytes).push_back(0);
      if (channel.doubles) (file.*channel.doubles).push_back(0.0);
    }
    file.rpm.back() = s.rpm;
    file.gasPressure.back() = s.gas_pressure;
    file.mapPressure.back() = s.map_pressure;
    file.gasTemperature.back() = s.gas_temperature;
    file.reducerTemperature.back() = s.reducer_temperature;
    file.lambda1.back() = s.lambda1;
    file.lambda2.back() = s.lambda2;
    file.supplyVoltage.back() = s.supply;
    file.petrolTime1.back() = s.petrol1;
    file.petrolTime8.back() = s.petrol8;
    file.gasTime1.back() = s.gas1;
    file.gasTime8.back() = s.gas8;
    file.engineLoad.back() = s.load;
    file.AppendRecord();
  }
  EXPECT_TRUE(file.Save(path));
  return path;
}

class Playback : public OscilloscopeRig {
 protected:
  void ExpectShown(const Expected& e, const std::string& where) {
    const std::pair<const vcl::Label*, std::string> rows[] = {
        {frame_->LabelValueRPM, e.rpm},
        {frame_->LabelValueCisnienieGazu, e.gas_pressure},
        {frame_->LabelValueCisnienieMAP, e.map_pressure},
        {frame_->LabelValueTemperaturaGaz, e.gas_temperature},
        {frame_->LabelValueTemperaturaReduktora, e.reducer_temperature},
        {frame_->LabelValueNapiecieLambda1, e.lambda1},
        {frame_->LabelValueNapiecieLambda2, e.lambda2},
        {frame_->LabelValueNapiecieZasilanie, e.supply},
        {times_->LabelValueBenz[0], e.petrol1},
        {times_->LabelValueBenz[7], e.petrol8},
        {times_->LabelValueGaz[0], e.gas1},
        {times_->LabelValueGaz[7], e.gas8},
    };
    for (const auto& [label, text] : rows) {
      EXPECT_EQ(Shown(label), text) << where << ": " << label->objectName().toStdString();
    }
    EXPECT_EQ(GuiWskazniki()->GetGauge()->GetProgress(), e.load) << where;
  }
  bool AnyInjectorShown() const {
    for (const vcl::Panel* panel : frame_->QZVexoPanelWtr)
      if (panel->isVisibleTo(window_.get())) return true;
    return false;
  }
};

TEST_F(Playback, TheIndicatorsFollowTheCursor) {
  // Live: the application's model, four cylinders.
  Set(1030, 1500);
  Set(102, 4);
  Refresh();
  EXPECT_EQ(Shown(frame_->LabelValueRPM), "1500");
  EXPECT_TRUE(AnyInjectorShown());

  open_ = Recording(dir_.File("hand.osc"));
  MouseClick(oscilloscope_->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  // The per-cylinder times switch inside the event; the indicators on their
  // next refresh.
  EXPECT_TRUE(frame_->FollowsPlayback() == false);
  Refresh();
  EXPECT_TRUE(frame_->FollowsPlayback());
  EXPECT_FALSE(AnyInjectorShown());

  // Each cursor move refreshes the column at once, without a tick.
  for (const auto& [position, sample] : Marked()) {
    Gui().SetPozycja(position);
    ExpectShown(sample.second, "sample " + std::to_string(position));
  }
  // Between the marked samples the recording holds zeros.
  Gui().SetPozycja(41);
  EXPECT_EQ(Shown(frame_->LabelValueRPM), "0");
  EXPECT_EQ(Shown(times_->LabelValueGaz[0]), "0.0");

  // A binding from the application while the file plays changes nothing.
  Bind(model_);
  Refresh();
  EXPECT_EQ(Shown(frame_->LabelValueRPM), "0");
  EXPECT_EQ(Shown(times_->LabelValueGaz[0]), "0.0");
  Gui().SetPozycja(150);
  ExpectShown(Marked().at(150).second, "after a binding");

  // The application's model changes while the file plays; when the
  // playback ends the column shows it.
  Set(1030, 1770);
  Set(1021, 6.1);
  MouseClick(oscilloscope_->ButtonPlay);
  ASSERT_FALSE(Gui().IsOdtwarzanie());
  Refresh();
  EXPECT_FALSE(frame_->FollowsPlayback());
  EXPECT_EQ(Shown(frame_->LabelValueRPM), "1770");
  EXPECT_EQ(Shown(times_->LabelValueGaz[0]), "6.1");
  EXPECT_TRUE(AnyInjectorShown());
  // The cursor's list no longer refreshes the column.
  Set(1030, 2220);
  Gui().EventsZmianaPozycji.Fire(nullptr);
  EXPECT_EQ(Shown(frame_->LabelValueRPM), "1770");
  Refresh();
  EXPECT_EQ(Shown(frame_->LabelValueRPM), "2220");
}

TEST_F(Playback, ASecondFileDuringPlaybackEndsOnTheNewFile) {
  open_ = Recording(dir_.File("first.osc"));
  MouseClick(oscilloscope_->ButtonEject);
  Refresh();
  Gui().SetPozycja(40);
  ExpectShown(Marked().at(40).second, "first file");
  // Loading again ends the first playback and starts the second before the
  // column's next refresh.
  open_ = Recording(dir_.File("second.osc"));
  MouseClick(oscilloscope_->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  Refresh();
  EXPECT_TRUE(frame_->FollowsPlayback());
  Gui().SetPozycja(260);
  ExpectShown(Marked().at(260).second, "second file");
}

}  // namespace
}  // namespace indicators_test
