// The display controls bound to the generation-2 model of the emulated
// controller: value labels, text labels, translated labels and the panels
// and group boxes that follow whether their parameter exists.
#include <gtest/gtest.h>

#include <climits>

#include "BoundFixture.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelStringValue.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"

namespace {

using bound_test::BoundFixture;

class LabelsTest : public BoundFixture {
 protected:
  template <class Control>
  Control* Make(int number) {
    auto* control = new Control(form_.get());
    control->SetVirtualVexoSource(source_);
    control->SetLang(&translator_);
    control->SetParameterNumber(number);
    return control;
  }
  // A translator that never had a file.
  TQZVexoLangTranslator without_file_;
};

TEST_F(LabelsTest, AValueLabelFollowsTheControllerAndWritesOnlyThroughItsValue) {
  auto* label = Make<TQZVexoLabelValue>(107);
  // Not bound yet: zero in the label's format.
  EXPECT_EQ(label->GetCaption(), "0.00");
  Bind();
  EXPECT_EQ(label->GetCaption(), "0.60");
  ControllerChanges(bound_test::kMinimumPressureByte, 75);
  EXPECT_DOUBLE_EQ(Scalar(107).GetFirstValue(), 0.75);
  EXPECT_EQ(label->GetCaption(), "0.75");
  label->SetFloatFormat("0.0;-0.0;0.0");
  EXPECT_EQ(label->GetCaption(), "0.8");
  EXPECT_EQ(RequestCount(), 1u);  // the image read only

  // Writing the value sends it; the caption follows the parameter's change.
  label->SetValue(0.9);
  EXPECT_EQ(label->GetCaption(), "0.8");
  RunUntilIdle();
  EXPECT_EQ(label->GetCaption(), "0.9");
  EXPECT_EQ(Received(bound_test::kWriteMinimumPressure), std::vector<std::string>{"5A"});
  EXPECT_EQ(emulator_.GetImageByte(bound_test::kMinimumPressureByte), 90);
}

TEST_F(LabelsTest, AValueLabelShowsTheValueAtItsScalarIndex) {
  // Parameter 405 holds 256 values; the emulated controller's last is 1.00.
  auto* label = Make<TQZVexoLabelValue>(405);
  label->SetParameterScalarIndex(255);
  Bind();
  EXPECT_EQ(label->GetCaption(), "1.00");
  // A negative number or index is ignored.
  label->SetParameterNumber(-1);
  label->SetParameterScalarIndex(-1);
  EXPECT_EQ(label->GetParameterNumber(), 405);
  EXPECT_EQ(label->GetParameterScalarIndex(), 255);
}

// An index at or beyond the parameter's values leaves the control unbound
// instead of reading past them on every refresh.
TEST_F(LabelsTest, AnIndexBeyondTheValuesLeavesTheLabelUnbound) {
  auto* label = Make<TQZVexoLabelValue>(107);
  label->SetParameterScalarIndex(1);
  Bind();
  EXPECT_EQ(label->GetCaption(), "0.00");
  ControllerChanges(bound_test::kMinimumPressureByte, 75);
  EXPECT_NO_THROW(source_->Process());
  EXPECT_EQ(label->GetCaption(), "0.00");
  label->SetValue(1.0);
  RunUntilIdle();
  EXPECT_TRUE(Received(bound_test::kWriteMinimumPressure).empty());
  // Back at index 0 it binds.
  label->SetParameterScalarIndex(0);
  EXPECT_EQ(label->GetCaption(), "0.75");
}

TEST_F(LabelsTest, ATextLabelShowsTheTranslatedTextOfTheValue) {
  auto* cylinders = Make<TQZVexoLabelStringValue>(102);
  auto* injectors = Make<TQZVexoLabelStringValue>(112);
  cylinders->SetCaption("---");
  Bind();
  EXPECT_EQ(cylinders->GetCaption(), "4 cylinders");
  EXPECT_EQ(injectors->GetCaption(), "MATRIX");
  ControllerChanges(bound_test::kCylinderCountByte, 1);
  EXPECT_EQ(cylinders->GetCaption(), "2 cylinders");
  // Unbound (a number without a parameter), the caption stays.
  cylinders->SetParameterNumber(9999);
  EXPECT_EQ(cylinders->GetCaption(), "2 cylinders");
  // A scalar without texts is not bound as a text.
  auto* pressure = Make<TQZVexoLabelStringValue>(107);
  pressure->SetCaption("---");
  source_->Initialize();
  source_->Process();
  EXPECT_EQ(pressure->GetCaption(), "---");
}

struct TranslationCase {
  const char* what;
  const char* key;
  bool file_loaded;
  const char* caption;
};

class LabelTranslationTest : public LabelsTest, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(LabelTranslationTest, CaptionKeysAreTranslatedAndMissesSaySo) {
  const TranslationCase& c = GetParam();
  auto* label = new TQZVexoLabel(form_.get());
  label->SetCaption("designer text");
  label->SetLang(c.file_loaded ? &translator_ : &without_file_);
  label->SetCaptionTranslate(c.key);
  EXPECT_EQ(label->GetCaption().toStdString(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(Keys, LabelTranslationTest,
                         ::testing::Values(TranslationCase{"found", "202_30", true, "Minimum pressure"},
                                           TranslationCase{"line break", "202_31", true,
                                                           "Gas pressure below which\nthe car goes back to petrol"},
                                           TranslationCase{"missing key", "999", true, "999= -Err in transl."},
                                           TranslationCase{"no file", "202_30", false, "202_30 -Err in transl."},
                                           TranslationCase{"empty key keeps the text", "", true, "designer text"}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(LabelsTest, ALabelTranslatesItsHintOnlyWhenItShowsHintsItself) {
  auto* shows = new TQZVexoLabel(form_.get());
  shows->SetParentShowHint(false);
  shows->SetShowHint(true);
  auto* follows = new TQZVexoLabel(form_.get());
  follows->SetHint("designer hint");
  for (TQZVexoLabel* label : {shows, follows}) {
    label->SetLang(&translator_);
    label->SetHintTranslate("202_30");
  }
  EXPECT_EQ(shows->GetHint(), "Minimum pressure");
  EXPECT_EQ(follows->GetHint(), "designer hint");
  // The value labels translate their hint.
  auto* value = Make<TQZVexoLabelValue>(107);
  value->SetHint("designer hint");
  value->SetHintTranslate("202_30");
  EXPECT_EQ(value->GetHint(), "Minimum pressure");
}

TEST_F(LabelsTest, ContainersFollowWhetherTheirParameterExists) {
  struct Counts {
    int initialize = 0;
    int process = 0;
    void Initialized(QObject*) { ++initialize; }
    void Processed(QObject*) { ++process; }
  };
  Counts present_counts, missing_counts;
  auto* present = Make<TQZVexoPanel>(107);
  // Parameter 163 (the gas pressure sensor kind) is registered but disabled
  // in generation 2.
  auto* missing = Make<TQZVexoGroupBox>(163);
  auto* kept = Make<TQZVexoPanel>(163);
  for (auto* panel : {present, kept}) panel->SetCaptionTranslate("202_60");
  missing->SetCaptionTranslate("202_61");
  present->SetHideIfParamNotAvaible(true);
  missing->SetHideIfParamNotAvaible(true);
  present->SetOnInitialize(MakeClosure(&present_counts, &Counts::Initialized));
  present->SetOnProcess(MakeClosure(&present_counts, &Counts::Processed));
  missing->SetOnInitialize(MakeClosure(&missing_counts, &Counts::Initialized));
  missing->SetOnProcess(MakeClosure(&missing_counts, &Counts::Processed));
  form_->show();

  // Without a model: no events; the hiding ones hide.
  source_->Initialize();
  EXPECT_FALSE(present->GetVisible());
  EXPECT_FALSE(missing->GetVisible());
  EXPECT_EQ(present_counts.initialize, 0);

  Bind();
  EXPECT_TRUE(present->GetVisible());
  EXPECT_FALSE(missing->GetVisible());
  EXPECT_TRUE(kept->GetVisible());  // not hiding: its visibility never changes
  EXPECT_EQ(present_counts.initialize, 1);
  EXPECT_EQ(missing_counts.initialize, 1);
  Tick();
  EXPECT_EQ(present_counts.process, 2);
  EXPECT_EQ(missing_counts.process, 0);
  EXPECT_EQ(present->GetCaption(), "Injectors");
  EXPECT_EQ(missing->GetCaption(), "Pressure sensor");

  // A group box stores any unsigned number; one beyond the table finds
  // nothing.
  missing->SetParameterNumber(UINT_MAX);
  EXPECT_EQ(missing->GetParameterNumber(), UINT_MAX);
  EXPECT_FALSE(missing->IsParamAvailable());
  missing->SetParameterNumber(107);
  EXPECT_TRUE(missing->GetVisible());
}

}  // namespace
