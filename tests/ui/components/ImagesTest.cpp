// The bound images and the command button over the generation-2 model of
// the emulated controller, clicked with the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "BoundFixture.h"
#include "Pictures.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoImage.h"
#include "ui/components/QZVexoImageSetSwitch.h"
#include "ui/components/QZVexoImageSwitch.h"

namespace {

using bound_test::BoundFixture;
using bound_test::Picture;
using bound_test::SamePicture;
using testing_support::MouseClick;

// Stands in for the screen that handles the controls' events. ValueSet gets both arguments by
// reference, so a test steers the control through its answer: allow_change set to false refuses
// the change, and replacement puts another value in place of the proposed one.
struct ImagesScreen {
  void ValueSet(bool& allow, double& value) {
    // Logged before any replacement, so asked holds what the control proposed, not what the screen
    // turned it into.
    asked.push_back(value);
    allow = allow_change;
    if (replacement) value = *replacement;
  }
  void Clicked(QObject*) { ++clicks; }

  std::vector<double> asked;
  bool allow_change = true;
  std::optional<double> replacement;
  int clicks = 0;
};

class ImagesTest : public BoundFixture {
 protected:
  // Each control is created with the form as its parent and gets the source, translator and number
  // before Bind runs. The bounds are the same for all, so several controls made in one test lie on
  // top of each other; MouseClick is therefore given the control itself.
  template <class Control>
  Control* Make(int number) {
    auto* control = new Control(form_.get());
    control->SetVirtualVexoSource(source_);
    control->SetLang(&translator_);
    control->SetParameterNumber(number);
    control->SetBounds(10, 10, 32, 32);
    return control;
  }
  // The closures of all controls point at the one screen_, so with two controls listening, asked
  // and clicks hold the events of both, in click order.
  template <class Control>
  void Listen(Control* control) {
    control->SetOnValueSet(MakeClosure(&screen_, &ImagesScreen::ValueSet));
    control->SetOnClickVX(MakeClosure(&screen_, &ImagesScreen::Clicked));
  }
  // Reads the emulated controller's memory rather than the model, so it proves that a write
  // arrived. The mask picks bit 3 and ignores the rest of the byte.
  bool Turbo() const { return (emulator_.GetImageByte(bound_test::kTurboByte) & 0x08) != 0; }

  const QPixmap on_ = Picture(Qt::darkGreen, "ON");
  const QPixmap off_ = Picture(Qt::darkRed, "OFF");
  ImagesScreen screen_;
};

TEST_F(ImagesTest, AnImageSwitchTogglesItsParameterOnAClick) {
  // Parameter 173: a turbo engine, 1 yes.
  auto* turbo = Make<TQZVexoImageSwitch>(173);
  turbo->SetValue1(1);
  turbo->SetValue2(0);
  turbo->SetValue1Picture(on_);
  turbo->SetValue2Picture(off_);
  Listen(turbo);
  // Set before binding, so the switch finds 1 on its first look and starts on the first picture.
  ControllerChanges(bound_test::kTurboByte, 0x08);
  Bind();
  EXPECT_TRUE(SamePicture(turbo->GetPicture(), on_));
  MouseClick(turbo);
  // The click only starts the write; the controller's byte and the picture are checked after the
  // pending work has run.
  RunUntilIdle();
  EXPECT_FALSE(Turbo());
  EXPECT_EQ(Received(bound_test::kWriteTurbo).size(), 1u);
  EXPECT_TRUE(SamePicture(turbo->GetPicture(), off_));
  MouseClick(turbo);
  RunUntilIdle();
  EXPECT_TRUE(Turbo());
  EXPECT_TRUE(SamePicture(turbo->GetPicture(), on_));
  // Each click proposes the value not shown at that moment: from 1 it asks for 0, then from 0 it
  // asks for 1.
  EXPECT_EQ(screen_.asked, (std::vector<double>{0, 1}));
  EXPECT_EQ(screen_.clicks, 2);
}

TEST_F(ImagesTest, AVetoedSwitchWritesNothingAndShowsTheParameterAgain) {
  auto* turbo = Make<TQZVexoImageSwitch>(173);
  turbo->SetValue1(1);
  turbo->SetValue1Picture(on_);
  turbo->SetValue2Picture(off_);
  Listen(turbo);
  ControllerChanges(bound_test::kTurboByte, 0x08);
  Bind();
  // Drops the requests made so far, so the count below covers the click alone.
  emulator_.ClearRequests();
  screen_.allow_change = false;
  MouseClick(turbo);
  RunUntilIdle();
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_TRUE(SamePicture(turbo->GetPicture(), on_));
}

TEST_F(ImagesTest, AnImageSwitchWithEqualValuesShowsTheSecondPicture) {
  auto* turbo = Make<TQZVexoImageSwitch>(173);
  turbo->SetValue1(1);
  // The parameter is 1 as well, so both values match it and the test pins down which match wins.
  turbo->SetValue2(1);
  turbo->SetValue1Picture(on_);
  turbo->SetValue2Picture(off_);
  ControllerChanges(bound_test::kTurboByte, 0x08);
  Bind();
  EXPECT_TRUE(SamePicture(turbo->GetPicture(), off_));
}

// A value equal to neither of the switch's values keeps the picture; a click
// brings the parameter to the first value.
TEST_F(ImagesTest, ASwitchOnAValueEqualToNeitherWritesItsFirstValue) {
  auto* cylinders = Make<TQZVexoImageSwitch>(102);
  cylinders->SetValue1(1);
  cylinders->SetValue2(2);
  cylinders->SetValue1Picture(on_);
  cylinders->SetValue2Picture(off_);
  Bind();  // 4 cylinders
  // 4 matches neither 1 nor 2, and no picture was shown before, so there is none to keep.
  EXPECT_TRUE(cylinders->GetPicture().isNull());
  MouseClick(cylinders);
  RunUntilIdle();
  // The byte holds one less than the value: writing the first value, 1, stores 0.
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kCylinderCountByte), 0);  // 1 cylinder
  EXPECT_TRUE(SamePicture(cylinders->GetPicture(), on_));
}

TEST_F(ImagesTest, AnUnboundSwitchFiresItsEventsAndWritesNothing) {
  auto* unbound = Make<TQZVexoImageSwitch>(9999);
  unbound->SetValue1(1);
  Listen(unbound);
  auto* setter = Make<TQZVexoImageSetSwitch>(9999);
  setter->SetValue(3);
  Listen(setter);
  Bind();
  MouseClick(unbound);
  MouseClick(setter);
  RunUntilIdle();
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_EQ(screen_.clicks, 2);
  // The unbound switch toggles the last value it showed (0 to 1).
  EXPECT_EQ(screen_.asked, (std::vector<double>{1, 3}));
}

TEST_F(ImagesTest, ImagesOnOneParameterMakeALevelDisplay) {
  std::vector<TQZVexoImage*> levels;
  // Four images watch the same parameter, each with its own threshold. At 2.00 the thresholds 0.5
  // and 1.5 are passed, while 2.5 and 3.5 are not.
  for (double at : {0.5, 1.5, 2.5, 3.5}) {
    auto* image = Make<TQZVexoImage>(107);
    image->SetSwitchValue(at);
    image->SetAbovePicture(on_);
    image->SetBelowPicture(off_);
    levels.push_back(image);
  }
  auto shown = [&] {
    std::vector<bool> above;
    for (TQZVexoImage* image : levels) above.push_back(SamePicture(image->GetPicture(), on_));
    return above;
  };
  ControllerChanges(bound_test::kMinimumPressureByte, 200);  // 2.00 bar
  Bind();
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
  ControllerChanges(bound_test::kMinimumPressureByte, 250);  // 2.50 bar
  // 2.50 equals the third threshold exactly, and reaching it already counts as above.
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false}));
  // A later change of a configured picture shows at the next redraw only.
  QPixmap changing = on_;
  levels[0]->SetAbovePicture(changing);
  // Filling detaches this pixmap from the data it shares with on_, so on_ stays valid for the
  // comparison.
  changing.fill(Qt::black);
  EXPECT_TRUE(SamePicture(levels[0]->GetPicture(), on_));
}

TEST_F(ImagesTest, AnImageSetSwitchShowsAndSetsItsOwnValue) {
  // Parameter 112, the injector type: 2 is KOLTEC.
  auto* koltec = Make<TQZVexoImageSetSwitch>(112);
  koltec->SetValue(2);
  koltec->SetPictureWhenEqualValue(on_);
  koltec->SetPictureWhenNotEqualValue(off_);
  Listen(koltec);
  Bind();  // MATRIX (1)
  EXPECT_TRUE(SamePicture(koltec->GetPicture(), off_));
  MouseClick(koltec);
  RunUntilIdle();
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kInjectorTypeByte), 2);
  EXPECT_EQ(Received(bound_test::kWriteInjectorType), std::vector<std::string>{"02"});
  EXPECT_TRUE(SamePicture(koltec->GetPicture(), on_));

  // Without writing on a click, the events still fire.
  koltec->SetValueOnClick(false);
  // The parameter is still 2, so the switch's own value differs from it and a write would have
  // something to change.
  koltec->SetValue(3);
  emulator_.ClearRequests();
  MouseClick(koltec);
  RunUntilIdle();
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_EQ(screen_.clicks, 2);

  // A value the screen puts in becomes the switch's own.
  koltec->SetValueOnClick(true);
  // The switch proposes its 3, the screen answers 4, and 4 is both kept by the switch and written.
  screen_.replacement = 4;
  MouseClick(koltec);
  RunUntilIdle();
  EXPECT_DOUBLE_EQ(koltec->GetValue(), 4);
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kInjectorTypeByte), 4);
}

TEST_F(ImagesTest, AnUnboundSetSwitchShowsNotEqualOnlyOnceItHasASource) {
  // Built by hand because Make would set a source at once, and the first check needs the control
  // without one.
  auto* designed = new TQZVexoImageSetSwitch(form_.get());
  designed->SetPicture(on_);
  designed->SetPictureWhenNotEqualValue(off_);
  EXPECT_TRUE(SamePicture(designed->GetPicture(), on_));
  designed->SetVirtualVexoSource(source_);
  designed->Przerysuj();
  EXPECT_TRUE(SamePicture(designed->GetPicture(), off_));
}

TEST_F(ImagesTest, ACommandButtonExecutesItsCommand) {
  // Command 1204 erases the petrol map.
  auto* erase = new TQZVexoBitBtn(form_.get());
  erase->SetVirtualVexoSource(source_);
  erase->SetLang(&translator_);
  erase->SetCaptionTranslate("202_50");
  // A button takes a command number instead of a parameter number. Sending on a click is not
  // switched on here, so the test also relies on it being the default.
  erase->SetSendCommandNumber(1204);
  erase->SetBounds(10, 10, 160, 28);
  Bind();
  EXPECT_EQ(erase->GetCaption(), "Erase the petrol map");
  MouseClick(erase);
  RunUntilIdle();
  EXPECT_EQ(Received(bound_test::kErasePetrolMap).size(), 1u);
}

// One reason for a click to send nothing. The field what becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct ButtonCase {
  const char* what;
  std::uint32_t number;
  bool send_on_click;
  bool own_handler;
};

class InertButtonTest : public ImagesTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(InertButtonTest, ExecutesNothing) {
  const ButtonCase& c = GetParam();
  auto* button = new TQZVexoBitBtn(form_.get());
  button->SetVirtualVexoSource(source_);
  button->SetSendCommandNumber(c.number);
  button->SetSendCommandOnClick(c.send_on_click);
  // With a handler of the screen's own, the click goes to that handler and the command is not
  // sent, even with send_on_click true.
  if (c.own_handler) button->SetOnClick(MakeClosure(&screen_, &ImagesScreen::Clicked));
  button->SetBounds(10, 10, 160, 28);
  Bind();
  MouseClick(button);
  RunUntilIdle();
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_EQ(screen_.clicks, c.own_handler ? 1 : 0);
}

// The first and last rows use 1204, a command that does execute, so only the flag or the handler
// can be what stops it.
INSTANTIATE_TEST_SUITE_P(Buttons, InertButtonTest,
                         ::testing::Values(ButtonCase{"NotSendingOnClick", 1204, false, false},
                                           ButtonCase{"NumberOfAParameter", 107, true, false},
                                           ButtonCase{"NumberOfNothing", 9999, true, false},
                                           ButtonCase{"ClickTakenByTheScreen", 1204, true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
