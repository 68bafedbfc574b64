// The source component: which controls of a form it collects, in which
// order it binds them, and that a control leaving the form leaves its lists.
// The model here records the lookups the controls make.
#include <gtest/gtest.h>

#include <QWidget>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "support/TestPaths.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImage.h"
#include "ui/components/QZVexoImageSetSwitch.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelStringValue.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVexoRadioButton.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/Frame.h"
#include "ui/vcl/Panel.h"

namespace {

// A model without parameters that writes down every lookup by number.
class LookupRecorder final : public TAVirtualVexo {
 public:
  bool Connect() override { return true; }
  bool IsConnected() override { return false; }
  bool Disconnect() override { return true; }
  bool IsTransmitting() override { return false; }
  void InitializeParams() override {}
  void Process() override {}
  bool GetParamHandler(int number, TAVirtualVexoParamHandler*& out) override { return Miss(number, out); }
  bool GetScalarParam(int number, TAVirtualVexoScalarParam*& out) override { return Miss(number, out); }
  bool GetCommandHandler(int number, TAVirtualVexoCommandHandler*& out) override { return Miss(number, out); }
  bool Get2DParam(int number, TAVirtualVexo2DParam*& out) override { return Miss(number, out); }
  bool GetParamWithString(int number, TAVirtualVexoParamWithString*& out) override { return Miss(number, out); }
  bool ParamExists(int) override { return false; }
  bool GetParamInfo(int, TAVirtualVexoParamHandler*& handler, char&, std::string&, bool&) override {
    handler = nullptr;
    return false;
  }

  std::vector<int> numbers;

 private:
  template <class T>
  bool Miss(int number, T*& out) {
    numbers.push_back(number);
    out = nullptr;
    return false;
  }
};

// A check box of a screen's own, derived from the bound one.
class ChangedCheckBox : public TQZVexoCheckBox {
 public:
  using TQZVexoCheckBox::TQZVexoCheckBox;
};

class SourceTest : public ::testing::Test {
 protected:
  SourceTest() : form_(std::make_unique<vcl::Form>()), source_(new TQZVirtualVexoSource(form_.get())) {
    source_->SetVirtualVexo(&model_);
  }
  ~SourceTest() override {
    source_->SetVirtualVexo(nullptr);
    source_->Initialize();
  }

  template <class Control>
  Control* Add(QWidget* parent, int number) {
    auto* control = new Control(parent);
    control->SetVirtualVexoSource(source_);
    control->SetParameterNumber(number);
    return control;
  }
  // Initialize, keeping only the lookups it made.
  std::vector<int> InitializeLookups() {
    model_.numbers.clear();
    source_->Initialize();
    return model_.numbers;
  }

  LookupRecorder model_;
  std::unique_ptr<vcl::Form> form_;
  TQZVirtualVexoSource* source_;
};

TEST_F(SourceTest, InitializeBindsClassByClassInItsFixedOrder) {
  // Created in the reverse of the class order, each class with its own
  // number (the label binds nothing; the text label looks up twice).
  Add<TQZVexoImageSwitch>(form_.get(), 13);
  Add<TQZVexoImageSetSwitch>(form_.get(), 12);
  Add<TQZVexoRXSpinEdit>(form_.get(), 11);
  Add<TQZVexoRadioButton>(form_.get(), 10);
  Add<TQZVexoPanel>(form_.get(), 9);
  Add<TQZVexoLabelStringValue>(form_.get(), 8);
  Add<TQZVexoLabelValue>(form_.get(), 7);
  new TQZVexoLabel(form_.get());
  Add<TQZVexoImage>(form_.get(), 5);
  Add<TQZVexoGroupBox>(form_.get(), 4);
  Add<TQZVexoComboBox_2wer>(form_.get(), 3);
  Add<TQZVexoCheckBox>(form_.get(), 2);
  // Within a class, the order of the form's controls.
  Add<TQZVexoCheckBox>(form_.get(), 20);
  auto* button = new TQZVexoBitBtn(form_.get());
  button->SetVirtualVexoSource(source_);
  button->SetSendCommandNumber(1);
  EXPECT_EQ(InitializeLookups(), (std::vector<int>{1, 2, 20, 3, 4, 5, 7, 8, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(source_->GetControls<TQZVexoLabel>().size(), 1u);
}

TEST_F(SourceTest, InitializingTwiceKeepsEachControlOnce) {
  auto* box = Add<TQZVexoCheckBox>(form_.get(), 2);
  auto* mine = Add<ChangedCheckBox>(form_.get(), 21);
  source_->Initialize();
  source_->Initialize();
  // The screen's own check box is collected as a check box.
  EXPECT_EQ(source_->GetControls<TQZVexoCheckBox>(), (std::vector<TQZVexoCheckBox*>{box, mine}));
  EXPECT_EQ(InitializeLookups(), (std::vector<int>{2, 21}));
}

TEST_F(SourceTest, AFormWithoutBoundControlsHasNothingToDo) {
  new vcl::Panel(form_.get());
  EXPECT_TRUE(InitializeLookups().empty());
  source_->Process();
}

TEST_F(SourceTest, ControlsInsidePanelsAreTheFormsButAFramesAreNot) {
  auto* panel = new vcl::Panel(form_.get());
  auto* inner = new vcl::Panel(panel);
  Add<TQZVexoCheckBox>(inner, 30);
  // A frame on the form: its controls belong to it.
  auto* frame = new vcl::Frame(form_.get());
  Add<TQZVexoCheckBox>(frame, 31);
  // A container with a source of its own collects its controls itself.
  auto* own = new vcl::Panel(form_.get());
  auto* ownSource = new TQZVirtualVexoSource(own);
  auto* owned = Add<TQZVexoCheckBox>(own, 32);
  owned->SetVirtualVexoSource(ownSource);
  EXPECT_EQ(InitializeLookups(), std::vector<int>{30});
  ownSource->SetVirtualVexo(&model_);
  model_.numbers.clear();
  ownSource->Initialize();
  EXPECT_EQ(model_.numbers, std::vector<int>{32});
  ownSource->SetVirtualVexo(nullptr);
  ownSource->Initialize();
}

TEST_F(SourceTest, AControlThatLeavesTheFormLeavesTheLists) {
  auto* panel = new vcl::Panel(form_.get());
  auto* deleted = Add<TQZVexoLabelValue>(panel, 40);
  auto* moved = Add<TQZVexoLabelValue>(panel, 41);
  auto* movedWithin = Add<TQZVexoLabelValue>(panel, 42);
  source_->Initialize();
  ASSERT_EQ(source_->GetControls<TQZVexoLabelValue>().size(), 3u);
  delete deleted;
  vcl::Form other;
  moved->SetParent(&other);
  // Moved to another panel of the same form: still the form's.
  movedWithin->SetParent(form_.get());
  EXPECT_EQ(source_->GetControls<TQZVexoLabelValue>(), std::vector<TQZVexoLabelValue*>{movedWithin});
  source_->Process();
  // Deleting a container takes its controls out as well.
  auto* box = Add<TQZVexoCheckBox>(panel, 43);
  source_->Initialize();
  ASSERT_EQ(source_->GetControls<TQZVexoCheckBox>(), std::vector<TQZVexoCheckBox*>{box});
  delete panel;
  EXPECT_TRUE(source_->GetControls<TQZVexoCheckBox>().empty());
  source_->Process();
  delete moved;
}

TEST_F(SourceTest, WithoutAModelTheControlsStayUnbound) {
  auto* label = Add<TQZVexoLabelValue>(form_.get(), 50);
  auto* panel = Add<TQZVexoPanel>(form_.get(), 51);
  panel->SetHideIfParamNotAvaible(true);
  source_->SetVirtualVexo(nullptr);
  EXPECT_TRUE(InitializeLookups().empty());
  source_->Process();
  EXPECT_EQ(label->GetCaption(), "0.00");
  EXPECT_FALSE(panel->GetVisible());
}

// Every control translates its hint key, and those with a caption key their
// caption; a key the file lacks shows as the translator's miss text.
TEST(BoundTranslation, EveryControlTranslatesItsKeys) {
  testing_support::TempDir dir;
  std::ofstream(dir.File("Forms.lng")) << "h=Hint text\nc=Caption text\n";
  TQZVexoLangTranslator translator;
  translator.SetLanguageFileName(dir.File("Forms.lng"));
  vcl::Form form;
  auto check = [&](auto* control, bool has_caption) {
    control->SetHint("designer hint");
    control->SetLang(&translator);
    control->SetHintTranslate("h");
    EXPECT_EQ(control->GetHint(), "Hint text") << typeid(*control).name();
    control->SetHintTranslate("missing");
    EXPECT_EQ(control->GetHint(), "missing= -Err in transl.") << typeid(*control).name();
    if constexpr (requires { control->SetCaptionTranslate("c"); }) {
      EXPECT_TRUE(has_caption);
      control->SetCaptionTranslate("c");
      EXPECT_EQ(control->GetCaption(), "Caption text") << typeid(*control).name();
    } else {
      EXPECT_FALSE(has_caption);
    }
  };
  auto* label = new TQZVexoLabel(&form);
  label->SetParentShowHint(false);
  label->SetShowHint(true);
  check(label, true);
  check(new TQZVexoLabelValue(&form), false);
  check(new TQZVexoLabelStringValue(&form), false);
  check(new TQZVexoPanel(&form), true);
  check(new TQZVexoGroupBox(&form), true);
  check(new TQZVexoRXSpinEdit(&form), false);
  check(new TQZVexoCheckBox(&form), true);
  check(new TQZVexoRadioButton(&form), true);
  check(new TQZVexoComboBox_2wer(&form), false);
  check(new TQZVexoImageSwitch(&form), false);
  check(new TQZVexoImage(&form), false);
  check(new TQZVexoImageSetSwitch(&form), false);
  check(new TQZVexoBitBtn(&form), true);
}

}  // namespace
