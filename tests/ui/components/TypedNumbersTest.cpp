// Numbers typed into the bound spin edits of a generation-8 controller's gas
// settings, key by key as an installer types them, with the program's turn
// (its events, its refresh tick and the link) between every two keys: what
// the controller receives for a typo, for a number beyond the limits and
// after selecting the whole text to type over it.
//
// The controller answers in real time, so only outcomes are asserted.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo8Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/params/FrameFixture.h"
#include "ui/vcl/PageControl.h"

namespace {

using testing_support::KeyPress;
using testing_support::KeyRelease;

// Where the controller keeps the two settings (memory-image offsets), and
// the commands that write them.
constexpr std::size_t kCutOffByte = 1021;   // 700: extra-injection cut-off, raw x 0.1 ms, 0 to 5.0
constexpr std::size_t kMaxLoadByte = 1279;  // 710: maximum load on gas, %, 0 to 100
constexpr std::uint8_t kWriteCutOff = 70;
constexpr std::uint8_t kWriteMaxLoad = 73;

class TypedNumbers : public params_test::FrameFixture<TVexo_v8, emulator::Vexo8Controller> {
 protected:
  TypedNumbers() {
    controller_.SetImageByte(kCutOffByte, 20);   // 2.0 ms
    controller_.SetImageByte(kMaxLoadByte, 80);  // 80 %
  }

  void SetUp() override {
    FrameFixture::SetUp();
    frame_->PageControl1->SetActivePage(frame_->TabUstSterownikaGazu);
    Turn();
    controller_.ClearRequests();
  }

  TQZVexoRXSpinEdit* MaxLoad() { return Find<TQZVexoRXSpinEdit>("QZVexoRXSpinEdit11"); }
  TQZVexoRXSpinEdit* CutOff() { return Find<TQZVexoRXSpinEdit>("QZVexoRXSpinEdit12"); }

  // What the program does between two keys of the installer.
  void Turn() { rig_.RunUntilIdle(); }

  void Key(QWidget* edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    KeyPress(edit, key, modifiers, text);
    Turn();
    KeyRelease(edit, key, modifiers, text);
    Turn();
  }

  // Ctrl held down, A pressed and let go, Ctrl let go.
  void SelectAll(QWidget* edit) {
    KeyPress(edit, Qt::Key_Control, Qt::ControlModifier);
    Turn();
    Key(edit, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    KeyRelease(edit, Qt::Key_Control, Qt::NoModifier);
    Turn();
  }

  // "\b" stands for Backspace.
  void Type(QWidget* edit, const QString& text) {
    for (QChar ch : text) {
      if (ch == '\b') {
        Key(edit, Qt::Key_Backspace);
      } else {
        Key(edit, ch.unicode(), Qt::NoModifier, QString(ch));
      }
    }
  }

  // The edit focused, its text selected and `text` typed over it.
  void TypeOver(TQZVexoRXSpinEdit* edit, const QString& text) {
    edit->setFocus();
    Turn();
    SelectAll(edit);
    Type(edit, text);
  }

  std::vector<std::string> Received(std::uint8_t command) const { return rig_.Received(command); }
};

struct TypoCase {
  const char* what;
  bool max_load;  // else the cut-off threshold
  const char* typed;
};

class TypoTest : public TypedNumbers, public ::testing::WithParamInterface<TypoCase> {};

// A text that is no number is refused when Enter is pressed: the controller
// receives nothing and keeps its value, and the edit shows that value again.
TEST_P(TypoTest, IsRefusedAndWritesNothing) {
  const TypoCase& c = GetParam();
  TQZVexoRXSpinEdit* edit = c.max_load ? MaxLoad() : CutOff();
  const std::uint8_t command = c.max_load ? kWriteMaxLoad : kWriteCutOff;
  const std::size_t byte = c.max_load ? kMaxLoadByte : kCutOffByte;
  const std::uint8_t held = controller_.GetImageByte(byte);
  const QString shown = c.max_load ? "80" : "2,0";
  ASSERT_EQ(edit->GetText(), shown);

  TypeOver(edit, c.typed);
  EXPECT_EQ(edit->GetText(), QString(c.typed).remove('\b'));
  controller_.ClearRequests();
  Key(edit, Qt::Key_Return);
  EXPECT_TRUE(Received(command).empty()) << ::testing::PrintToString(Received(command));
  EXPECT_EQ(controller_.GetImageByte(byte), held);
  EXPECT_EQ(edit->GetText(), shown);
}

INSTANTIATE_TEST_SUITE_P(Typos, TypoTest,
                         ::testing::Values(TypoCase{"TwoCommasInTheLoad", true, "8,5,"},
                                           TypoCase{"ADoubleCommaInTheThreshold", false, "1,,8"},
                                           TypoCase{"NothingLeft", true, "\b"}, TypoCase{"ASignAlone", false, "-"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Ctrl+A selects the whole text and writes nothing; the selection outlives
// the ticks that follow, so the digits typed next replace the text. Pressed
// slowly, the Ctrl key's own write of the shown value is answered before A;
// pressed quickly, the answer and its refresh come after the selection.
TEST_F(TypedNumbers, SelectingTheTextWritesNothingAndTheDigitsReplaceIt) {
  for (const bool quickly : {false, true}) {
    SCOPED_TRACE(quickly ? "quickly" : "slowly");
    TQZVexoRXSpinEdit* edit = CutOff();
    controller_.SetImageByte(kCutOffByte, 20);
    rig_.ReadImageAgain();
    edit->setFocus();
    Turn();
    ASSERT_EQ(edit->GetText(), "2,0");
    KeyPress(edit, Qt::Key_Control, Qt::ControlModifier);
    if (!quickly) Turn();
    controller_.ClearRequests();
    KeyPress(edit, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    Turn();
    if (!quickly) {
      EXPECT_TRUE(Received(kWriteCutOff).empty()) << ::testing::PrintToString(Received(kWriteCutOff));
    }
    KeyRelease(edit, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    Turn();
    KeyRelease(edit, Qt::Key_Control, Qt::NoModifier);
    Turn();
    EXPECT_EQ(edit->findChild<QLineEdit*>()->selectedText(), "2,0");
    EXPECT_EQ(controller_.GetImageByte(kCutOffByte), 20);
    Type(edit, "1,5");
    EXPECT_EQ(edit->GetText(), "1,5");
    EXPECT_EQ(controller_.GetImageByte(kCutOffByte), 20);
    Key(edit, Qt::Key_Return);
    // 1.5 ms is raw 15.
    EXPECT_EQ(controller_.GetImageByte(kCutOffByte), 15);
    ASSERT_FALSE(Received(kWriteCutOff).empty());
    EXPECT_EQ(Received(kWriteCutOff).back(), "0F");
    EXPECT_EQ(edit->GetText(), "1,5");
  }
}

// A number beyond the parameter's limits is written as the limit it passes.
TEST_F(TypedNumbers, ANumberBeyondTheLimitsWritesTheLimit) {
  TypeOver(MaxLoad(), "150");
  Key(MaxLoad(), Qt::Key_Return);
  EXPECT_EQ(controller_.GetImageByte(kMaxLoadByte), 100);
  EXPECT_EQ(MaxLoad()->GetText(), "100");

  TypeOver(CutOff(), "7");
  Key(CutOff(), Qt::Key_Return);
  // 5.0 ms is raw 50.
  EXPECT_EQ(controller_.GetImageByte(kCutOffByte), 50);
  EXPECT_EQ(CutOff()->GetText(), "5,0");

  TypeOver(MaxLoad(), "-5");
  Key(MaxLoad(), Qt::Key_Return);
  EXPECT_EQ(controller_.GetImageByte(kMaxLoadByte), 0);
  EXPECT_EQ(MaxLoad()->GetText(), "0");
}

// Home and End alone set the least and the greatest value; with Shift held
// they select the text up to that end, as in any text field, and write
// nothing: the controller keeps its value and the selection stays.
TEST_F(TypedNumbers, ShiftWithHomeOrEndSelectsAndWritesNothing) {
  struct Case {
    int key;
    const char* cursor_at;  // where the cursor is put first
  };
  for (const Case& c : {Case{Qt::Key_Home, "end"}, Case{Qt::Key_End, "start"}}) {
    SCOPED_TRACE(c.key == Qt::Key_Home ? "Shift+Home" : "Shift+End");
    TQZVexoRXSpinEdit* edit = CutOff();
    edit->setFocus();
    Turn();
    ASSERT_EQ(edit->GetText(), "2,0");
    QLineEdit* line = edit->findChild<QLineEdit*>();
    line->setCursorPosition(std::string(c.cursor_at) == "end" ? line->text().size() : 0);
    KeyPress(edit, Qt::Key_Shift, Qt::ShiftModifier);
    Turn();
    Key(edit, c.key, Qt::ShiftModifier);
    KeyRelease(edit, Qt::Key_Shift, Qt::NoModifier);
    Turn();
    // Home would have written 0, End 5.0 ms (raw 50).
    EXPECT_EQ(controller_.GetImageByte(kCutOffByte), 20);
    EXPECT_EQ(edit->GetText(), "2,0");
    EXPECT_EQ(line->selectedText(), "2,0");
  }
}

}  // namespace
