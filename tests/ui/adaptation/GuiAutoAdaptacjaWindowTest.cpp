// The controller in the real auto-adaptation window against the emulated
// generation-8 controller: the layout it gives in OBD and NDR4 mode, live,
// while a recording with OBD data plays and once the controller is no longer
// connected, saved as pictures in English and Polish at 96 and 120 ppi,
// with the folded and unfolded heights checked against the rows they show.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "app/IniFile.h"
#include "support/TestPaths.h"
#include "ui/adaptation/AdaptationRig.h"
#include "ui/adaptation/CheckedPicture.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/adaptation/RealWindow.h"
#include "ui/vcl/Screen.h"

namespace adaptation_test {
namespace {

using Rig = AdaptationRig<RealWindow, TVexo_v8, emulator::Vexo8Controller>;

void Save(RealWindow* window, const std::string& name) {
  SaveCheckedPicture(*window, testing_support::OutputDir() / (name + ".png"));
}

struct Language {
  const char* tag;
  std::string file;
};

// The OBD panel's rows at one resolution, each design height scaled as the
// window scales it (truncated): folded, the four trims (17) over the
// advanced bar (16); unfolded, all fourteen rows (nine of 17, four edit rows
// of 22, the reset button's row of 27) over the bar.
struct Geometry {
  int ppi;
  int folded_panel;
  int fourth_row_bottom;
  int unfolded_panel;
  int last_row_bottom;
};
// 96 ppi: 4 x 17 + 16 = 84; 9 x 17 + 4 x 22 + 27 = 268, + 16 = 284.
// 120 ppi: 17 -> 21, 16 -> 20, 22 -> 27, 27 -> 33: 4 x 21 + 20 = 104;
// 9 x 21 + 4 x 27 + 33 = 330, + 20 = 350.
constexpr Geometry kGeometries[] = {{96, 84, 68, 284, 268}, {120, 104, 84, 350, 330}};

// Where a row of the OBD panel ends, in the panel.
int BottomInPanel(const RealWindow& w, const QWidget* row) {
  return row->mapTo(w.PanelAdaptacjaOBD, QPoint(0, row->height())).y();
}
int TopInPanel(const RealWindow& w, const QWidget* row) {
  return row->mapTo(w.PanelAdaptacjaOBD, QPoint(0, 0)).y();
}

TEST(AdaptationWindowPictures, LiveAndPlaybackInBothLanguagesAtBothResolutions) {
  for (const Language& language :
       {Language{"en", params_test::EnglishFile()}, Language{"pl", params_test::PolishFile()}}) {
    for (const Geometry& g : kGeometries) {
      const int ppi = g.ppi;
      SCOPED_TRACE(::testing::Message() << language.tag << " " << ppi);
      const vexo::params::DesignScale S(ppi);
      const std::string tag = std::string(language.tag) + "_" + std::to_string(ppi) + "ppi";
      Rig rig(kTypeNdr4, language.file, ppi);
      rig.controller.SetImageByte(kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) | kCalibratedBit);
      rig.Connect(true);
      // The threshold row too, so that every row of the panel is offered.
      rig.Offer(730);
      RealWindow& w = *rig.window;
      w.SetVirtualVexo(rig.model);
      vexo::IniFile empty(QString::fromStdString(rig.dir.File("empty.ini")));
      rig.gui().LoadSettings(empty);

      // OBD active, closed loop, the window shown by itself.
      rig.controller.SetObdLink({.active = true, .new_frame = true});
      rig.Run(600);
      ASSERT_TRUE(w.isVisible());
      EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeObd);
      // Folded: the group shows the four trims and the advanced bar right
      // below them, nothing of the fifth row; OBD data and status bar under
      // it, the selection group on top.
      ASSERT_TRUE(w.PanelOdwrotnaKorekcjaOBD->GetVisible());
      EXPECT_EQ(w.PanelAdaptacjaOBD->GetHeight(), g.folded_panel);
      EXPECT_EQ(BottomInPanel(w, w.PanelLTFT_B2), g.fourth_row_bottom);
      EXPECT_EQ(TopInPanel(w, w.PanelButtonZaawansowane), g.fourth_row_bottom);
      EXPECT_EQ(BottomInPanel(w, w.PanelButtonZaawansowane), g.folded_panel);
      // The bar is not cut off by the group's frame.
      EXPECT_LT(w.PanelAdaptacjaOBD->mapTo(w.GroupBoxAdaptacja, QPoint(0, g.folded_panel)).y(),
                w.GroupBoxAdaptacja->GetHeight());
      const int folded = w.GroupBoxAdaptacja->GetHeight();
      EXPECT_EQ(w.GetClientHeight(),
                folded + w.GroupBoxDaneOBD->GetHeight() + w.PanelStatus->GetHeight() + w.GroupBoxWybor->GetHeight());
      Save(&w, "adaptation_obd_" + tag);

      // Advanced settings unfolded: every row over the bar.
      w.ButtonZaawansowane->click();
      EXPECT_EQ(w.PanelAdaptacjaOBD->GetHeight(), g.unfolded_panel);
      EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight() - folded, g.unfolded_panel - g.folded_panel);
      EXPECT_EQ(BottomInPanel(w, w.PanelButtonKasujAdaptacje), g.last_row_bottom);
      EXPECT_EQ(TopInPanel(w, w.PanelButtonZaawansowane), g.last_row_bottom);
      // The window grows with the group: the OBD data below it, not over it.
      const auto data_top = [&w] { return w.GroupBoxDaneOBD->mapTo(&w, QPoint(0, 0)).y(); };
      const auto group_bottom = [&w] {
        return w.GroupBoxAdaptacja->mapTo(&w, QPoint(0, w.GroupBoxAdaptacja->GetHeight())).y();
      };
      EXPECT_EQ(data_top(), group_bottom());
      EXPECT_EQ(w.GetClientHeight(), w.GroupBoxAdaptacja->GetHeight() + w.GroupBoxDaneOBD->GetHeight() +
                                         w.PanelStatus->GetHeight() + w.GroupBoxWybor->GetHeight());
      Save(&w, "adaptation_obd_advanced_" + tag);
      w.ButtonZaawansowane->click();
      EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight(), folded);
      EXPECT_EQ(w.PanelAdaptacjaOBD->GetHeight(), g.folded_panel);
      EXPECT_EQ(data_top(), group_bottom());

      // NDR4 on: the NDR4 rows.
      w.RadioButtonAdaptacjaNDR4->click();
      w.CheckBoxAdaptacjaWlaczona->click();
      rig.controller.SetLiveStates(false, false, false);
      rig.Run(600);
      ASSERT_DOUBLE_EQ(rig.Value(1232), 1.0);
      EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeNdr4);
      EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight(), S(210));
      Save(&w, "adaptation_ndr4_" + tag);

      // A recording with OBD data plays: the window follows it.
      ASSERT_TRUE(rig.oscilloscope().LoadFromFile(rig.Recording("obd.osc", 20, 0)));
      rig.Run(200);
      EXPECT_TRUE(w.isVisible());
      Save(&w, "adaptation_playback_" + tag);
      rig.oscilloscope().SetTrybLive();
      rig.Run(200);

      // Not connected: the on/off box greyed on what the controller held.
      EXPECT_TRUE(w.CheckBoxAdaptacjaWlaczona->GetEnabled());
      rig.model->Disconnect();
      rig.Run(100);
      EXPECT_FALSE(w.CheckBoxAdaptacjaWlaczona->GetEnabled());
      EXPECT_TRUE(w.CheckBoxAdaptacjaWlaczona->GetChecked());
      Save(&w, "adaptation_not_connected_" + tag);
    }
  }
}

}  // namespace
}  // namespace adaptation_test
