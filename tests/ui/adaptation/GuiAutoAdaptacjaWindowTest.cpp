// The controller in the real auto-adaptation window against the emulated
// generation-8 controller: the layout it gives in OBD and NDR4 mode, live
// and while a recording with OBD data plays, saved as pictures in English
// and Polish at 96 and 120 ppi, with the heights checked against the
// window's design heights.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "app/IniFile.h"
#include "support/TestPaths.h"
#include "ui/adaptation/AdaptationRig.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/adaptation/RealWindow.h"
#include "ui/vcl/Screen.h"

namespace adaptation_test {
namespace {

using Rig = AdaptationRig<RealWindow, TVexo_v8, emulator::Vexo8Controller>;

void Save(QWidget* window, const std::string& name) {
  QApplication::processEvents();
  const std::filesystem::path file = testing_support::OutputDir() / (name + ".png");
  std::filesystem::create_directories(file.parent_path());
  ASSERT_TRUE(window->grab().save(QString::fromStdString(file.string()))) << file;
}

struct Language {
  const char* tag;
  std::string file;
};

TEST(AdaptationWindowPictures, LiveAndPlaybackInBothLanguagesAtBothResolutions) {
  for (const Language& language :
       {Language{"en", params_test::EnglishFile()}, Language{"pl", params_test::PolishFile()}}) {
    for (const int ppi : {96, 120}) {
      SCOPED_TRACE(::testing::Message() << language.tag << " " << ppi);
      const vexo::params::DesignScale S(ppi);
      const std::string tag = std::string(language.tag) + "_" + std::to_string(ppi) + "ppi";
      Rig rig(kTypeNdr4, language.file, ppi);
      rig.controller.SetImageByte(kCalibratedByte, rig.controller.GetImageByte(kCalibratedByte) | kCalibratedBit);
      rig.Connect(true);
      RealWindow& w = *rig.window;
      vexo::IniFile empty(QString::fromStdString(rig.dir.File("empty.ini")));
      rig.gui().LoadSettings(empty);

      // OBD active, closed loop, the window shown by itself.
      rig.controller.SetObdLink({.active = true, .new_frame = true});
      rig.Run(600);
      ASSERT_TRUE(w.isVisible());
      EXPECT_EQ(rig.gui().GetModeShown(), TGuiAutoAdaptacja::kModeObd);
      // Folded adaptation group, OBD data and status bar under the selection
      // group.
      EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight(), S(105));
      EXPECT_EQ(w.GetClientHeight(),
                S(105) + w.GroupBoxDaneOBD->GetHeight() + w.PanelStatus->GetHeight() + w.GroupBoxWybor->GetHeight());
      Save(&w, "adaptation_obd_" + tag);

      // Advanced settings unfolded.
      w.ButtonZaawansowane->click();
      EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight(), S(308));
      rig.gui().UpdateHeight();
      Save(&w, "adaptation_obd_advanced_" + tag);
      w.ButtonZaawansowane->click();
      EXPECT_EQ(w.GroupBoxAdaptacja->GetHeight(), S(105));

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
      ASSERT_TRUE(rig.oscilloscope().LoadFromFile(rig.Recording("obd.osc", 20, true)));
      rig.Run(200);
      EXPECT_TRUE(w.isVisible());
      Save(&w, "adaptation_playback_" + tag);
      rig.oscilloscope().SetTrybLive();
      rig.Run(200);
    }
  }
}

}  // namespace
}  // namespace adaptation_test
