// The service-interval dialog: the service time it computes from a
// distance and a speed, and what the controller receives when it is set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControllerFixture.h"
#include "support/TestPaths.h"
#include "support/qt/ScreenChecks.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/controller/FormUstawCzas.h"
#include "ui/controller/GuiUstawCzas.h"
#include "ui/params/LayoutChecks.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Label.h"

namespace controller_test {
namespace {

class ServiceIntervalTest : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    form_ = std::make_unique<TFormUstawCzas>();
    form_->LangTranslator.SetLanguageFileName(EnglishFile());
    form_->SetVirtualVexo(Shared());
    // The installer works in the shown dialog.
    form_->show();
  }
  void TearDown() override {
    form_.reset();
    ControllerFixture::TearDown();
  }

  // The controller's gas working time, read by the tool.
  void GasTime(std::uint32_t seconds) {
    PutCounter(kCounterGas, seconds);
    ReadImage();
  }
  // The installer picks a distance (an entry of the list) and types the
  // kilometres per hour.
  void Enter(const QString& distance, const QString& perHour) {
    form_->EditKilometry->SetText(QString());
    testing_support::TypeText(form_->EditKilometry, perHour);
    form_->ComboBox1->SetItemIndex(form_->ComboBox1->IndexOfItem(distance));
    gui().OnSelect(form_->ComboBox1);
  }
  QStringList Labels() const {
    return {form_->LabelH->GetCaption(), form_->LabelM->GetCaption(), form_->LabelS->GetCaption()};
  }
  // Presses the button of the shown dialog and lets the write go out.
  void Set() {
    testing_support::MouseClick(form_->UstawButton);
    EXPECT_FALSE(form_->isVisible());
    Settle();
  }
  bool ServiceOn() const { return (emulator_.GetImageByte(kInfoFlags) & 0x01) != 0; }
  TGuiUstawCzas& gui() { return form_->GetGui(); }

  std::unique_ptr<TFormUstawCzas> form_;
};

TEST_F(ServiceIntervalTest, ListOffersNoIntervalAndTheDistances) {
  EXPECT_EQ(form_->GetCaption(), "Service interval");
  const QStringList expected = {"No service interval", "1000", "2000", "5000", "10000", "20000", "50000", "100000"};
  QStringList items;
  for (int i = 0; i < form_->ComboBox1->GetItemCount(); ++i) items << form_->ComboBox1->GetItem(i);
  EXPECT_EQ(items, expected);
  EXPECT_EQ(form_->ComboBox1->GetItemIndex(), 0);
}

TEST_F(ServiceIntervalTest, TenThousandKilometresAtFiftyAddTwoHundredHours) {
  GasTime(100 * kHour);
  Enter("10000", "50");
  EXPECT_EQ(Labels(), QStringList({"300 H", "0 M", "0 S"}));
  emulator_.ClearRequests();
  Set();
  EXPECT_EQ(Received(kCmdInformationArea).size(), 1u);
  EXPECT_EQ(CounterOf(kCounterService), 2 * 300 * kHour);
  EXPECT_TRUE(ServiceOn());
}

TEST_F(ServiceIntervalTest, DistanceAndSpeedGiveTheServiceTime) {
  struct Case {
    std::uint32_t gas;
    const char* distance;
    const char* perHour;
    QStringList labels;
  };
  const Case cases[] = {
      // 1000 km at 40 km/h: 25 h.
      {0, "1000", "40", {"25 H", "0 M", "0 S"}},
      {10 * kHour + 61, "1000", "40", {"35 H", "1 M", "1 S"}},
      // 5000 km at 7 km/h: 714.2857 h = 2571428 s.
      {0, "5000", "7", {"714 H", "17 M", "8 S"}},
  };
  for (const Case& c : cases) {
    GasTime(c.gas);
    Enter(c.distance, c.perHour);
    EXPECT_EQ(Labels(), c.labels) << c.distance << " " << c.perHour;
  }
}

TEST_F(ServiceIntervalTest, ZeroSpeedReturnsToNoInterval) {
  GasTime(100 * kHour);
  Enter("2000", "0");
  EXPECT_EQ(form_->ComboBox1->GetItemIndex(), 0);
  EXPECT_EQ(Labels(), QStringList({" H", " M", " S"}));
  emulator_.ClearRequests();
  Set();
  EXPECT_EQ(CounterOf(kCounterService), 0u);
  EXPECT_FALSE(ServiceOn());
}

TEST_F(ServiceIntervalTest, NoIntervalSwitchesTheReminderOff) {
  PutCounter(kCounterService, 50 * kHour);
  emulator_.SetImageByte(kInfoFlags, emulator_.GetImageByte(kInfoFlags) | 0x01);
  GasTime(10 * kHour);
  ASSERT_EQ(Scalar(604).GetValue(3), 50);
  ASSERT_EQ(Scalar(630).GetFirstValue(), 1);
  Enter("No service interval", "50");
  Set();
  EXPECT_EQ(CounterOf(kCounterService), 0u);
  EXPECT_FALSE(ServiceOn());
}

TEST_F(ServiceIntervalTest, EmptySpeedLeavesTheResultAsItWas) {
  GasTime(0);
  Enter("1000", "40");
  form_->EditKilometry->SetText(QString());
  form_->ComboBox1->SetItemIndex(form_->ComboBox1->IndexOfItem("2000"));
  gui().OnSelect(form_->ComboBox1);
  EXPECT_EQ(Labels(), QStringList({"25 H", "0 M", "0 S"}));
  EXPECT_EQ(gui().GetHours(), 25);
}

TEST_F(ServiceIntervalTest, ShowingTheDialogResetsTheListAndLabels) {
  GasTime(0);
  Enter("1000", "40");
  form_->Close();
  form_->show();
  EXPECT_EQ(form_->ComboBox1->GetItemIndex(), 0);
  EXPECT_EQ(Labels(), QStringList({"--- H", "--- M", "--- S"}));
  form_->Close();
}

TEST_F(ServiceIntervalTest, KeysOtherThanDigitsAreSwallowed) {
  form_->EditKilometry->SetText(QString());
  testing_support::TypeText(form_->EditKilometry, "4a-0,");
  EXPECT_EQ(form_->EditKilometry->GetText(), "40");
  testing_support::KeyClick(form_->EditKilometry, Qt::Key_Backspace);
  EXPECT_EQ(form_->EditKilometry->GetText(), "4");
  // The edit takes three digits.
  testing_support::TypeText(form_->EditKilometry, "5678");
  EXPECT_EQ(form_->EditKilometry->GetText(), "456");
}

// A speed pasted as text that is no whole number is taken as no speed yet:
// nothing changes and nothing is thrown out of the key handler.
TEST_F(ServiceIntervalTest, SpeedThatIsNoWholeNumberChangesNothing) {
  GasTime(0);
  Enter("1000", "40");
  for (const char* pasted : {"4x", "1.5", " "}) {
    form_->EditKilometry->SetText(pasted);
    form_->ComboBox1->SetItemIndex(form_->ComboBox1->IndexOfItem("5000"));
    gui().OnSelect(form_->ComboBox1);
    int key = 0;
    gui().OnKeyUp(form_->EditKilometry, key, {});
    EXPECT_EQ(Labels(), QStringList({"25 H", "0 M", "0 S"})) << pasted;
  }
  // A key typed into the list empties such a speed.
  char key = '1';
  gui().OnComboKeyPress(form_->ComboBox1, key);
  EXPECT_EQ(form_->EditKilometry->GetText(), "");
  EXPECT_EQ(key, '1');
}

// The controller counts in an unsigned 32-bit number of seconds: a service
// time beyond it is held at the largest count, not wrapped.
TEST_F(ServiceIntervalTest, ServiceTimeBeyondTheCounterIsHeldAtItsLargestValue) {
  GasTime(2000000000u);
  // 999999 km at 1 km/h: 3599996400 s more.
  form_->EditKilometry->SetText("1");
  form_->ComboBox1->SetText("999999");
  gui().OnSelect(form_->ComboBox1);
  // 4294967295 s = 1193046 h 28 min 15 s.
  EXPECT_EQ(Labels(), QStringList({"1193046 H", "28 M", "15 S"}));
  Set();
  // The largest count the controller holds.
  EXPECT_EQ(CounterOf(kCounterService), 0xFFFFFFFFu);
  EXPECT_TRUE(ServiceOn());
}

// Every entry of the distance list whole in its field, the no-interval
// text the longest, in both languages at both densities.
TEST_F(ServiceIntervalTest, Pictures) {
  std::vector<PictureCase> cases = PictureCases();
  cases.push_back({120, PolishFile(), "_pl"});
  for (const PictureCase& picture : cases) {
    const int ppi = picture.ppi;
    UseLanguage(picture.language);
    TFormUstawCzas form;
    form.LangTranslator.SetLanguageFileName(picture.language);
    form.SetVirtualVexo(Shared());
    ScaleForScreen(&form, ppi);
    form.show();
    form.ComboBox1->SetItemIndex(4);
    form.GetGui().Recalculate();
    // Any entry shows whole once chosen, not only the one the picture shows.
    EXPECT_THAT(layout_test::ItemsCut(form.ComboBox1), ::testing::IsEmpty()) << picture.suffix << ppi;
    testing_support::SaveCheckedPicture(
        &form, testing_support::OutputDir() /
                   ("ui_controller_service_interval" + picture.suffix + "_" + std::to_string(ppi) + ".png"));
    form.Close();
  }
}

}  // namespace
}  // namespace controller_test
