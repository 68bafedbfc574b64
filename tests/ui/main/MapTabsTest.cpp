// The main window's map tabs: which tabs a model offers, in their order,
// and the selected tab kept by its kind across model changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationRig.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/main/FormMain.h"
#include "ui/vcl/TabControl.h"

namespace {

using app_test::ApplicationRig;
using ::testing::ElementsAre;

// Which corrections a controller offers.
struct Corrections {
  bool temperature;
  bool engineSpeed;
  bool pressure;
};

// A controller logic that offers the chosen corrections: the generations
// built so far offer the engine-speed correction only together with the
// temperature one, and none offers the pressure correction.
class CorrectionsLogic final : public TKontrolerVexo_v2 {
 public:
  explicit CorrectionsLogic(Corrections offered) : offered_(offered) {}
  bool HasKorekcjaOdTemperatury() override { return offered_.temperature; }
  bool HasKorekcjaOdObrotow() override { return offered_.engineSpeed; }
  bool HasKorekcjaOdCisnienia() override { return offered_.pressure; }

 private:
  Corrections offered_;
};

class CorrectionsModel final : public TVexo_v2 {
 public:
  explicit CorrectionsModel(Corrections offered)
      : TVexo_v2(boost::shared_ptr<TAVirtualVexoCommPort>(), ""), offered_(offered) {}

 protected:
  TKontrolerVexo_v2* CreateKontroler() override { return new CorrectionsLogic(offered_); }

 private:
  Corrections offered_;
};

class MapTabsTest : public ::testing::Test {
 protected:
  MapTabsTest() {
    rig_.Start();
    window_ = std::make_unique<TFormMain>(*rig_.application, QString(), QString(), 96);
  }
  ~MapTabsTest() override { window_.reset(); }

  static boost::shared_ptr<TVexo_v2> ModelOffering(Corrections offered) {
    boost::shared_ptr<TVexo_v2> model(new CorrectionsModel(offered));
    model->Initialize(nullptr);
    return model;
  }
  std::vector<std::string> Tabs() const {
    std::vector<std::string> captions;
    for (int i = 0; i < window_->TabControlMapy->TabCount(); ++i) {
      captions.push_back(window_->TabControlMapy->GetTab(i).toStdString());
    }
    return captions;
  }
  int Selected() const { return window_->TabControlMapy->GetTabIndex(); }

  ApplicationRig rig_;
  std::unique_ptr<TFormMain> window_;
};

TEST_F(MapTabsTest, TheSelectedKindSurvivesModelChanges) {
  const boost::shared_ptr<TVexo_v2> engineSpeedOnly = ModelOffering({false, true, false});
  const boost::shared_ptr<TVexo_v2> every = ModelOffering({true, true, true});
  const boost::shared_ptr<TVexo_v2> noEngineSpeed = ModelOffering({true, false, true});

  // The engine-speed correction alone: map, deviation, engine speed.
  window_->SetVirtualVexo(engineSpeedOnly);
  EXPECT_THAT(Tabs(), ElementsAre("410", "440", "480"));
  EXPECT_THAT(window_->GetMapTabIds(),
              ElementsAre(TFormMain::kMapView, TFormMain::kDeviationView, TFormMain::kEngineSpeed));
  EXPECT_EQ(Selected(), 0);
  window_->TabControlMapy->SetTabIndex(2);

  // Every kind: the engine-speed tab, now the fourth, stays selected.
  window_->SetVirtualVexo(every);
  EXPECT_THAT(Tabs(), ElementsAre("410", "440", "470", "480", "475"));
  EXPECT_THAT(window_->GetMapTabIds(),
              ElementsAre(TFormMain::kMapView, TFormMain::kDeviationView, TFormMain::kTemperature,
                          TFormMain::kEngineSpeed, TFormMain::kPressure));
  EXPECT_EQ(Selected(), 3);
  window_->SetVirtualVexo(every);
  EXPECT_EQ(Tabs().size(), 5u);
  EXPECT_EQ(Selected(), 3);

  // A model without the engine-speed correction gets the map tab.
  window_->SetVirtualVexo(noEngineSpeed);
  EXPECT_THAT(Tabs(), ElementsAre("410", "440", "470", "475"));
  EXPECT_EQ(Selected(), 0);
}

}  // namespace
