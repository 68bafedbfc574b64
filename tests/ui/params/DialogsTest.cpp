// The LED thresholds and per-injector corrections dialogs against models fed
// by the emulated controller, and their pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "ScreenRig.h"
#include "core/params/BitParams.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo4Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/params/FormKorekcjeWtr.h"
#include "ui/params/FormUstawienieLED.h"
#include "ui/params/GuiUstawienieLED.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/MaskEdit.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"

namespace {

using params_test::ScreenRig;
using testing_support::KeyClick;
using testing_support::MouseClick;
namespace mb = vexo::message_box;

constexpr std::size_t kLedInterval = 52;             // the live frame's byte of 1100
constexpr std::size_t kCylinderCountByte = 339 + 1;  // 102: code 0..3 = 1..4 cylinders
// These command bytes pick the matching writes out of what the emulated controller received, so
// that a test can count them or look at their data.
constexpr std::uint8_t kWriteLed = 0x0D;
constexpr std::uint8_t kWriteFastReading = 0x31;
constexpr std::uint8_t kWriteCorrections = 0x35;

// The controller is prepared in the constructor and connected to only in SetUp, so the model's
// first reading already sees the prepared contents. controller_ is declared before rig_, which is
// built from it and is destroyed before it.
template <class Model, class Controller>
class DialogFixture : public ::testing::Test {
 protected:
  DialogFixture() { params_test::PrepareController(controller_); }
  void SetUp() override { rig_.Connect(); }

  params_test::EnglishKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  Controller controller_{params_test::ControllerOptions<Controller>()};
  ScreenRig<Model, Controller> rig_{controller_};
};

class LedDialog : public DialogFixture<TVexo_v2, emulator::Vexo2Controller> {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    Show(96);
  }
  // The form is a member of this class and dies before the rig in the base class. It is detached
  // from the model, and the callback that uses it is removed, so that the rig holds nothing
  // leading to a destroyed form.
  void TearDown() override {
    form_->SetVirtualVexo(nullptr);
    rig_.screens = nullptr;
  }

  // May be called again within a test to rebuild the dialog, at another scale or after the model
  // has changed. The old form is detached first because make_unique builds the new one before the
  // assignment destroys the old.
  void Show(int ppi) {
    if (form_) form_->SetVirtualVexo(nullptr);
    form_ = std::make_unique<TFormUstawienieLED>(nullptr, vexo::params::DesignScale(ppi));
    form_->SetLanguageFileName(params_test::EnglishFile());
    form_->SetVirtualVexo(rig_.Shared());
    // The callback captures the fixture, not the form, so after another Show it processes the form
    // that is current then.
    rig_.screens = [this] { form_->Process(); };
    rig_.model->InitializeParams();
    form_->Process();
  }

  // Changing the emulator's byte does nothing by itself; the model, and through it the dialog,
  // learns the interval only when the live frame is read again.
  void Interval(std::uint8_t interval) {
    controller_.SetLiveFrameByte(kLedInterval, interval);
    rig_.ReadLiveFrame();
  }

  std::vector<vcl::TColor> Lamps() const {
    std::vector<vcl::TColor> colours;
    for (vcl::Shape* lamp : form_->Shape) colours.push_back(lamp->GetBrushColor());
    return colours;
  }

  std::unique_ptr<TFormUstawienieLED> form_;
};

TEST_F(LedDialog, TheLampsShowTheIntervalTheControllerLights) {
  // An unlit lamp takes the colour of its panel, so that colour is read from the form instead of
  // being written into the test.
  const vcl::TColor off = form_->PanelLampki->GetColor();
  using vcl::clGreen;
  using vcl::clRed;
  // Interval 0 lights only the first lamp, in red. From the higher intervals the first lamp is off
  // and lamps 1 up to the interval are green: 2 lights two of them, 4 lights all four.
  Interval(0);
  EXPECT_EQ(Lamps(), (std::vector<vcl::TColor>{clRed, off, off, off, off}));
  Interval(2);
  EXPECT_EQ(Lamps(), (std::vector<vcl::TColor>{off, clGreen, clGreen, off, off}));
  Interval(4);
  EXPECT_EQ(Lamps(), (std::vector<vcl::TColor>{off, clGreen, clGreen, clGreen, clGreen}));
}

// Opening and closing each set parameter 1091, to 1 and then to 0, and each change sends one
// write, so the total goes from 1 to 2. The queue is run until idle after each step, before the
// controller's side is checked.
TEST_F(LedDialog, ShownItReadsTheSensorFastAndClosedItStops) {
  EXPECT_EQ(form_->GetCaption(), "LED thresholds");
  GuiUstawienieLED()->ShowWindow();
  rig_.RunUntilIdle();
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(rig_.Scalar(1091).GetFirstValue(), 1);
  EXPECT_EQ(rig_.Received(kWriteFastReading).size(), 1u);
  MouseClick(form_->ButtonClose);
  rig_.RunUntilIdle();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(rig_.Scalar(1091).GetFirstValue(), 0);
  EXPECT_EQ(rig_.Received(kWriteFastReading).size(), 2u);
}

// Kinds 0 and 1 show ">" beside the thresholds, kinds 2 and 3 show "<". The kind is set in the
// model, not in the combo box, so this also checks that the dialog follows the model.
TEST_F(LedDialog, TheSignsFollowTheSensorKind) {
  for (int kind : {0, 1, 2, 3}) {
    rig_.Scalar(160).SetFirstValue(kind);
    rig_.RunUntilIdle();
    const QString sign = kind < 2 ? ">" : "<";
    for (vcl::Label* label : form_->LabelZnak) EXPECT_EQ(label->GetCaption(), sign) << kind;
  }
}

TEST_F(LedDialog, ThresholdsAreShownAndTypedWithTheDecimalComma) {
  rig_.Scalar(150).SetFirstValue(1.2);
  rig_.Scalar(151).SetFirstValue(2.4);
  rig_.RunUntilIdle();
  EXPECT_EQ(form_->MaskEdit[0]->GetEditText(), "1,20");
  EXPECT_EQ(form_->MaskEdit[1]->GetEditText(), "2,40");

  // The caret of another edit stays where it was when the thresholds are
  // written again.
  form_->MaskEdit[1]->setCursorPosition(3);
  // The first digit erased: a space, the comma and 5 read as 0.5.
  vcl::MaskEdit* edit = form_->MaskEdit[0];
  edit->SetText("");
  // Position 0 is the whole digit and 1 the comma, so the caret at 2 puts the 5 in the tenths
  // while the whole digit stays blank.
  edit->setCursorPosition(2);
  KeyClick(edit, Qt::Key_5, Qt::NoModifier, "5");
  rig_.RunUntilIdle();
  EXPECT_DOUBLE_EQ(rig_.Scalar(150).GetFirstValue(), 0.5);
  ASSERT_FALSE(rig_.Received(kWriteLed).empty());
  // 0.5 / 0.02 = 25, which is 0x19, so the write's data begins with these two hex digits.
  EXPECT_EQ(rig_.Received(kWriteLed).back().substr(0, 2), "19");  // 0.5 V in steps of 0.02 V
  EXPECT_EQ(form_->MaskEdit[1]->cursorPosition(), 3);
  EXPECT_EQ(form_->MaskEdit[1]->GetEditText(), "2,40");
}

TEST_F(LedDialog, KindsForTheirOwnSensorsAreConfirmedFirst) {
  // A later generation's sensor kind 10 (its own sensor), offered here.
  TAVirtualVexoParamHandler* handler = nullptr;
  // The code and its text are added before Show because the combo box must be filled from the
  // extended list; the form made in SetUp was built without them. Casting to a reference throws if
  // the handler is of another type, so a wrong parameter cannot pass unnoticed.
  ASSERT_TRUE(rig_.model->GetParamHandler(160, handler));
  dynamic_cast<TVXPar_templateMultiBitParam&>(*handler).AddCode(10, 10);
  dynamic_cast<TVirtualVexoParamWithString&>(*handler).AddValueLiteral("CNG level sensor", 10);
  Show(96);
  auto* combo = form_->CheckBoxTypCzujnika;
  ASSERT_EQ(combo->GetItem(combo->GetItemCount() - 1), "CNG level sensor");
  const double kind = rig_.Scalar(160).GetFirstValue();
  const std::size_t writes = rig_.Received(kWriteLed).size();

  // The answer is queued before the key press because the question comes up while the choice is
  // being handled. End selects the last item, the one added above. After Cancel neither the
  // parameter nor the number of writes may have changed.
  dialogs_.sink.QueueAnswer(mb::kIdCancel);
  KeyClick(combo, Qt::Key_End);
  rig_.RunUntilIdle();
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_NE(dialogs_.sink.last().text.find("meant for CNG sensors"), std::string::npos);
  // The flags are masked so that only the choice of buttons is compared, not the other bits.
  EXPECT_EQ(dialogs_.sink.last().flags & mb::kButtonsMask, mb::kOkCancel);
  EXPECT_EQ(rig_.Scalar(160).GetFirstValue(), kind);
  EXPECT_EQ(rig_.Received(kWriteLed).size(), writes);

  dialogs_.sink.QueueAnswer(mb::kIdOk);
  KeyClick(combo, Qt::Key_End);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Scalar(160).GetFirstValue(), 10);
  EXPECT_EQ(rig_.Received(kWriteLed).size(), writes + 1);

  // Other kinds pass without a question.
  KeyClick(combo, Qt::Key_Home);
  rig_.RunUntilIdle();
  EXPECT_EQ(dialogs_.sink.boxes().size(), 2u);
}

// Each scale gets a new form. The thresholds and the lit interval are set after Show and before
// the picture is taken, so both pictures show the same state.
TEST_F(LedDialog, Pictures) {
  for (int ppi : {96, 120}) {
    Show(ppi);
    rig_.Scalar(150).SetFirstValue(1.2);
    rig_.Scalar(151).SetFirstValue(2.4);
    rig_.Scalar(152).SetFirstValue(3.6);
    rig_.Scalar(153).SetFirstValue(4.8);
    rig_.RunUntilIdle();
    Interval(3);
    params_test::SavePicture(form_.get(), "params_led_dialog", ppi);
    form_->Close();
  }
}

// The base class depends on the template parameters, so its members are not found by plain name:
// rig_ needs this-> in here. The tests below use Corrections2 and Corrections4, which are complete
// types, and can write rig_ directly.
template <class Model, class Controller>
class CorrectionsFixture : public DialogFixture<Model, Controller> {
 protected:
  void SetUp() override {
    DialogFixture<Model, Controller>::SetUp();
    Show(96);
  }
  void TearDown() override {
    form_->SetVirtualVexo(nullptr);
    this->rig_.screens = nullptr;
  }
  void Show(int ppi) {
    if (form_) form_->SetVirtualVexo(nullptr);
    form_ = std::make_unique<TFormKorekcjeWtr>(nullptr, vexo::params::DesignScale(ppi));
    form_->SetLanguageFileName(params_test::EnglishFile());
    form_->SetVirtualVexo(this->rig_.Shared());
    this->rig_.screens = [this] { form_->Process(); };
    this->rig_.model->InitializeParams();
    form_->Process();
  }
  // Which rows are usable.
  std::vector<bool> Rows() const {
    // The spin edit decides whether a row counts as usable, and both labels must agree with it, so
    // a row that is only partly disabled fails here whichever test asked.
    std::vector<bool> rows;
    for (int i = 0; i < TFormKorekcjeWtr::kInjectors; ++i) {
      const bool row = form_->SpinEditKorekcja[i]->GetEnabled();
      EXPECT_EQ(form_->LabelWtryskiwacz[i]->GetEnabled(), row);
      EXPECT_EQ(form_->LabelProcent[i]->GetEnabled(), row);
      rows.push_back(row);
    }
    return rows;
  }
  std::unique_ptr<TFormKorekcjeWtr> form_;
};

using Corrections2 = CorrectionsFixture<TVexo_v2, emulator::Vexo2Controller>;
using Corrections4 = CorrectionsFixture<TVexo_v4, emulator::Vexo4Controller>;

TEST_F(Corrections2, RowsFollowTheCylinderCountWithoutBanks) {
  EXPECT_EQ(form_->GetCaption(), "Injector corrections");
  EXPECT_EQ(form_->GroupBoxKorekcje->GetCaption(), "Corrections");
  EXPECT_EQ(form_->LabelWtryskiwacz[0]->GetCaption(), "I1");
  // Four cylinders.
  EXPECT_EQ(Rows(), (std::vector<bool>{true, true, true, true, false, false, false, false}));
  // Two.
  controller_.SetImageByte(kCylinderCountByte, 1);
  // Code 1 in the image stands for two cylinders, but the model keeps its old value until the
  // image is read again. The assertion that follows stops the test if parameter 102 did not
  // change, before the rows are blamed.
  rig_.ReadImageAgain();
  ASSERT_EQ(rig_.Scalar(102).GetFirstValue(), 2) << int(controller_.GetImageByte(kCylinderCountByte));
  EXPECT_EQ(Rows(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
  // No banks on generation 2: only as wide as the corrections and 10 pixels.
  EXPECT_FALSE(form_->GroupBoxBanki->isVisibleTo(form_.get()));
  // The form is never shown in this test, so the check above uses isVisibleTo, which tells whether
  // the group would appear along with the form; isVisible would be false in any case.
  EXPECT_EQ(form_->GetClientWidth(), form_->GroupBoxKorekcje->GetLeft() + form_->GroupBoxKorekcje->GetWidth() + 10);
}

TEST_F(Corrections2, ACorrectionSteppedFromTheKeyboardReachesTheController) {
  // Index 1 is the second injector, whose correction is parameter 301. The value is checked only
  // to lie between 0.5 and 1.5 because the controller's byte may not hold exactly 1 %, while the
  // edit still has to show "1".
  KeyClick(form_->SpinEditKorekcja[1], Qt::Key_Up);
  rig_.RunUntilIdle();
  // One step up from 0 %: the nearest percentage the controller's byte holds.
  EXPECT_GT(rig_.Scalar(301).GetFirstValue(), 0.5);
  EXPECT_LT(rig_.Scalar(301).GetFirstValue(), 1.5);
  ASSERT_EQ(rig_.Received(kWriteCorrections).size(), 1u);
  EXPECT_EQ(form_->SpinEditKorekcja[1]->GetText(), "1");
}

// The counterpart of the generation-2 width check: here the bank group is present and the form is
// 10 pixels wider than its right edge.
TEST_F(Corrections4, TheBanksAppearWithGenerationFour) {
  ASSERT_TRUE(rig_.model->ParamExists(2011));
  EXPECT_TRUE(form_->GroupBoxBanki->isVisibleTo(form_.get()));
  EXPECT_EQ(form_->GetClientWidth(), form_->GroupBoxBanki->GetLeft() + form_->GroupBoxBanki->GetWidth() + 10);
  EXPECT_EQ(form_->LabelBanki->GetCaption(), "Bank1 / Bank2");
  // The expected result depends on the starting bank, which is read first: a click on the third
  // switch turns parameter 2013 from 1 to 0, or from another value to 1.
  const double bank = rig_.Scalar(2013).GetFirstValue();
  MouseClick(form_->SwitchBank1[2]);
  rig_.RunUntilIdle();
  EXPECT_EQ(rig_.Scalar(2013).GetFirstValue(), bank == 1 ? 0 : 1);
}

// SetUp has already built a form at 96, but the loop builds a new one for each scale, so both
// pictures start from a freshly made dialog.
TEST_F(Corrections2, Pictures) {
  for (int ppi : {96, 120}) {
    Show(ppi);
    params_test::SavePicture(form_.get(), "params_corrections_generation2", ppi);
  }
}

TEST_F(Corrections4, Pictures) {
  for (int ppi : {96, 120}) {
    Show(ppi);
    params_test::SavePicture(form_.get(), "params_corrections_generation4", ppi);
  }
}

}  // namespace
