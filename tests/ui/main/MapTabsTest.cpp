// The main window's map tabs: which tabs a model offers, in their order,
// and the selected tab kept by its kind across model changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTabBar>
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
  // A tab chosen as the user does, through the tab row.
  void Choose(int index) { window_->TabControlMapy->findChild<QTabBar*>()->setCurrentIndex(index); }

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

TEST_F(MapTabsTest, ARefusedDeviationViewFallsBackToTheMapViewNotToAStaleIndex) {
  const boost::shared_ptr<TVexo_v2> every = ModelOffering({true, true, true});
  const boost::shared_ptr<TVexo_v2> engineSpeedOnly = ModelOffering({false, true, false});
  window_->SetVirtualVexo(every);
  Choose(4);
  Choose(3);
  ASSERT_EQ(Selected(), 3);

  // Three tabs now; the remembered index 4 of the old row is no tab.
  window_->SetVirtualVexo(engineSpeedOnly);
  ASSERT_EQ(Selected(), 2);
  // The map chart has no fitted curves: the deviation view refuses, and a
  // change that did not pass the changing step returns to the map view.
  window_->TabControlMapy->SetTabIndex(1);
  window_->TabControlMapyChange(window_->TabControlMapy);
  EXPECT_EQ(Selected(), 0);

  // The user's own change returns to the tab chosen before.
  Choose(2);
  Choose(1);
  EXPECT_EQ(Selected(), 2);
}

}  // namespace
