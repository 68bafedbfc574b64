// The whole program (the real main window, offscreen) started without a
// controller: its port cannot be opened, so it stays on the generation-9
// model it starts on, and the parameter tabs show that model's rows with
// its defaults: warm start off, leaning on a cold engine off with its edits
// and its temperature box greyed, the gas valve row, and the whole
// injector list.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/link/AVirtualVexo.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/qt/WholeProgram.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/params/FrameTabParametry.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/PageControl.h"

namespace {

// No emulator answers, so the program's timers run on a manual clock of
// their own.
class ProgramGeneration9Test : public ::testing::Test {
 protected:
  // Auto-search off: the program tries the chosen port only.
  void Start() {
    program_ = testing_support::MakeProgram((folder_.dir().path() / "no-such-port").string(), folder_, services_);
    ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
  }

  TFormMain& Window() const { return program_->MainWindow(); }
  TKontrolerAplikacji& App() const { return program_->Application(); }
  void Tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      timers_.Advance(TKontrolerAplikacji::kProcessIntervalMs);
      QCoreApplication::processEvents();
    }
  }

  testing_support::ManualClock timer_clock_;
  testing_support::ManualTimerScheduler timers_{timer_clock_};
  testing_support::ProgramFolder folder_;
  testing_support::ProgramServices services_;
  std::unique_ptr<vexo::Program> program_;
};

TEST_F(ProgramGeneration9Test, WithoutAControllerTheTabsShowTheGenerationNineRows) {
  Start();
  Tick(20);
  ASSERT_FALSE(App().GetVirtualVexo()->IsConnected());
  ASSERT_NE(dynamic_cast<TVexo_v9*>(App().GetVirtualVexo().get()), nullptr);

  TFrameTabParametry& tabs = *Window().FrameTabParametry;
  const auto shown = [&tabs](const char* name) {
    auto* control = tabs.Find<QWidget>(name);
    return control && control->isVisibleTo(&tabs);
  };

  // Warm start: its row, off.
  tabs.PageControl1->SetActivePage(tabs.TabUstSterownikaGazu);
  QApplication::processEvents();
  ASSERT_TRUE(shown("PanelCieplyStart"));
  EXPECT_FALSE(tabs.Find<TQZVexoCheckBox>("QZVexoCheckBox8")->GetChecked());

  // The model's 30 injector types, none marked, none unknown.
  EXPECT_EQ(tabs.ComboBoxRodzajWtr->GetItemCount(), 30);
  std::vector<int> codes;
  for (int i = 0; i < tabs.ComboBoxRodzajWtr->GetItemCount(); ++i) {
    const TQZVexoComboBoxValue* item = tabs.ComboBoxRodzajWtr->GetValueItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->font.GetColor(), vcl::clGreen) << item->text.toStdString();
    codes.push_back(static_cast<int>(item->value));
  }
  for (int code : {31, 32, 33, 34}) EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;

  // Leaning on a cold engine: its rows, switched off by the defaults, their
  // edits and the temperature box greyed; the gas valve row.
  tabs.PageControl1->SetActivePage(tabs.TabZaawansowane);
  QApplication::processEvents();
  ASSERT_TRUE(shown("PanelZubozanie"));
  EXPECT_TRUE(shown("PanelZubozanie_MaxObroty"));
  EXPECT_TRUE(shown("PanelWylaczajElektrozawor"));
  EXPECT_FALSE(tabs.CheckBoxZubozanie->GetChecked());
  EXPECT_TRUE(tabs.CheckBoxZubozanie->GetEnabled());
  EXPECT_FALSE(tabs.CheckBoxZubozanie_ProgTempRed->GetEnabled());
  EXPECT_FALSE(tabs.RXSpinEditZubozanie_MaxCzasWtr->GetEnabled());
  EXPECT_FALSE(tabs.RXSpinEditZubozanie_ProgTempRed->GetEnabled());
  EXPECT_FALSE(tabs.RXSpinEditZubozanie_MaxObroty->GetEnabled());
  EXPECT_FALSE(tabs.Find<TQZVexoCheckBox>("QZVexoCheckBox9")->GetChecked());

  program_->Stop();
  program_.reset();
}

}  // namespace
