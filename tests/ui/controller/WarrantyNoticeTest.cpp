// The warranty notice end to end: a controller whose settings were last
// changed from another PC, the first write of this PC, and the installer's
// three answers.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>

#include "ControllerFixture.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/controller/FormOstrzezenieNieuprawnienia.h"
#include "ui/controller/GuiOstrzezenieNieuprawnienia.h"
#include "ui/vcl/Application.h"

namespace controller_test {
namespace {

// What the tests write: the minimum pressure (hundredths of a bar).
constexpr int kParMinimumPressure = 107;

// The installer at the notice: whenever it is shown, `answer` runs (after
// checking that a second PC-changed event does not open it again).
class Installer {
 public:
  Installer(TFormOstrzezenieNieuprawnienia& notice, std::function<void()> answer)
      : notice_(notice), answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(1);
  }
  int shown = 0;
  bool cancel_had_focus = false;

 private:
  void Look() {
    if (!notice_.GetVisible() || answering_) return;
    answering_ = true;
    ++shown;
    cancel_had_focus = notice_.ButtonCancel->hasFocus() || notice_.GetActiveControl() == notice_.ButtonCancel;
    notice_.GetGui().OnPcChanged();  // returns at once: the notice is open
    answer_();
    answering_ = false;
  }
  TFormOstrzezenieNieuprawnienia& notice_;
  std::function<void()> answer_;
  QTimer timer_;
  bool answering_ = false;
};

class WarrantyNoticeTest : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    notice_ = std::make_unique<TFormOstrzezenieNieuprawnienia>();
    notice_->LangTranslator.SetLanguageFileName(EnglishFile());
    notice_->SetVirtualVexo(Shared());
  }
  void TearDown() override {
    notice_.reset();
    ControllerFixture::TearDown();
  }

  // The controller's newest settings modification, made by `pc`.
  void LastChangedBy(std::uint32_t pc) {
    PutRecord(620, 2012, 9, 1, 8, 5, 3, pc);
    ReadImage();
    emulator_.ClearRequests();
  }
  void WritePressure(double bar) {
    Scalar(kParMinimumPressure).SetFirstValue(bar);
    Settle();
  }
  std::uint32_t RecordPc(int number) const {
    std::uint32_t pc = 0;
    for (std::size_t i = 0; i < 4; ++i)
      pc |= std::uint32_t{emulator_.GetImageByte(RecordOffset(number) + 7 + i)} << (8 * i);
    return pc;
  }
  TKontrolerVexo_v2& Logic() { return *model_->GetKontroler(); }

  FixedPcIdentifier pc_{kThisPc};
  std::unique_ptr<TFormOstrzezenieNieuprawnienia> notice_;
};

TEST_F(WarrantyNoticeTest, SamePcOrNoRecordWritesWithoutTheNotice) {
  Installer installer(*notice_, [this] { notice_->ButtonCancel->Click(); });
  WritePressure(0.9);
  EXPECT_EQ(Received(bound_test::kWriteMinimumPressure).size(), 1u);
  LastChangedBy(kThisPc);
  WritePressure(1.1);
  EXPECT_EQ(Received(bound_test::kWriteMinimumPressure).size(), 1u);
  EXPECT_EQ(installer.shown, 0);
  EXPECT_FALSE(vcl::Application::Instance()->GetTerminated());
}

TEST_F(WarrantyNoticeTest, OkWritesAndStampsTheRecords) {
  LastChangedBy(kOtherPc);
  Installer installer(*notice_, [this] { testing_support::MouseClick(notice_->ButtonOK); });
  WritePressure(0.9);
  EXPECT_EQ(installer.shown, 1);
  EXPECT_TRUE(installer.cancel_had_focus);
  EXPECT_FALSE(notice_->GetVisible());
  EXPECT_EQ(Received(bound_test::kWriteMinimumPressure).size(), 1u);
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kMinimumPressureByte), 90);
  // This PC's change heads the list; the other PC's moved down.
  EXPECT_EQ(RecordPc(620), kThisPc);
  EXPECT_EQ(RecordPc(621), kOtherPc);
  EXPECT_EQ(RecordPc(614), kThisPc);
  // The notice does not come back for this model.
  WritePressure(0.7);
  EXPECT_EQ(installer.shown, 1);
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kMinimumPressureByte), 70);
}

TEST_F(WarrantyNoticeTest, CloseBoxLeavesEveryWriteRefused) {
  LastChangedBy(kOtherPc);
  const std::uint8_t before = emulator_.GetImageByte(bound_test::kMinimumPressureByte);
  Installer installer(*notice_, [this] { notice_->Close(); });
  WritePressure(0.9);
  EXPECT_EQ(installer.shown, 1);
  EXPECT_FALSE(notice_->GetVisible());
  EXPECT_TRUE(model_->GetMainQueue()->IsPaused());
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kMinimumPressureByte), before);
  EXPECT_EQ(RecordPc(620), kOtherPc);
  EXPECT_FALSE(vcl::Application::Instance()->GetTerminated());
}

TEST_F(WarrantyNoticeTest, SettingsFileLoadAsksFirstToo) {
  TSerializacjaDanych stream;
  ASSERT_TRUE(model_->SaveSettings(stream));
  stream.SetPosition(0);
  LastChangedBy(kOtherPc);
  Installer installer(*notice_, [this] { testing_support::MouseClick(notice_->ButtonOK); });
  Logic().AllowTypeMismatchOnce();
  ASSERT_TRUE(model_->LoadSettings(stream));
  Settle();
  EXPECT_EQ(installer.shown, 1);
  EXPECT_EQ(Received(emulator::vexo2::kCmdSettingsBlock).size(), 1u);
  EXPECT_EQ(RecordPc(620), kThisPc);
}

// Cancel ends the program: the application is told to terminate, nothing
// is written, and the message loop returns at once. Ending the program is
// for good, so it runs in a child process of its own.
TEST_F(WarrantyNoticeTest, CancelEndsTheProgramWithoutWriting) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  LastChangedBy(kOtherPc);
  EXPECT_EXIT(
      {
        const std::uint8_t before = emulator_.GetImageByte(bound_test::kMinimumPressureByte);
        Installer installer(*notice_, [this] { testing_support::MouseClick(notice_->ButtonCancel); });
        WritePressure(0.9);
        const bool terminated = vcl::Application::Instance()->GetTerminated();
        const bool nothingWritten =
            RequestCount() == 0 && emulator_.GetImageByte(bound_test::kMinimumPressureByte) == before;
        const bool paused = model_->GetMainQueue()->IsPaused();
        const int code = QApplication::exec();
        std::_Exit(installer.shown == 1 && terminated && nothingWritten && paused && code == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WarrantyNoticeTest, Pictures) {
  for (const PictureCase& picture : PictureCases()) {
    const int ppi = picture.ppi;
    UseLanguage(picture.language);
    TFormOstrzezenieNieuprawnienia notice;
    notice.LangTranslator.SetLanguageFileName(picture.language);
    notice.SetVirtualVexo(Shared());
    ScaleForScreen(&notice, ppi);
    notice.show();
    SavePicture(&notice, "ui_controller_warranty_notice" + picture.suffix, ppi);
    notice.Close();
  }
}

}  // namespace
}  // namespace controller_test
