/*
 * Covers the dialog box object together with the two text helpers beside it, key translation and
 * placeholder replacement. A box gets its caption from the type, fills queued arguments into the
 * text, turns written line breaks into real ones and hands the result to a sink. The scripted sink
 * records each box, returns queued answers and can run a callback while the box counts as open, so
 * no window is needed. Captions depend on a translator registered for the process, which the
 * fixture installs for its own lifetime.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "core/foundation/DialogBox.h"
#include "core/foundation/DynamicAnsiString.h"
#include "core/foundation/TranslateKey.h"
#include "support/ScopedKeyTranslator.h"
#include "support/ScriptedMessageBoxSink.h"

namespace {

namespace mb = vexo::message_box;
using testing_support::ScopedKeyTranslator;
using testing_support::ScriptedMessageBoxSink;

class DialogBoxTest : public ::testing::Test {
 protected:
  ScopedKeyTranslator translator{
      {{"1400", "Warning"}, {"1401", "Error"}, {"1402", "Information"}, {"1403", "Question"}}};
  // Must be declared before the box, whose initialiser uses it. Members are also destroyed in
  // reverse order, so the sink outlives the box.
  ScriptedMessageBoxSink sink;
  TDialogBox box{sink};
};

struct TypeCase {
  int type;
  const char* caption;
  int flags_added;
  friend std::ostream& operator<<(std::ostream& os, const TypeCase& c) { return os << "type " << c.type; }
};

class DialogBoxTypeTest : public DialogBoxTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(DialogBoxTypeTest, TypeGivesCaptionAndIconAndTheBoxStaysOnTop) {
  const TypeCase& c = GetParam();
  box.Show(static_cast<std::uint8_t>(c.type), "text", mb::kYesNo | mb::kDefaultButton2);
  ASSERT_EQ(sink.boxes().size(), 1u);
  EXPECT_EQ(sink.last().caption, c.caption);
  EXPECT_EQ(sink.last().flags, mb::kYesNo | mb::kDefaultButton2 | c.flags_added | mb::kTopMost);
  EXPECT_EQ(sink.last().text, "text");
}

// Types 0 to 3 take the texts the fixture registers under 1400 to 1403 and add an icon flag. Type
// 4 has a fixed caption and no icon; 7 and 255 stand for unknown types, which still show their
// text under an empty caption.
INSTANTIATE_TEST_SUITE_P(Types, DialogBoxTypeTest,
                         ::testing::Values(TypeCase{0, "Warning", 0x30}, TypeCase{1, "Error", 0x10},
                                           TypeCase{2, "Information", 0x40}, TypeCase{3, "Question", 0x20},
                                           TypeCase{4, "ZORVA 517", 0}, TypeCase{7, "", 0}, TypeCase{255, "", 0}));

TEST_F(DialogBoxTest, ReturnsTheButtonPressed) {
  sink.QueueAnswer(mb::kIdNo);
  sink.QueueAnswer(mb::kIdYes);
  EXPECT_EQ(box.Show(3, "Delete?", mb::kYesNo), mb::kIdNo);
  EXPECT_EQ(box.Show(3, "Delete?", mb::kYesNo), mb::kIdYes);
  // Both queued answers are used up by now, so the sink falls back to kIdOk.
  EXPECT_EQ(box.Show(1, "Failed", 0), mb::kIdOk);
}

TEST_F(DialogBoxTest, ArgumentsFillTheirPlaceholdersLeftToRightByKind) {
  box.AddTextArgument("%s", "FTDI");
  box.AddIntArgument("%d", -42);
  box.AddTextArgument("%s", "COM3");
  box.AddFloatArgument("%f", 1.23456);
  // Each argument replaces the first occurrence of its placeholder that is left, in the order of
  // adding: FTDI takes the first %s and COM3 the second.
  box.Show(2, "Port %s, error %d; then %s at %f V", 0);
  EXPECT_EQ(sink.last().text, "Port FTDI, error -42; then COM3 at 1.235 V");
}

TEST_F(DialogBoxTest, MissingPlaceholderIsDroppedAndArgumentsServeOneShowOnly) {
  box.AddTextArgument("%x", "never");
  box.AddTextArgument("", "empty placeholder");
  box.AddFloatArgument("%s", 2.5);
  box.AddFloatArgument("%s", 3.0);
  box.Show(0, "[%s] [%s] [%s]", 0);
  // The two unusable arguments do not hold up the ones behind them. A placeholder is plain text,
  // so %s also takes a float, and 3.0 is written without decimals. The third %s has no argument
  // left and stays.
  EXPECT_EQ(sink.last().text, "[2.5] [3] [%s]");
  box.Show(0, "%s %x", 0);
  EXPECT_EQ(sink.last().text, "%s %x");
}

TEST_F(DialogBoxTest, BackslashNBecomesALineBreakAlsoInsideArguments) {
  box.AddTextArgument("%s", "a\\nb");
  // The doubled backslash in the source is a single one at run time, so the text holds a backslash
  // followed by n. A backslash followed by anything else, or by nothing, stays as it is.
  box.Show(2, "first\\nsecond: %s\\n\\n", 0);
  EXPECT_EQ(sink.last().text, "first\nsecond: a\nb\n\n");
  box.Show(2, "no break \\ n here\\", 0);
  EXPECT_EQ(sink.last().text, "no break \\ n here\\");
}

TEST_F(DialogBoxTest, ShowingIsTrueOnlyWhileABoxIsOpenAndArgumentsQueuedMeanwhileWait) {
  std::vector<bool> showing;
  sink.while_open = [&](const ScriptedMessageBoxSink::Box&) {
    showing.push_back(box.IsShowing());
    // Queues during the first box only. The argument must survive the end of that Show and fill
    // the second box, which proves that Show does not clear the queue after the sink returns.
    if (showing.size() == 1) box.AddTextArgument("%s", "queued while open");
  };
  EXPECT_FALSE(box.IsShowing());
  box.AddTextArgument("%s", "first");
  box.Show(2, "%s", 0);
  EXPECT_FALSE(box.IsShowing());
  box.Show(2, "%s", 0);
  EXPECT_EQ(sink.boxes()[0].text, "first");
  EXPECT_EQ(sink.boxes()[1].text, "queued while open");
  EXPECT_EQ(showing, (std::vector<bool>{true, true}));
}

TEST_F(DialogBoxTest, ABoxThatFailsDoesNotLeaveTheObjectShowing) {
  sink.while_open = [](const ScriptedMessageBoxSink::Box&) { throw std::runtime_error("no display"); };
  // The exception passes through Show, so the showing state has to be undone during unwinding as
  // well as on a normal return.
  EXPECT_THROW(box.Show(1, "x", 0), std::runtime_error);
  EXPECT_FALSE(box.IsShowing());
}

TEST_F(DialogBoxTest, ShowMessageBoxPassesTheBoxThroughOnTopWithoutTheCounter) {
  sink.while_open = [&](const ScriptedMessageBoxSink::Box&) { EXPECT_FALSE(box.IsShowing()); };
  box.AddTextArgument("%s", "kept");
  box.ShowMessageBox("raw %s\\n", "caption", mb::kOkCancel);
  EXPECT_EQ(sink.last().text, "raw %s\\n");
  EXPECT_EQ(sink.last().caption, "caption");
  EXPECT_EQ(sink.last().flags, mb::kOkCancel | mb::kTopMost);
  // The callback expects IsShowing to be false, which does not hold during Show, so it has to go
  // before the next call.
  sink.while_open = nullptr;
  box.Show(4, "%s", 0);
  EXPECT_EQ(sink.last().text, "kept");
}

// Uses no fixture, because the fixture would register a translator.
TEST(DialogBoxNoTranslatorTest, CaptionsAreErrWithoutABrandController) {
  ScriptedMessageBoxSink sink;
  TDialogBox box(sink);
  box.Show(1, "text", 0);
  EXPECT_EQ(sink.last().caption, "err");
}

TEST(TranslateKeyTest, AsksTheRegisteredTranslatorOrAnswersErr) {
  EXPECT_EQ(TranslateKey("840"), "err");
  {
    ScopedKeyTranslator translator({{"840", "Already running"}});
    EXPECT_EQ(TranslateKey("840"), "Already running");
    EXPECT_EQ(TranslateKey("9999"), "9999 -Err in transl.");
  }
  EXPECT_EQ(TranslateKey("840"), "err");
}

TEST(DynamicAnsiStringTest, EveryReplacementStartsFromTheTemplate) {
  TDynamicAnsiString text("Injector %s of %s");
  EXPECT_EQ(text.ReplaceInt("%s", 42), "Injector 42 of %s");
  // The search starts again from the template with both fields open, so 43 lands where 42 was.
  EXPECT_EQ(text.ReplaceInt("%s", 43), "Injector 43 of %s");
  EXPECT_EQ(text.GetText(), "Injector 43 of %s");
  // Filling two fields: assign the first result back as the new template.
  text = text.ReplaceText("%s", "2");
  EXPECT_EQ(text.ReplaceText("%s", "4"), "Injector 2 of 4");
  EXPECT_EQ(text.ReplaceText("%missing", "x"), "Injector 2 of %s");
  EXPECT_EQ(text.ReplaceText("", "x"), "Injector 2 of %s");
}

TEST(DynamicAnsiStringTest, FloatIsRoundedToAWholeNumber) {
  TDynamicAnsiString text;
  EXPECT_EQ(text = "%s s", "%s s");
  EXPECT_EQ(text.ReplaceFloat("%s", 2.4), "2 s");
  EXPECT_EQ(text.ReplaceFloat("%s", 2.6), "3 s");
  // The rounded result is a negative zero in floating point, which must not be printed as "-0".
  EXPECT_EQ(text.ReplaceFloat("%s", -0.4), "0 s");
}

TEST(DynamicAnsiStringTest, NewTextIsEmptyAndNullTerminated) {
  TDynamicAnsiString text;
  ASSERT_NE(text.c_str(), nullptr);
  EXPECT_EQ(text.c_str()[0], '\0');
  text.SetText("abc");
  EXPECT_STREQ(text.c_str(), "abc");
}

}  // namespace
