// The parameter inspector over the generation-2 model of the emulated
// controller.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "BoundFixture.h"
#include "core/foundation/DialogBox.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVirtualVexoInfo.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Memo.h"

namespace {

using bound_test::BoundFixture;

// Holds one inspector wired to a memo and to source_, but with no model behind the source until a
// test calls Bind(). The memo and the inspector are created with the form as owner, so the raw
// pointers are never deleted here.
class InspectorTest : public BoundFixture {
 protected:
  InspectorTest() {
    DialogBox.reset(new TDialogBox(boxes_));
    memo_ = new vcl::Memo(form_.get());
    info_ = new TQZVirtualVexoInfo(form_.get());
    info_->SetBounds(0, 0, 80, 24);
    info_->SetOutput(memo_);
    info_->SetVirtualVexoSource(source_);
  }
  // The dialog box refers to boxes_, so it is dropped in the destructor body, which runs before
  // the members are destroyed.
  ~InspectorTest() override { DialogBox.reset(); }

  // The line that lists `number`, and its colour.
  std::pair<QString, vcl::TColor> LineOf(int number) const {
    // The number must be followed by ":" or " (", the two ways a line can begin, as in "107: " and
    // "6 (PreRegistred): ". Without that, looking for 10 would also find the line of 107.
    const QString start = QString::number(number);
    for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next()) {
      if (block.text().startsWith(start + ":") || block.text().startsWith(start + " (")) {
        // The colour is read from the first fragment of the line, so a colour change further along
        // would not be noticed.
        const QColor colour = block.begin().fragment().charFormat().foreground().color();
        return {block.text(), vcl::FromQColor(colour)};
      }
    }
    // A number that is not listed gives an empty text, which callers test to show that an entry is
    // absent.
    return {};
  }
  // Finds the line by its whole text and gives the first match. With several listings in the memo
  // that is the oldest one, so tests comparing positions clear the memo at each start.
  int IndexOf(int number) const { return memo_->GetLines().indexOf(LineOf(number).first); }

  testing_support::ScriptedMessageBoxSink boxes_;
  vcl::Memo* memo_;
  TQZVirtualVexoInfo* info_;
};

TEST_F(InspectorTest, ListsEveryParameterWithItsNameAndFirstValue) {
  // The label is set to 107 before Bind(), so that 107 counts as looked up by a control when the
  // listing is made and its line comes out black.
  auto* label = new TQZVexoLabelValue(form_.get());
  label->SetVirtualVexoSource(source_);
  label->SetParameterNumber(107);
  Bind();
  info_->SetClearMemoAtStart(true);
  testing_support::MouseClick(info_);
  EXPECT_EQ(LineOf(107).first, "107: \tPar_ZaworLPG_MinimalneCisnienie = 0.6");
  EXPECT_EQ(LineOf(103).first, "103: \tPar_ZaworLPG_ProgObrotowPrzelaczeniaNaGaz = 1800");
  // Looked up by a control: black.
  EXPECT_EQ(LineOf(107).second, vcl::clBlack);
  // A command is no parameter and is not listed.
  EXPECT_TRUE(LineOf(1204).first.isEmpty());
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(InspectorTest, ParametersNothingLookedUpAreInTheirOwnColour) {
  Bind();
  // This colour is expected on the entries whose taken flag is false; the looked-up ones stay
  // black.
  info_->SetTakenParamColor(vcl::clBlue);
  testing_support::MouseClick(info_);
  for (int number = 0; number < 10000; ++number) {
    TAVirtualVexoParamHandler* handler = nullptr;
    char state = 0;
    std::string name;
    bool taken = false;
    // Unused numbers and commands give false and have no line to check.
    if (!model_->GetParamInfo(number, handler, state, name, taken)) continue;
    EXPECT_EQ(LineOf(number).second, taken ? vcl::clBlack : vcl::clBlue) << number;
  }
}

TEST_F(InspectorTest, ARightClickSwitchesBetweenNumberAndNameOrder) {
  Bind();
  info_->SetClearMemoAtStart(true);
  testing_support::MouseClick(info_);
  // By number: 103 before 107.
  EXPECT_LT(IndexOf(103), IndexOf(107));
  // The right click only changes the order for the next listing; the left click after it writes
  // the memo again in that order.
  testing_support::MouseClick(info_, QPoint(5, 5), Qt::RightButton);
  EXPECT_EQ(info_->GetSortType(), TQZVirtualVexoInfo::ESortType::sortName);
  testing_support::MouseClick(info_);
  // By name: "Par_ZaworLPG_MinimalneCisnienie" before "Par_ZaworLPG_ProgObrotow...".
  EXPECT_GT(IndexOf(103), IndexOf(107));
  const QStringList lines = memo_->GetLines();
  for (int i = 1; i < lines.size(); ++i) {
    // Cuts the name out of each line: what follows the tab, up to the first space. "103: \tPar_X =
    // 1800" gives "Par_X". The names are compared as plain byte strings, and equal neighbours are
    // allowed.
    EXPECT_LE(lines[i - 1].section('\t', 1).section(' ', 0, 0).toStdString(),
              lines[i].section('\t', 1).section(' ', 0, 0).toStdString());
  }
  testing_support::MouseClick(info_, QPoint(5, 5), Qt::RightButton);
  EXPECT_EQ(info_->GetSortType(), TQZVirtualVexoInfo::ESortType::sortNumber);
}

// Clearing at the start is not switched on here, so the second click appends. With 10 lines in one
// listing the memo would hold 21, the empty one at index 10.
TEST_F(InspectorTest, TwoListingsAreSeparatedByAnEmptyLine) {
  Bind();
  testing_support::MouseClick(info_);
  const int once = memo_->GetLineCount();
  testing_support::MouseClick(info_);
  EXPECT_EQ(memo_->GetLineCount(), 2 * once + 1);
  EXPECT_EQ(memo_->GetLine(once), "");
}

// Bind() is never called, so the source put back in the middle of the test has no model. A missing
// source is passed over silently, while a source without a model brings up the message.
TEST_F(InspectorTest, WithoutASourceNothingWithoutAModelAMessage) {
  info_->SetVirtualVexoSource(nullptr);
  testing_support::MouseClick(info_);
  EXPECT_TRUE(boxes_.boxes().empty());
  info_->SetVirtualVexoSource(source_);
  memo_->AddLine("kept");
  testing_support::MouseClick(info_);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.last().text, "Problem z portem COM. Sprawdz czy inna aplikacja nie uzywa tego portu COM.");
  // The earlier text survives, and no part of a listing is added after the message.
  EXPECT_EQ(memo_->GetLines(), QStringList{"kept"});
  // A source that no longer exists is no source.
  delete source_;
  // Gives the fixture a live source again. The inspector is not told of it, so the null below
  // shows that it let go of the deleted source by itself.
  source_ = new TQZVirtualVexoSource(form_.get());
  EXPECT_EQ(info_->GetVirtualVexoSource(), nullptr);
}

// A model whose table holds entries in every state, with no controller.
class TableModel final : public TAVirtualVexo {
 public:
  // A parameter with one fixed value; the setters and steps do nothing, so the listing can only
  // show the number given at construction.
  struct Scalar final : TAVirtualVexoScalarParam {
    explicit Scalar(double v) : value(v) {}
    bool IsChanged() const override { return false; }
    bool IsValueSet() const override { return false; }
    bool CopyValuesFrom(TAVirtualVexoParamHandler*) override { return false; }
    double GetValue(unsigned) const override { return value; }
    double GetFirstValue() const override { return value; }
    void SetValue(unsigned, double) override {}
    void SetFirstValue(double) override {}
    unsigned GetValueCount() const override { return 1; }
    void StepUp() override {}
    void StepDown() override {}
    double GetMax() const override { return value; }
    double GetMin() const override { return value; }
    double value;
  };
  // A handler that is not a scalar and so has no value to print: its line ends after the name,
  // without " = ".
  struct Other final : TAVirtualVexoParamHandler {
    bool IsChanged() const override { return false; }
    bool IsValueSet() const override { return false; }
    bool CopyValuesFrom(TAVirtualVexoParamHandler*) override { return false; }
  };

  bool Connect() override { return true; }
  bool IsConnected() override { return false; }
  bool Disconnect() override { return true; }
  bool IsTransmitting() override { return false; }
  void InitializeParams() override {}
  void Process() override {}
  bool GetParamHandler(int, TAVirtualVexoParamHandler*& out) override { return Miss(out); }
  bool GetScalarParam(int, TAVirtualVexoScalarParam*& out) override { return Miss(out); }
  bool GetCommandHandler(int, TAVirtualVexoCommandHandler*& out) override { return Miss(out); }
  bool Get2DParam(int, TAVirtualVexo2DParam*& out) override { return Miss(out); }
  bool GetParamWithString(int, TAVirtualVexoParamWithString*& out) override { return Miss(out); }
  bool ParamExists(int) override { return false; }
  // Answers for 5, 6 and 7 only, one number for each state. State 1 is listed without a remark, 2
  // as "(PreRegistred)" and 3 as "(Deleted)".
  bool GetParamInfo(int number, TAVirtualVexoParamHandler*& handler, char& state, std::string& name,
                    bool& taken) override {
    handler = nullptr;
    switch (number) {
      case 5:
        handler = &registered;
        state = 1;
        name = "Registered";
        taken = true;
        break;
      case 6:
        handler = &preRegistered;
        state = 2;
        name = "Early";
        break;
      case 7:
        handler = &deleted;
        state = 3;
        name = "Gone";
        break;
      default:
        return false;  // empty, or a command
    }
    return true;
  }

  Scalar registered{2.5};
  Scalar preRegistered{-40};
  Other deleted;

 private:
  // Shared by all the lookups, whatever their pointer type: the result is set to null and false is
  // returned, so no caller is left with an old pointer.
  template <class T>
  static bool Miss(T*& out) {
    out = nullptr;
    return false;
  }
};

TEST(InspectorStates, EveryEntryStateHasItsText) {
  // The expected text "2.5" needs a point as the decimal separator, whatever the machine's own
  // settings are.
  bound_test::PointSeparator separator;
  vcl::Form form;
  TableModel model;
  auto* source = new TQZVirtualVexoSource(&form);
  source->SetVirtualVexo(&model);
  auto* memo = new vcl::Memo(&form);
  auto* info = new TQZVirtualVexoInfo(&form);
  info->SetOutput(memo);
  info->SetVirtualVexoSource(source);
  info->SetClearMemoAtStart(true);
  info->Click();
  EXPECT_EQ(memo->GetLines(),
            (QStringList{"5: \tRegistered = 2.5", "6 (PreRegistred): \tEarly = -40", "7 (Deleted): \tGone"}));
}

TEST(InspectorFormat, GeneralFormatWithFourDigits) {
  bound_test::PointSeparator separator;
  const std::pair<double, const char*> cases[] = {{0, "0"},
                                                  {0.6, "0.6"},
                                                  {1800, "1800"},
                                                  {-2.5, "-2.5"},
                                                  {1.23456, "1.235"},
                                                  {20000, "2E+004"},
                                                  {123456, "1.235E+005"},
                                                  {9999.5, "1E+004"},
                                                  {0.00001, "0.00001"},
                                                  {0.0000123, "0.0000123"},
                                                  {0.000001, "1E-006"},
                                                  {-0.0000012, "-1.2E-006"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(TQZVirtualVexoInfo::FormatGeneral(value), text) << value;
}

}  // namespace
