// The value editors: combo box, list box, edit, mask edit, spin edit and memo.
// What matters most here: code-driven changes raise no events, the key
// handlers see keys first, and a spin edit whose text is locked still steps.
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionSpinBox>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "support/qt/RecordingCanvas.h"
#include "support/qt/WidgetDriver.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/ListBox.h"
#include "ui/vcl/MaskEdit.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpinEdit.h"

namespace {

using testing_support::KeyClick;
using testing_support::TypeText;
using vcl_test::EventRecorder;

// Drives the editing controls with synthetic keys, mouse presses and property writes, then
// compares the resulting value or text with the events that were raised. Handlers are closures
// bound to recorder_, whose swallow and replace fields also let a test change a key on its way to
// the control. ComboTest and SpinTest fill their control first and attach the handlers last, so
// setting up leaves no events behind. The controls are Qt children of host_, which window_ owns.
class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : window_(std::make_unique<QWidget>()) {
    host_ = new vcl::Panel(window_.get());
    host_->SetBounds(0, 0, 400, 300);
  }
  std::unique_ptr<QWidget> window_;
  vcl::Panel* host_;
  EventRecorder recorder_;
};

class ComboTest : public EditorTest {
 protected:
  ComboTest() {
    combo_ = new vcl::ComboBox(host_);
    combo_->setObjectName("Combo");
    combo_->SetBounds(10, 10, 150, 22);
    // In this style the text can only be one of the entries; tests that type into the box switch
    // to DropDown first.
    combo_->SetStyle(vcl::ComboStyle::DropDownList);
    for (const char* text : {"Zero", "One", "Two"}) combo_->AddItem(text);
    combo_->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
    combo_->SetOnChange(MakeClosure(&recorder_, &EventRecorder::Change));
  }
  vcl::ComboBox* combo_;
};

TEST_F(ComboTest, AnIndexSetFromCodeRaisesNothing) {
  // Adding entries must not select the first one, as a plain QComboBox would do.
  EXPECT_EQ(combo_->GetItemIndex(), -1);
  combo_->SetItemIndex(2);
  // In the list style, writing the text selects the matching entry, here index 1 in place of 2.
  combo_->SetText("One");
  EXPECT_EQ(combo_->GetItemIndex(), 1);
  combo_->ClearItems();
  combo_->AddItem("Again");
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(ComboTest, TheUsersChoiceClicksThenSelects) {
  combo_->SetItemIndex(0);
  KeyClick(combo_, Qt::Key_Down);
  EXPECT_EQ(combo_->GetItemIndex(), 1);
  // Without an OnSelect handler OnChange stands in for it.
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"click Combo", "change Combo"}));
  // The OnChange handler stays attached, but with an OnSelect handler present it is no longer
  // called for a choice: the second list has "other" where "change" stood.
  combo_->SetOnSelect(MakeClosure(&recorder_, &EventRecorder::Other));
  recorder_.events.clear();
  KeyClick(combo_, Qt::Key_Down);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"click Combo", "other Combo"}));
}

TEST_F(ComboTest, EditingTheTextOfAnEditableBoxRaisesOnChange) {
  combo_->SetStyle(vcl::ComboStyle::DropDown);
  combo_->SetText("100");
  EXPECT_TRUE(recorder_.events.empty());
  // Moves the caret behind "100", so that the typed 0 is appended and gives "1000". One typed
  // character raises one change and no click.
  KeyClick(combo_, Qt::Key_End);
  TypeText(combo_, "0");
  EXPECT_EQ(combo_->GetText(), "1000");
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"change Combo"});
}

TEST_F(ComboTest, KeyPressHandlersFilterTheTypedCharacters) {
  combo_->SetStyle(vcl::ComboStyle::DropDown);
  combo_->SetOnKeyPress(MakeClosure(&recorder_, &EventRecorder::KeyPress));
  // The recorder's key press handler drops this character before the box inserts it, so "5x0"
  // arrives as "50".
  recorder_.swallow_char = 'x';
  TypeText(combo_, "5x0");
  EXPECT_EQ(combo_->GetText(), "50");
}

// Payload attached to an entry. The box hands back the base pointer, and the tests cast it down to
// read value.
struct Marker : vcl::ItemObject {
  explicit Marker(int v) : value(v) {}
  int value;
};

TEST_F(EditorTest, ASortedBoxKeepsEntriesInOrderWithTheirObjects) {
  auto* combo = new vcl::ComboBox(host_);
  combo->SetStyle(vcl::ComboStyle::DropDownList);
  // These live on the test's stack, so the box holds mere pointers to them and must not delete
  // them.
  Marker b(2), a(1), c(3);
  combo->AddItem("beta", &b);
  combo->AddItem("Alpha", &a);
  // Sorting is switched on after two entries are in, so it has to reorder what exists and carry
  // the objects along: "Alpha" moves to index 0 together with a. Later additions go to their
  // sorted place, and AddItem returns that index.
  combo->SetSorted(true);
  EXPECT_EQ(combo->AddItem("gamma", &c), 2);
  EXPECT_EQ(combo->GetItem(0), "Alpha");
  EXPECT_EQ(combo->GetItem(1), "beta");
  EXPECT_EQ(static_cast<Marker*>(combo->GetItemObject(0))->value, 1);
  EXPECT_EQ(static_cast<Marker*>(combo->GetItemObject(1))->value, 2);
  EXPECT_EQ(combo->GetItemObject(2), &c);
  // The lookup ignores case, since the entry is stored as "beta".
  EXPECT_EQ(combo->IndexOfItem("BETA"), 1);
}

struct DrawLog {
  void Draw(QObject*, vcl::Canvas& canvas, int index, const QRect& rect, vcl::OwnerDrawState state) {
    // The brush is read before anything is painted, so it shows the colour the box prepared for
    // the handler.
    calls.push_back({index, state.combo_box_edit, canvas.GetBrushColor()});
    canvas.FillRect(rect);
    canvas.TextOut(rect.left(), rect.top() + 1, "#" + QString::number(index));
  }
  struct Call {
    int index;
    // True for the field of the closed box, false for an entry of the open list.
    bool edit_part;
    vcl::TColor brush;
  };
  std::vector<Call> calls;
};

TEST_F(ComboTest, AnOwnerDrawnBoxDrawsItsEditPartAndItsEntriesThroughTheHandler) {
  DrawLog log;
  combo_->SetStyle(vcl::ComboStyle::OwnerDrawFixed);
  combo_->SetItemHeight(15);
  combo_->SetOnDrawItem(MakeClosure(&log, &DrawLog::Draw));
  combo_->SetItemIndex(1);
  // Paints the closed box, which calls the handler once, for the selected entry in the field.
  combo_->grab();
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].index, 1);
  EXPECT_TRUE(log.calls[0].edit_part);
  EXPECT_EQ(log.calls[0].brush, vcl::clWindow);

  // The entries of the open list, the second one selected.
  log.calls.clear();
  QAbstractItemView* list = combo_->view();
  // Holds three entries of 15 pixels. The entries are painted straight through the view's
  // delegate, so the list need not be opened.
  QImage image(150, 45, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int row = 0; row < 3; ++row) {
    QStyleOptionViewItem option;
    option.rect = QRect(0, row * 15, 150, 15);
    option.state = QStyle::State_Enabled;
    // The selected state is what makes the box prepare the highlight colour for entry 1 instead of
    // the window colour.
    if (row == 1) option.state |= QStyle::State_Selected;
    list->itemDelegate()->paint(&painter, option, combo_->model()->index(row, 0));
  }
  ASSERT_EQ(log.calls.size(), 3u);
  EXPECT_FALSE(log.calls[0].edit_part);
  EXPECT_EQ(log.calls[0].brush, vcl::clWindow);
  EXPECT_EQ(log.calls[1].brush, vcl::clHighlight);
  // The delegate must report the item height set above, or the rows of the open list would not
  // match it.
  EXPECT_EQ(list->itemDelegate()->sizeHint(QStyleOptionViewItem(), combo_->model()->index(0, 0)).height(), 15);
}

TEST_F(ComboTest, WithoutAHandlerAnOwnerDrawnEntryIsItsTextAtTheLeft) {
  combo_->SetStyle(vcl::ComboStyle::OwnerDrawFixed);
  testing_support::RecordingCanvas canvas;
  vcl::OwnerDrawState state;
  combo_->DrawItem(canvas, 2, QRect(0, 0, 100, 15), state);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"FillRect 0,0 100x15", "TextOut 2,0 Two"}));
  canvas.calls.clear();
  // The index -1 stands for no selection: the background is still filled, but there is no text to
  // write.
  combo_->DrawItem(canvas, -1, QRect(0, 0, 100, 15), state);
  EXPECT_EQ(canvas.calls, std::vector<std::string>{"FillRect 0,0 100x15"});
}

TEST_F(ComboTest, TheCanvasMeasuresWithTheBoxsFont) {
  vcl::Font font;
  // The expected width is measured with the same font, so the check does not depend on which fonts
  // are installed.
  font.SetHeight(20);
  combo_->SetFont(font);
  const QFontMetrics metrics(font.ToQFont(combo_->font()));
  EXPECT_EQ(combo_->GetCanvas().TextWidth("Two"), metrics.horizontalAdvance("Two"));
  combo_->SetDroppedWidth(300);
  EXPECT_EQ(combo_->view()->minimumWidth(), 300);
}

TEST_F(EditorTest, AListBoxClicksOnlyForTheUsersSelection) {
  auto* list = new vcl::ListBox(host_);
  list->setObjectName("List");
  list->SetBounds(10, 10, 100, 100);
  for (const char* text : {"classic", "grey", "black"}) list->AddItem(text);
  list->SetOnClick(MakeClosure(&recorder_, &EventRecorder::Click));
  EXPECT_EQ(list->GetItemIndex(), -1);
  // The write from code is silent; the Down key then moves from 1 to 2 and gives the single click.
  list->SetItemIndex(1);
  EXPECT_TRUE(recorder_.events.empty());
  KeyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->GetItemIndex(), 2);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"click List"});
  list->SetItemIndex(-1);
  EXPECT_EQ(list->GetItemIndex(), -1);
}

TEST_F(EditorTest, AnEditsSelectionLengthAndReadOnly) {
  auto* edit = new vcl::Edit(host_);
  edit->SetText("1,25");
  // Setting the start drops any selection and leaves a length of 0, so the start has to be written
  // before the length. In "1,50", start 1 and length 2 select ",5".
  edit->SetSelStart(1);
  EXPECT_EQ(edit->GetSelStart(), 1);
  EXPECT_EQ(edit->GetSelLength(), 0);
  edit->SetSelLength(2);
  EXPECT_EQ(edit->GetSelStart(), 1);
  EXPECT_EQ(edit->GetSelLength(), 2);
  edit->SetText("1,50");  // restoring caret and selection after a rewrite
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  EXPECT_EQ(edit->selectedText(), ",5");

  // The limit cuts off typing after three characters: of "12345" only "123" gets in.
  edit->SetMaxLength(3);
  edit->SetText("");
  TypeText(edit, "12345");
  EXPECT_EQ(edit->GetText(), "123");

  edit->SetReadOnly(true);
  // A read-only edit still passes keys to its handler: 57 is the code of the 9 key, while the text
  // stays "123".
  edit->SetOnKeyDown(MakeClosure(&recorder_, &EventRecorder::KeyDown));
  TypeText(edit, "9");
  EXPECT_EQ(edit->GetText(), "123");
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"down 57"});
}

TEST_F(EditorTest, KeyHandlersCanSwallowOrReplaceAKey) {
  auto* edit = new vcl::Edit(host_);
  edit->SetOnKeyDown(MakeClosure(&recorder_, &EventRecorder::KeyDown));
  edit->SetOnKeyPress(MakeClosure(&recorder_, &EventRecorder::KeyPress));
  edit->SetOnKeyUp(MakeClosure(&recorder_, &EventRecorder::KeyUp));
  recorder_.swallow_char = 'a';
  recorder_.replace_char = '.';
  recorder_.replacement_char = ',';
  // The "a" is swallowed and the "." is replaced by ",", which turns the four typed characters
  // into "1,5".
  TypeText(edit, "1a.5");
  EXPECT_EQ(edit->GetText(), "1,5");
  // Swallowing in the key down handler stops the key before the edit acts on it, so Backspace
  // deletes nothing.
  recorder_.swallow_key = vcl::key::kBack;
  KeyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->GetText(), "1,5");
  // One typed character gives down, press and up in this order; down and up carry the key code,
  // press the character.
  EXPECT_EQ(recorder_.events.front(), "down 49");
  EXPECT_EQ(recorder_.events[1], "press 1");
  EXPECT_EQ(recorder_.events[2], "up 49");
}

TEST(MaskEditMask, MasksTranslateToQt) {
  // The meanings of 9 and 0 are swapped between the two notations: 9 is an optional digit here and
  // 0 in Qt. The leading "!" is dropped, the third field becomes Qt's blank character, "_" if it
  // is absent, and the middle field has no place in the Qt mask.
  EXPECT_EQ(vcl::MaskEdit::ToQtInputMask("!9,99;1;0"), "0,00;0");
  EXPECT_EQ(vcl::MaskEdit::ToQtInputMask("00:00;1;_"), "99:99;_");
  EXPECT_EQ(vcl::MaskEdit::ToQtInputMask(">LL-000"), ">AA-999;_");
  // An escaped character is a literal, so the A stays as it is and the 9 after it is translated.
  EXPECT_EQ(vcl::MaskEdit::ToQtInputMask("\\A9"), "\\A0;_");
  EXPECT_EQ(vcl::MaskEdit::ToQtInputMask(""), "");
}

TEST_F(EditorTest, AMaskEditReadsUnfilledPlacesAsSpaces) {
  auto* edit = new vcl::MaskEdit(host_);
  edit->SetEditMask("!9,99;1;0");
  edit->SetText("1,25");
  EXPECT_EQ(edit->GetText(), "1,25");
  edit->SetText(",5");
  // The blank character of this mask is 0, so the field shows "0,50" for ",5", while GetText
  // returns spaces for the two places nobody filled.
  EXPECT_EQ(edit->GetEditText(), "0,50");
  EXPECT_EQ(edit->GetText(), " ,5 ");

  auto* no_literals = new vcl::MaskEdit(host_);
  // The 0 in the second field leaves the literals out of GetText, so the colon is missing from the
  // result.
  no_literals->SetEditMask("00:00;0;_");
  no_literals->SetText("12:34");
  EXPECT_EQ(no_literals->GetText(), "1234");
}

class SpinTest : public EditorTest {
 protected:
  SpinTest() {
    spin_ = new vcl::SpinEdit(host_);
    spin_->setObjectName("Spin");
    spin_->SetBounds(10, 10, 120, 24);
    spin_->SetMinValue(-25);
    spin_->SetMaxValue(25);
    spin_->SetValue(5);
    // Steps up are recorded as "click" and steps down as "other", so the event list shows the
    // direction.
    spin_->SetOnTopClick(MakeClosure(&recorder_, &EventRecorder::Click));
    spin_->SetOnBottomClick(MakeClosure(&recorder_, &EventRecorder::Other));
  }

  // Asks the current style where it puts a step button, so the tests hit it under different
  // styles. The option has to describe the widget as it is drawn, with its frame and both steps
  // enabled, for the rectangle to match.
  QRect ButtonRect(QStyle::SubControl button) const {
    QStyleOptionSpinBox option;
    option.initFrom(spin_);
    option.rect = spin_->rect();
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    return spin_->style()->subControlRect(QStyle::CC_SpinBox, &option, button, spin_);
  }

  void PressButton(QStyle::SubControl button) {
    const QPoint at = ButtonRect(button).center();
    testing_support::MousePress(spin_, at);
    testing_support::MouseRelease(spin_, at);
  }

  vcl::SpinEdit* spin_;
};

TEST_F(SpinTest, AReadOnlySpinEditStillStepsWithItsButtonsAndArrowKeys) {
  // Locks the text alone. The value runs 5, 6, 5, 4 with the buttons and back to 5 with the arrow
  // key, which reports a top click just like the button.
  spin_->SetEditorEnabled(false);
  PressButton(QStyle::SC_SpinBoxUp);
  EXPECT_EQ(spin_->GetValue(), 6);
  PressButton(QStyle::SC_SpinBoxDown);
  PressButton(QStyle::SC_SpinBoxDown);
  EXPECT_EQ(spin_->GetValue(), 4);
  KeyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(spin_->GetValue(), 5);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"click Spin", "other Spin", "other Spin", "click Spin"}));

  TypeText(spin_, "9");
  EXPECT_EQ(spin_->GetText(), "5");
}

TEST_F(SpinTest, StepsStayWithinTheLimitsUnlessBothAreEqual) {
  spin_->SetValue(40);
  EXPECT_EQ(spin_->GetValue(), 25);
  KeyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(spin_->GetValue(), 25);
  // Equal limits mean no limits, so 40 is accepted and can be stepped to 41, where the range of
  // -25 to 25 cut it to 25 and held it there.
  spin_->SetMinValue(0);
  spin_->SetMaxValue(0);
  spin_->SetValue(40);
  EXPECT_EQ(spin_->GetValue(), 40);
  KeyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(spin_->GetValue(), 41);
}

TEST_F(SpinTest, PageKeysAndTheWheelDoNotStepButTheKeyHandlerSeesThem) {
  spin_->SetOnKeyDown(MakeClosure(&recorder_, &EventRecorder::KeyDown));
  KeyClick(spin_, Qt::Key_PageUp);
  // One notch of 120 would step an ordinary Qt spin box, as Page Up would. Here the value stays 5,
  // and the key handler receives the key alone.
  QWheelEvent wheel(QPointF(5, 5), spin_->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(spin_, &wheel);
  EXPECT_EQ(spin_->GetValue(), 5);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"down 33"});
}

TEST_F(SpinTest, DecimalsAndTheDecimalSeparator) {
  // The separator is shared by the whole process, so it is put back at the end. The checks are
  // EXPECT rather than ASSERT, so a failing one does not skip that.
  const QChar saved = vcl::DecimalSeparator();
  vcl::SetDecimalSeparator(',');
  spin_->SetValueType(vcl::SpinValueType::Float);
  spin_->SetDecimal(1);
  spin_->SetIncrement(0.1);
  // The value itself is rounded to one decimal, not just its display: 12.34 reads back as 12.3,
  // and a step of 0.1 down gives 12,2.
  spin_->SetValue(12.34);
  EXPECT_EQ(spin_->GetText(), "12,3");
  EXPECT_DOUBLE_EQ(spin_->GetValue(), 12.3);
  KeyClick(spin_, Qt::Key_Down);
  EXPECT_EQ(spin_->GetText(), "12,2");
  // Rounds to zero and must appear without a minus sign.
  spin_->SetValue(-0.01);
  EXPECT_EQ(spin_->GetText(), "0,0");
  vcl::SetDecimalSeparator(saved);
}

TEST_F(SpinTest, AnyTextWhileUnboundReadsAsTheMinimum) {
  spin_->SetText("---");
  EXPECT_EQ(spin_->GetText(), "---");
  EXPECT_EQ(spin_->GetValue(), -25);
  // Losing the focus is where Qt would normally correct text that is no number; the dashes have to
  // survive it.
  spin_->setFocus();
  spin_->clearFocus();
  EXPECT_EQ(spin_->GetText(), "---");
  // The step starts from the value the dashes read as, the minimum of -25, and so replaces them
  // with -24.
  KeyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(spin_->GetValue(), -24);
  EXPECT_EQ(spin_->GetText(), "-24");
}

TEST_F(SpinTest, TheKeyHandlerSeesEnterBeforeTheFieldAndTheTypedValue) {
  // Reads the value from inside the handler, so the typed text must already count before the field
  // itself has processed Enter. The initial 0 would remain if the handler were never called.
  struct EnterReader {
    void KeyDown(QObject* sender, int& key, vcl::ShiftState) {
      if (key == vcl::key::kReturn) read = static_cast<vcl::SpinEdit*>(sender)->GetValue();
    }
    double read = 0;
  } reader;
  spin_->SetOnKeyDown(MakeClosure(&reader, &EnterReader::KeyDown));
  // Makes the typed 17 replace the 5 instead of being added to it.
  spin_->selectAll();
  TypeText(spin_, "17");
  KeyClick(spin_, Qt::Key_Return);
  EXPECT_EQ(reader.read, 17);
  EXPECT_EQ(spin_->GetValue(), 17);
}

TEST_F(EditorTest, AMemoHoldsLines) {
  auto* memo = new vcl::Memo(host_);
  // An empty memo has no lines at all, not a single empty one, and clearing it returns to that
  // state.
  EXPECT_EQ(memo->GetLineCount(), 0);
  memo->AddLine("1. Voltage");
  memo->AddLine("2. Pressure");
  EXPECT_EQ(memo->GetLineCount(), 2);
  EXPECT_EQ(memo->GetLine(1), "2. Pressure");
  memo->ClearLines();
  EXPECT_EQ(memo->GetLineCount(), 0);
  memo->SetLines({"a", "b", "c"});
  EXPECT_EQ(memo->GetLines(), (QStringList{"a", "b", "c"}));
}

}  // namespace
