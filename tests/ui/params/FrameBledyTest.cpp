// The errors tab against a generation-2 model fed by the emulated
// controller: the current errors and messages from the live frame, the
// registered errors from the memory image (none, one, several), the
// clearing, and the tab's pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <memory>

#include "ScreenRig.h"
#include "core/params/DisableValueParams.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "emulator/Vexo2Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/params/FrameBledy.h"
#include "ui/params/GuiFrameBledy.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/Panel.h"

namespace {

using params_test::ScreenRig;

// The live frame's error flags read "no error" while their bit is set.
constexpr std::size_t kErrors1 = 46;    // 1507 ... 1500, most significant bit first
constexpr std::size_t kErrors2 = 47;    // 1511 ... 1508
constexpr std::size_t kInjectors = 48;  // 1528 ... 1521
// The error list in the memory image: codes 1 to 12, or 00 f x for the
// injector error with the injectors whose bit of f is 0, then FF.
constexpr std::size_t kErrorList = 299;
constexpr std::uint8_t kWriteClearErrors = 0x10;

class FrameBledyTest : public ::testing::Test {
 protected:
  void SetUp() override { rig_.Connect(); }

  void TearDown() override {
    if (frame_) frame_->SetVirtualVexo(nullptr);
    rig_.screens = nullptr;
  }

  void Show(int ppi = 96) {
    if (frame_) frame_->SetVirtualVexo(nullptr);
    frame_ = std::make_unique<TFrameBledy>(nullptr, vexo::params::DesignScale(ppi));
    frame_->SetLanguageFileName(params_test::EnglishFile());
    GuiFrameBledy()->EventsChanged.AddSimpleEvent(TSimpleEvent(this, &FrameBledyTest::Changed));
    frame_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { frame_->Process(); };
    rig_.model->InitializeParams();
    frame_->Process();
    frame_->show();
    QApplication::processEvents();
  }

  // The registered errors as the controller keeps them.
  void Registered(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) controller_.SetImageByte(kErrorList + i, bytes[i]);
    rig_.ReadImageAgain();
  }

  void LiveErrors(std::uint8_t errors1, std::uint8_t errors2, std::uint8_t injectors) {
    controller_.SetLiveFrameByte(kErrors1, errors1);
    controller_.SetLiveFrameByte(kErrors2, errors2);
    controller_.SetLiveFrameByte(kInjectors, injectors);
    rig_.ReadLiveFrame();
  }

  void Changed() { ++changes_; }

  params_test::EnglishKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  emulator::Vexo2Controller controller_;
  ScreenRig<TVexo_v2, emulator::Vexo2Controller> rig_{controller_};
  std::unique_ptr<TFrameBledy> frame_;
  int changes_ = 0;
};

TEST_F(FrameBledyTest, NothingWrongShowsEmptyLists) {
  Show();
  rig_.ReadLiveFrame();
  EXPECT_EQ(frame_->Memo1->GetLineCount(), 0);
  EXPECT_EQ(frame_->Memo2->GetLineCount(), 0);
  EXPECT_EQ(frame_->Memo3->GetLineCount(), 0);
  EXPECT_FALSE(GuiFrameBledy()->HasCurrentErrors());
  EXPECT_FALSE(GuiFrameBledy()->HasMessages());
  EXPECT_TRUE(frame_->Memo1->GetReadOnly());
  EXPECT_EQ(frame_->QZVexoGroupBox13->GetCaption(), "Error signal");
  EXPECT_EQ(frame_->QZVexoPanel28->GetCaption(), "Current errors");
  EXPECT_EQ(frame_->ButtonKasuj->GetCaption(), "Clear errors");
}

TEST_F(FrameBledyTest, CurrentErrorsAreNumberedWithTheFailingInjectors) {
  Show();
  changes_ = 0;
  // 1502 and 1505 present, 1500 with injectors 2 and 4.
  LiveErrors(0xFF & ~0x04 & ~0x20 & ~0x01, 0xFF, 0xFF & ~0x02 & ~0x08);
  EXPECT_EQ(frame_->Memo1->GetLines(),
            (QStringList{"1. Voltage error", "2. Ignition voltage error", "3. Injector error 2 4"}));
  EXPECT_EQ(frame_->Memo1->GetTag(), 3);
  EXPECT_TRUE(GuiFrameBledy()->HasCurrentErrors());
  EXPECT_GE(changes_, 1);

  // The injector error without a failing injector: no injector line.
  LiveErrors(0xFF & ~0x01, 0xFF, 0xFF);
  EXPECT_EQ(frame_->Memo1->GetLineCount(), 0);
  EXPECT_FALSE(GuiFrameBledy()->HasCurrentErrors());
}

TEST_F(FrameBledyTest, MessagesAreListedApart) {
  Show();
  // The gas-injection-time error (1501) and the service due (1511).
  LiveErrors(0xFF & ~0x02, 0xFF & ~0x08, 0xFF);
  EXPECT_EQ(frame_->Memo3->GetLines(), (QStringList{"1. Gas injection time error", "2. Service due"}));
  EXPECT_TRUE(GuiFrameBledy()->HasMessages());
  EXPECT_FALSE(GuiFrameBledy()->HasCurrentErrors());
}

// Every registered error is listed, the last one included; the end of the
// records is no error.
TEST_F(FrameBledyTest, RegisteredErrorsNoneOneSeveral) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    QStringList lines;
  };
  const Case cases[] = {
      {{0xFF}, {}},
      {{0x03, 0xFF}, {"1. Registered error, code 3"}},
      {{0x03, 0x05, 0xFF}, {"1. Registered error, code 3", "2. Registered error, code 5"}},
      {{0x03, 0x00, 0xF5, 0x00, 0xFF}, {"1. Registered error, code 3", "2. Injector error: 2 4"}},
      // The injector error without injectors.
      {{0x00, 0xFF, 0x00, 0xFF}, {"1. Injector error:"}},
  };
  for (const Case& c : cases) {
    Registered(c.bytes);
    Show();
    EXPECT_EQ(frame_->Memo2->GetLines(), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(frame_->Memo2->GetTag(), c.lines.size());
  }
}

// A full area has no end mark: the list (4, 3, 100, 102, 104) at its end
// still shows both errors, the last one too.
TEST_F(FrameBledyTest, AFullAreaListsItsLastError) {
  std::vector<std::uint8_t> bytes(40, 0x05);
  bytes[36] = 0x03;
  bytes[37] = 0x00;
  bytes[38] = 0xF5;
  bytes[39] = 0x00;
  Registered(bytes);
  Show();
  ASSERT_EQ(frame_->Memo2->GetLineCount(), 38);
  EXPECT_EQ(frame_->Memo2->GetLine(35), "36. Registered error, code 5");
  EXPECT_EQ(frame_->Memo2->GetLine(36), "37. Registered error, code 3");
  EXPECT_EQ(frame_->Memo2->GetLine(37), "38. Injector error: 2 4");
}

TEST_F(FrameBledyTest, ClearingSendsTheCommandAndEmptiesTheLists) {
  Registered({0x03, 0xFF});
  Show();
  LiveErrors(0xFF & ~0x04, 0xFF & ~0x08, 0xFF);
  ASSERT_TRUE(GuiFrameBledy()->HasCurrentErrors());
  ASSERT_TRUE(GuiFrameBledy()->HasMessages());
  changes_ = 0;
  testing_support::MouseClick(frame_->ButtonKasuj);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Received(kWriteClearErrors).size(), 1u);
  EXPECT_TRUE(dialogs_.sink.boxes().empty());
  EXPECT_EQ(frame_->Memo1->GetLineCount(), 0);
  EXPECT_EQ(frame_->Memo2->GetLineCount(), 0);
  EXPECT_EQ(frame_->Memo3->GetLineCount(), 0);
  EXPECT_FALSE(GuiFrameBledy()->HasCurrentErrors());
  EXPECT_FALSE(GuiFrameBledy()->HasMessages());
  EXPECT_GE(changes_, 1);
  // The controller cleared them too.
  rig_.ReadLiveFrame();
  EXPECT_EQ(frame_->Memo1->GetLineCount(), 0);
}

TEST_F(FrameBledyTest, TheContinuousSoundIsSwitchedByItsBox) {
  Show();
  EXPECT_FALSE(frame_->QZVexoCheckBox10->GetChecked());
  testing_support::MouseClick(frame_->QZVexoCheckBox10, QPoint(7, frame_->QZVexoCheckBox10->height() / 2));
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Scalar(175).GetFirstValue(), 1);
  EXPECT_EQ(rig_.Received(0x28).size(), 1u);
}

TEST_F(FrameBledyTest, TheListsShareTheWidthHalfAndHalf) {
  Show();
  frame_->resize(601, 400);
  QApplication::processEvents();
  EXPECT_EQ(frame_->Panel4->GetWidth(), frame_->Panel10->GetWidth() / 2 - 1);
  EXPECT_EQ(frame_->Panel5->GetWidth(), frame_->Panel10->GetWidth() / 2 - 1);
}

// The allowed starts in failure mode of generation 7, given to the model
// here (kept locally): used up, the messages end with the notice, written
// anew on every refresh; switched off, no notice.
TEST_F(FrameBledyTest, UsedUpStartsInFailureModeAreAMessage) {
  TVXPar_template1OffsetByteWithDisable allowed(nullptr, 0, 10, 1, 0);
  allowed.SetDisabledValue(0xFF);
  TVXPar_template1ByteParam executed(nullptr, 0, 255, 1);
  rig_.model->GetBucket().RegisterParam(&allowed, 1355, "Par_Sterownik_MaxNofStartsInAwaria");
  rig_.model->GetBucket().RegisterParam(&executed, 1356, "Par_Sterownik_NofStartsInAwaria");
  allowed.PutRawByte(0, 3);
  executed.PutReceivedByte(0, 3);
  Show();
  LiveErrors(0xFF, 0xFF & ~0x08, 0xFF);
  EXPECT_EQ(frame_->Memo3->GetLines(),
            (QStringList{"1. Service due", "2. The allowed starts in failure mode are used up."}));
  changes_ = 0;
  rig_.Tick();
  rig_.Tick();
  EXPECT_EQ(changes_, 2);
  EXPECT_EQ(frame_->Memo3->GetLineCount(), 2);

  // Switched off: no notice.
  allowed.PutRawByte(0, 0xFF);
  rig_.RunUntilIdle();
  LiveErrors(0xFF, 0xFF, 0xFF);
  EXPECT_EQ(frame_->Memo3->GetLineCount(), 0);
  LiveErrors(0xFF, 0xFF & ~0x08, 0xFF);
  EXPECT_EQ(frame_->Memo3->GetLines(), QStringList{"1. Service due"});

  frame_->SetVirtualVexo(nullptr);
  rig_.model->GetBucket().DisableParam(&allowed);
  rig_.model->GetBucket().DisableParam(&executed);
}

TEST_F(FrameBledyTest, PicturesOfTheTab) {
  Registered({0x03, 0x00, 0xF5, 0x00, 0x07, 0xFF});
  for (int ppi : {96, 120}) {
    Show(ppi);
    LiveErrors(0xFF & ~0x04 & ~0x20 & ~0x01 & ~0x02, 0xFF & ~0x08, 0xFF & ~0x02 & ~0x08);
    params_test::SavePicture(frame_.get(), "params_errors", ppi);
  }
}

}  // namespace
