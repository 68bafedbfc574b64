// The value editors bound to the generation-2 model of the emulated
// controller, driven by real key and mouse events: what the controller
// receives, what a veto keeps from it, and that values shown or set by code
// send nothing.
#include <gtest/gtest.h>

#include <QStyleOptionSpinBox>
#include <vector>

#include "BoundFixture.h"
#include "support/qt/RecordingCanvas.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVexoRadioButton.h"

namespace {

using bound_test::BoundFixture;
using testing_support::KeyClick;
using testing_support::MouseClick;
using testing_support::TypeText;

// What the screen's handlers saw.
struct Screen {
  // Plays the screen's part in a write: it notes the value offered, then answers through the two
  // references. The value is recorded before any replacement, so asked holds what the control
  // proposed and not what was finally written.
  void ValueSet(bool& allow, double& value) {
    asked.push_back(value);
    allow = allow_change;
    if (replacement) value = *replacement;
  }
  // Counts calls without looking at the sender. What the number means depends on the event a test
  // attaches it to: keys, clicks or list refreshes.
  void Notified(QObject*) { ++notifications; }

  std::vector<double> asked;
  bool allow_change = true;
  // Empty means the offered value is left as it is.
  std::optional<double> replacement;
  int notifications = 0;
};

// Controls are made on the fixture's form and source, and a test then calls Bind to connect them
// all to the model at once. Results are checked at both ends: what the control shows, and what the
// emulator holds or received.
class EditorsTest : public BoundFixture {
 protected:
  // Creates a control for one parameter with screen_ as the judge of its writes. It stays without
  // a value until Bind, so a test may still change its number, index or limits after this call.
  template <class Control>
  Control* Make(int number) {
    auto* control = new Control(form_.get());
    control->SetVirtualVexoSource(source_);
    control->SetLang(&translator_);
    control->SetParameterNumber(number);
    // The new control already counts among the form's children, so each one lands 30 pixels below
    // the last and, at 24 pixels high, does not cover it.
    control->SetBounds(10, 10 + 30 * static_cast<int>(form_->children().size()), 160, 24);
    control->SetOnValueSet(MakeClosure(&screen_, &Screen::ValueSet));
    return control;
  }
  // The reducer temperature threshold (parameter 105, 15 to 100 degrees).
  TQZVexoRXSpinEdit* TemperatureEdit() {
    auto* edit = Make<TQZVexoRXSpinEdit>(105);
    edit->SetOnKeyDownVX(MakeClosure(&screen_, &Screen::Notified));
    return edit;
  }
  // Read from the emulator's memory and not from the model, so a new value here proves that the
  // write crossed the line.
  int Temperature() const { return emulator_.GetImageByte(bound_test::kReducerTemperatureByte); }

  // Clicks the mark of a check box or radio button.
  static void ClickMark(QWidget* button) { MouseClick(button, QPoint(7, button->height() / 2)); }

  Screen screen_;
  // A second recorder, so that list refreshes are not mixed with the notifications counted in
  // screen_.
  Screen refreshes_;
};

// Finds the up button by asking the style, since its place and size differ from style to style.
// Both step directions are enabled and the frame is on, so the layout asked for is that of a
// complete spin box.
QRect UpButton(QAbstractSpinBox* spin) {
  QStyleOptionSpinBox option;
  option.initFrom(spin);
  option.rect = spin->rect();
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  option.frame = true;
  return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
}

TEST_F(EditorsTest, ANumberTypedIntoASpinEditIsWrittenOnEnter) {
  auto* edit = TemperatureEdit();
  ControllerChanges(bound_test::kReducerTemperatureByte, 20);
  Bind();
  EXPECT_EQ(edit->GetText(), "20");
  // Selects the whole text, so the 4 replaces the 20 instead of being added to it.
  KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, "4");
  // The ticks that follow each key bring the parameter's change, but the
  // installer's typing stays.
  RunUntilIdle();
  TypeText(edit, "5");
  RunUntilIdle();
  EXPECT_EQ(edit->GetText(), "45");
  // The edit already reads 45, but typing alone must not reach the controller.
  EXPECT_EQ(Temperature(), 20);
  KeyClick(edit, Qt::Key_Return);
  RunUntilIdle();
  EXPECT_EQ(Temperature(), 45);
  // The payload is the hexadecimal text of one byte: 2D is 45.
  EXPECT_EQ(Received(bound_test::kWriteReducerTemperature).back(), "2D");
  EXPECT_EQ(edit->GetText(), "45");
  // The controller changes: the edit follows again.
  ControllerChanges(bound_test::kReducerTemperatureByte, 30);
  // Enter ended the typing, so a refresh may replace the text again.
  EXPECT_EQ(edit->GetText(), "30");
  EXPECT_EQ(screen_.notifications, 4);  // Ctrl+A, 4, 5, Enter
}

TEST_F(EditorsTest, ANumberTypedButNotEnteredIsDroppedWhenTheEditIsLeft) {
  auto* edit = TemperatureEdit();
  ControllerChanges(bound_test::kReducerTemperatureByte, 20);
  Bind();
  form_->show();
  edit->setFocus();
  KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, "77");
  EXPECT_EQ(edit->GetText(), "77");
  // Qt sends a focus-out event from clearFocus only if the widget really had the focus, which
  // depends on the window being active. The event sent by hand below makes the edit see the loss
  // in either case.
  edit->clearFocus();
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(edit, &out);
  RunUntilIdle();
  EXPECT_EQ(edit->GetText(), "20");
  // The 77 was never entered, so the controller must not have seen it.
  EXPECT_EQ(Temperature(), 20);
}

// One key press from 20 degrees. With by_vexo false the edit adds its own Increment; with it true
// the parameter makes the steps. page_increment is the number of steps for a page key, and asks is
// how often the screen must be consulted.
struct KeyCase {
  const char* what;
  int key;
  bool by_vexo;
  double page_increment;
  int expected;
  // The arrow keys are asked about twice: at the key, and at the step the
  // edit then makes.
  std::size_t asks = 1;
};

class SpinKeyTest : public EditorsTest, public ::testing::WithParamInterface<KeyCase> {};

// From 20 degrees, with the edit's Increment 1 (the parameter's own step is
// one degree).
TEST_P(SpinKeyTest, ActionKeysWriteWhatTheyStandFor) {
  // The increments are set before binding and the key is the only input, so the final value and
  // the number of questions both belong to that one key. A page up of 10 gives 20 + 10 = 30, a
  // page down would give 10 and stops at the minimum of 15, and a parameter step count of 2.7 is
  // cut to 2 and gives 22.
  const KeyCase& c = GetParam();
  auto* edit = TemperatureEdit();
  edit->SetIncrementByVexo(c.by_vexo);
  edit->SetPageUpDownIncrement(c.page_increment);
  ControllerChanges(bound_test::kReducerTemperatureByte, 20);
  Bind();
  KeyClick(edit, c.key);
  RunUntilIdle();
  EXPECT_EQ(Temperature(), c.expected);
  EXPECT_EQ(edit->GetText().toInt(), c.expected);
  EXPECT_EQ(screen_.asked.size(), c.asks);
}

INSTANTIATE_TEST_SUITE_P(Keys, SpinKeyTest,
                         ::testing::Values(KeyCase{"HomeWritesTheMinimum", Qt::Key_Home, false, 10, 15},
                                           KeyCase{"EndWritesTheMaximum", Qt::Key_End, false, 10, 100},
                                           KeyCase{"PageUpAddsTenIncrements", Qt::Key_PageUp, false, 10, 30},
                                           KeyCase{"PageDownTakesTenIncrements", Qt::Key_PageDown, false, 10, 15},
                                           KeyCase{"PageUpStepsTheParameterTruncatedTimes", Qt::Key_PageUp, true, 2.7,
                                                   22},
                                           KeyCase{"PageDownStepsTheParameter", Qt::Key_PageDown, true, 3, 17},
                                           KeyCase{"UpArrowAddsOneIncrement", Qt::Key_Up, false, 10, 21, 2},
                                           KeyCase{"DownArrowStepsTheParameterOnce", Qt::Key_Down, true, 10, 19, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(EditorsTest, TheUpButtonWritesTheSteppedValue) {
  auto* edit = TemperatureEdit();
  ControllerChanges(bound_test::kReducerTemperatureByte, 20);
  Bind();
  // The point is in the edit's own coordinates, as the mouse helpers take the edit as their
  // target.
  const QPoint at = UpButton(edit).center();
  testing_support::MousePress(edit, at);
  testing_support::MouseRelease(edit, at);
  RunUntilIdle();
  EXPECT_EQ(Temperature(), 21);
  EXPECT_EQ(edit->GetText(), "21");
}

// A typed text that is no number is never read as one: Page Up and the up
// button step from the controller's value.
TEST_F(EditorsTest, PageUpAndTheUpButtonStepFromTheControllersValueOverATypo) {
  auto* edit = TemperatureEdit();
  ControllerChanges(bound_test::kReducerTemperatureByte, 20);
  Bind();
  KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // The ticks after this run with the unreadable text in place, so Page Up finds the text still
  // there and has to take its base from the parameter: 20 + 10 = 30.
  TypeText(edit, "4..");
  RunUntilIdle();
  KeyClick(edit, Qt::Key_PageUp);
  RunUntilIdle();
  EXPECT_EQ(Temperature(), 30);
  EXPECT_EQ(edit->GetText(), "30");

  KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // A lone minus sign is the second kind of unfinished number. The button must go from the 30 just
  // written to 31.
  TypeText(edit, "-");
  RunUntilIdle();
  const QPoint at = UpButton(edit).center();
  testing_support::MousePress(edit, at);
  testing_support::MouseRelease(edit, at);
  RunUntilIdle();
  EXPECT_EQ(Temperature(), 31);
  EXPECT_EQ(edit->GetText(), "31");
}

TEST_F(EditorsTest, AVetoedEnterLeavesTheControllerAndTheEditAtTheOldValue) {
  auto* edit = TemperatureEdit();
  ControllerChanges(bound_test::kReducerTemperatureByte, 20);
  Bind();
  // The veto is switched on after binding, so it applies to the Enter below and not to the set-up.
  screen_.allow_change = false;
  KeyClick(edit, Qt::Key_A, Qt::ControlModifier);
  TypeText(edit, "60");
  KeyClick(edit, Qt::Key_Return);
  RunUntilIdle();
  // Asked with the value the parameter took.
  EXPECT_DOUBLE_EQ(screen_.asked.back(), 60);
  EXPECT_EQ(Temperature(), 20);
  EXPECT_EQ(edit->GetText(), "20");
}

TEST_F(EditorsTest, ASpinEditClampsWhatItShowsAndItsNextKeyWritesThat) {
  auto* edit = TemperatureEdit();
  edit->SetMinValue(0);
  edit->SetMaxValue(25);
  ControllerChanges(bound_test::kReducerTemperatureByte, 40);
  Bind();
  // The limit of 25 acts on the display alone: the controller still has 40 and nothing was sent by
  // showing it.
  EXPECT_EQ(edit->GetText(), "25");
  EXPECT_DOUBLE_EQ(edit->GetParameterValue(), 25);
  EXPECT_EQ(Temperature(), 40);
  // Shift types no character, yet as a key press it is enough to make the edit write the value it
  // shows.
  KeyClick(edit, Qt::Key_Shift);
  RunUntilIdle();
  EXPECT_EQ(Temperature(), 25);
}

// An unbound spin edit (a screen shows "---" in it) only passes its keys on
// to the screen: nothing is read from a parameter and nothing is written.
TEST_F(EditorsTest, AnUnboundSpinEditPassesItsKeysOnAndWritesNothing) {
  auto* unbound = TemperatureEdit();
  // Replaces the 105 given by Make with a number the model does not have; the lookup happens only
  // at Bind.
  unbound->SetParameterNumber(9999);
  // An index beyond the parameter's only value leaves it unbound as well.
  auto* beyond = TemperatureEdit();
  beyond->SetParameterScalarIndex(1);
  Bind();
  for (TQZVexoRXSpinEdit* edit : {unbound, beyond}) {
    edit->SetText("---");
    // These keys would write, step or jump to a limit on a bound edit.
    for (int key : {Qt::Key_Return, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) KeyClick(edit, key);
    RunUntilIdle();
    EXPECT_EQ(edit->GetText(), "---");
    // Typing still types.
    KeyClick(edit, Qt::Key_Backspace);
    TypeText(edit, "5");
    RunUntilIdle();
    // Backspace removes one of the three dashes and the 5 is added behind the other two.
    EXPECT_EQ(edit->GetText(), "--5");
  }
  // Six keys for each of the two edits: the four action keys, Backspace and 5.
  EXPECT_EQ(screen_.notifications, 12);
  EXPECT_TRUE(screen_.asked.empty());
  EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(EditorsTest, ValuesShownOrSetByCodeWriteNothing) {
  auto* edit = TemperatureEdit();
  auto* turbo = Make<TQZVexoCheckBox>(173);
  turbo->SetOnClickVX(MakeClosure(&screen_, &Screen::Notified));
  auto* combo = Make<TQZVexoComboBox_2wer>(102);
  Bind();
  ControllerChanges(bound_test::kTurboByte, 0x08);
  ControllerChanges(bound_test::kCylinderCountByte, 1);
  EXPECT_TRUE(turbo->GetChecked());
  EXPECT_EQ(combo->GetText(), "2 cylinders");
  // Each ControllerChanges asks for the memory image, which counts as a request. Those are removed
  // here so that the zero below speaks only for the three changes made by code.
  emulator_.ClearRequests();
  // Names the base class on purpose, to set the shown number as plain spin edit code would.
  edit->vcl::SpinEdit::SetValue(50);
  turbo->SetChecked(false);
  combo->SetItemIndex(0);
  RunUntilIdle();
  EXPECT_EQ(RequestCount(), 0u);
  EXPECT_TRUE(screen_.asked.empty());
  // The screen still hears of its own change of the mark.
  EXPECT_EQ(screen_.notifications, 1);
}

TEST_F(EditorsTest, ACheckBoxClickWritesTheValueOfItsNewMark) {
  auto* turbo = Make<TQZVexoCheckBox>(173);
  turbo->SetCaptionTranslate("202_40");
  ControllerChanges(bound_test::kTurboByte, 0x00);
  Bind();
  EXPECT_EQ(turbo->GetCaption(), "Turbo engine");
  EXPECT_FALSE(turbo->GetChecked());
  // The mark flips first and the write follows from it: checked stands for 1 and unchecked for 0,
  // which are the values the screen is asked about at the end.
  ClickMark(turbo);
  RunUntilIdle();
  EXPECT_TRUE(turbo->GetChecked());
  // Only the bit of this setting is compared, whatever else the byte holds.
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kTurboByte) & 0x08, 0x08);
  EXPECT_EQ(Received(bound_test::kWriteTurbo).size(), 1u);
  KeyClick(turbo, Qt::Key_Space);
  RunUntilIdle();
  EXPECT_FALSE(turbo->GetChecked());
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kTurboByte) & 0x08, 0);
  EXPECT_EQ(screen_.asked, (std::vector<double>{1, 0}));
}

TEST_F(EditorsTest, AVetoedCheckBoxClickWritesNothingAndPutsTheMarkBack) {
  auto* turbo = Make<TQZVexoCheckBox>(173);
  ControllerChanges(bound_test::kTurboByte, 0x00);
  Bind();
  // Drops the memory image request made by ControllerChanges, so that any request counted below
  // comes from the click.
  emulator_.ClearRequests();
  screen_.allow_change = false;
  ClickMark(turbo);
  RunUntilIdle();
  // The click had already flipped the mark, so finding it clear means the control went back to the
  // parameter's value.
  EXPECT_FALSE(turbo->GetChecked());
  EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(EditorsTest, ACheckBoxWritesTheValueItsScreenPutsInstead) {
  // Checked 30 and unchecked 20 degrees; the screen makes it 55.
  auto* box = Make<TQZVexoCheckBox>(105);
  box->SetOnValue(30);
  box->SetOffValue(20);
  ControllerChanges(bound_test::kReducerTemperatureByte, 20);
  Bind();
  EXPECT_FALSE(box->GetChecked());
  // The click offers 30, the value for checked, and the answer 55 is what gets written.
  screen_.replacement = 55;
  ClickMark(box);
  RunUntilIdle();
  EXPECT_EQ(Temperature(), 55);
  // 55 is neither of its values: the mark stays as the installer set it.
  EXPECT_TRUE(box->GetChecked());
}

TEST_F(EditorsTest, ACheckBoxKeepsItsMarkForAValueThatIsNeitherOfItsValues) {
  auto* box = Make<TQZVexoCheckBox>(102);                // checked 1, unchecked 0
  ControllerChanges(bound_test::kCylinderCountByte, 0);  // 1 cylinder
  Bind();
  EXPECT_TRUE(box->GetChecked());
  ControllerChanges(bound_test::kCylinderCountByte, 1);  // 2 cylinders
  // The byte holds the count less one, so 1 means two cylinders. That matches neither 1 nor 0, and
  // the mark from the former value stays.
  EXPECT_TRUE(box->GetChecked());
}

TEST_F(EditorsTest, TwoRadioButtonsWithCrossedValuesShowAndSetOneSetting) {
  // Parameter 220: switch off at the first pressure error (1) or keep
  // running (0).
  auto* off = Make<TQZVexoRadioButton>(220);
  // The pair is tied together only by the parameter. When one button writes, the other one changes
  // through the refresh that follows.
  off->SetOnValue(1);
  off->SetOffValue(0);
  off->SetCaptionTranslate("202_41");
  auto* keep = Make<TQZVexoRadioButton>(220);
  keep->SetOnValue(0);
  keep->SetOffValue(1);
  keep->SetCaptionTranslate("202_42");
  ControllerChanges(bound_test::kSwitchesByte, 0x00);
  Bind();
  EXPECT_FALSE(off->GetChecked());
  EXPECT_TRUE(keep->GetChecked());
  ClickMark(off);
  RunUntilIdle();
  EXPECT_TRUE(off->GetChecked());
  EXPECT_FALSE(keep->GetChecked());
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kSwitchesByte) & 0x01, 0x01);
  ClickMark(keep);
  RunUntilIdle();
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kSwitchesByte) & 0x01, 0x00);
  // Each click offers the clicked button's value for checked, 1 and then 0. The partner that loses
  // its mark in the refresh asks nothing and writes nothing, so there are two questions and two
  // requests for two clicks.
  EXPECT_EQ(screen_.asked, (std::vector<double>{1, 0}));
  EXPECT_EQ(Received(bound_test::kWriteOffAtFirstPressureError).size(), 2u);
  // The controller changes: both follow.
  ControllerChanges(bound_test::kSwitchesByte, 0x01);
  EXPECT_TRUE(off->GetChecked());
  EXPECT_FALSE(keep->GetChecked());
  EXPECT_EQ(off->GetCaption(), "Off at the first pressure error");
}

TEST_F(EditorsTest, AComboBoxListsTheTranslatedTableAndWritesTheChosenValue) {
  auto* combo = Make<TQZVexoComboBox_2wer>(102);
  // Attached to the second recorder, so the count covers list refreshes alone.
  combo->SetOnValuesRefresh(MakeClosure(&refreshes_, &Screen::Notified));
  Bind();
  ASSERT_EQ(combo->GetItemCount(), 4);
  EXPECT_EQ(combo->GetItem(0), "1 cylinder");
  EXPECT_EQ(combo->GetItem(3), "4 cylinders");
  EXPECT_EQ(combo->GetText(), "4 cylinders");
  // One entry up from the fourth. The screen is asked about the parameter's value 3, while the
  // controller receives the code 02, since codes start at 0 for one cylinder.
  KeyClick(combo, Qt::Key_Up);
  RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "3 cylinders");
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kCylinderCountByte), 2);
  EXPECT_EQ(Received(bound_test::kWriteCylinderCount), std::vector<std::string>{"02"});
  EXPECT_EQ(screen_.asked, std::vector<double>{3});
  ControllerChanges(bound_test::kCylinderCountByte, 0);
  EXPECT_EQ(combo->GetText(), "1 cylinder");
  // A lower bound, because further refreshes between the three named ones do no harm.
  EXPECT_GE(refreshes_.notifications, 3);  // bound, the write, the change
}

TEST_F(EditorsTest, AVetoedChoiceWritesNothingAndSelectsTheParametersValueAgain) {
  auto* combo = Make<TQZVexoComboBox_2wer>(112);
  Bind();
  EXPECT_EQ(combo->GetText(), "MATRIX");
  screen_.allow_change = false;
  // The key moves the selection at once, so showing MATRIX afterwards means that it was set back.
  KeyClick(combo, Qt::Key_Down);
  RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "MATRIX");
  EXPECT_TRUE(Received(bound_test::kWriteInjectorType).empty());
  // Allowed but changed by the screen: its value is written.
  screen_.allow_change = true;
  // The replacement decides, not the entry the key moved to: code 5 is written and the list then
  // selects the text that belongs to it.
  screen_.replacement = 5;
  KeyClick(combo, Qt::Key_Down);
  RunUntilIdle();
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kInjectorTypeByte), 5);
  EXPECT_EQ(combo->GetText(), "ZAVOLI");
}

TEST_F(EditorsTest, AComboBoxWithoutTextsStaysUnboundWithItsList) {
  auto* combo = Make<TQZVexoComboBox_2wer>(107);
  // An entry of the screen's own. Parameter 107 is a pressure without a table of texts, so binding
  // must neither clear the list nor fill it.
  combo->AddItem("kept");
  Bind();
  EXPECT_EQ(combo->GetItemCount(), 1);
  EXPECT_EQ(combo->GetItem(0), "kept");
}

TEST(ComboContrast, EachColourByteFlipsAroundTheMiddle) {
  struct Case {
    vcl::TColor color;
    vcl::TColor contrast;
  };
  // A byte up to 128 becomes 255 and a larger one becomes 0. Colours are stored with blue in the
  // highest of the three bytes, so 0x00818080 has a blue of 129, which turns to 0, while green and
  // red at 128 turn to 255.
  const Case cases[] = {
      {vcl::clNavy, vcl::clWhite},                                  // blue byte 128 is still dark
      {vcl::clRed, vcl::clAqua},                                    // red 255 becomes 0, the others 255
      {vcl::clWhite, vcl::clBlack},      {0x00818080, 0x0000FFFF},  // 129 is light
      {vcl::clWindowText, vcl::clWhite},                            // scheme colours as stored: index 8
  };
  for (const Case& c : cases)
    EXPECT_EQ(TQZVexoComboBox_2wer::ContrastColor(c.color), c.contrast) << std::hex << c.color;
}

TEST_F(EditorsTest, OwnerDrawnEntriesUseTheirFontAndTheContrastColourWhenSelected) {
  auto* combo = Make<TQZVexoComboBox_2wer>(112);
  combo->SetStyle(vcl::ComboStyle::OwnerDrawFixed);
  Bind();
  // Font and text belong to the single entry, so a screen can mark one recommendation without
  // touching the others.
  combo->GetValueItem(1)->font.SetColor(vcl::clNavy);
  combo->GetValueItem(1)->text += " (recommended)";
  testing_support::RecordingCanvas canvas;
  canvas.SetBrushColor(vcl::clHighlight);
  vcl::OwnerDrawState selected;
  selected.selected = true;
  // The drawing handler is called directly with a recording canvas, which makes the order of the
  // drawing steps visible without a window.
  combo->ComboBoxDrawItem(combo, canvas, 1, QRect(0, 20, 100, 18), selected);
  // Drawn again on the same canvas without selection: the entry must set its own font colour anew,
  // as the contrast colour is still in force from the call before.
  combo->ComboBoxDrawItem(combo, canvas, 1, QRect(0, 20, 100, 18), vcl::OwnerDrawState{});
  const std::vector<std::string> expected = {"Brush 8000000D",
                                             "FillRect 0,20 100x18",
                                             "FontColor 800000",
                                             "FontColor FFFFFF",
                                             "TextOut 0,21 MATRIX (recommended)",
                                             "FillRect 0,20 100x18",
                                             "FontColor 800000",
                                             "TextOut 0,21 MATRIX (recommended)"};
  // The first line is the test's own brush setting. The selected entry sets navy and then its
  // contrast, white; the plain one stops at navy. The text starts one pixel below the top of the
  // rectangle, at 21.
  EXPECT_EQ(canvas.calls, expected);
}

TEST_F(EditorsTest, TheOpenedListIsAsWideAsItsWidestEntry) {
  // Bind is not called, so the list holds only the entries added here.
  auto* combo = Make<TQZVexoComboBox_2wer>(0);
  combo->AddItem("abcdefgh");   // 48 pixels on the recording canvas: 58
  combo->AddItem("abcdefghi");  // 54: not beyond 58
  testing_support::RecordingCanvas canvas;
  // The canvas counts 6 pixels a character and an entry adds a margin of 10: 8 characters give 48
  // + 10 = 58. A later entry counts only if its bare text is wider than the width reached so far,
  // which 54 is not.
  EXPECT_EQ(combo->DroppedWidth(canvas), 58);
  combo->AddItem("abcdefghijk");  // 66: 76
  EXPECT_EQ(combo->DroppedWidth(canvas), 76);
  combo->SetDropDownCount(2);  // a scroll bar
  // Three entries no longer fit into two rows, which adds 15 pixels for the scroll bar.
  EXPECT_EQ(combo->DroppedWidth(canvas), 91);
}

TEST_F(EditorsTest, OwnerDrawnItemsAreAsHighAsTheirTallestFont) {
  auto* combo = Make<TQZVexoComboBox_2wer>(112);
  Bind();
  combo->SetItemHeight(40);
  EXPECT_EQ(combo->GetItemHeight(), 40);  // not owner-drawn: its own height
  combo->SetStyle(vcl::ComboStyle::OwnerDrawFixed);
  combo->SetItemHeight(40);  // ignored
  const int plain = combo->GetItemHeight();
  // The 40 set before the change of style must not survive it, and neither may the one set after
  // it.
  EXPECT_LT(plain, 40);
  // One taller entry is enough to raise all rows, and the row must leave at least two pixels
  // beyond the font's height of 30.
  combo->GetValueItem(3)->font.SetHeight(30);
  EXPECT_GE(combo->GetItemHeight(), 32);
}

}  // namespace
