// The keyboard focus as the screens use it: Focused, SetFocus and a form's
// ActiveControl, with composite controls whose text field takes the focus.
#include <QApplication>
#include <QLineEdit>
#include <memory>

#include <gtest/gtest.h>

#include "ui/vcl/Button.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/SpinEdit.h"

namespace {

class FocusTest : public ::testing::Test {
 protected:
  FocusTest() {
    form_->SetBounds(0, 0, 300, 200);
    spin_->SetBounds(10, 10, 80, 24);
    combo_->SetBounds(10, 40, 80, 24);
    cancel_->SetBounds(10, 70, 80, 24);
  }
  void ShowActive() {
    form_->Show();
    form_->activateWindow();
    QApplication::setActiveWindow(form_.get());
    QApplication::processEvents();
  }

  std::unique_ptr<vcl::Form> form_ = std::make_unique<vcl::Form>();
  vcl::SpinEdit* spin_ = new vcl::SpinEdit(form_.get());
  vcl::ComboBox* combo_ = new vcl::ComboBox(form_.get());
  vcl::Button* cancel_ = new vcl::Button(form_.get());
};

TEST_F(FocusTest, SetFocusMovesTheFocusAndActiveControlNamesTheControl) {
  ShowActive();
  ASSERT_TRUE(form_->Focused());
  spin_->SetFocus();
  EXPECT_TRUE(spin_->Focused());
  EXPECT_FALSE(cancel_->Focused());
  // The spin edit's text field holds the focus; the form names the spin edit.
  EXPECT_EQ(form_->GetActiveControl(), spin_);
  form_->SetActiveControl(combo_);
  EXPECT_TRUE(combo_->Focused());
  EXPECT_FALSE(spin_->Focused());
  EXPECT_EQ(form_->GetActiveControl(), combo_);
}

TEST_F(FocusTest, AFormThatIsNotActiveIsNotFocused) {
  EXPECT_FALSE(form_->Focused());
  vcl::Form other;
  other.SetBounds(400, 0, 100, 100);
  ShowActive();
  other.Show();
  other.activateWindow();
  QApplication::setActiveWindow(&other);
  QApplication::processEvents();
  EXPECT_TRUE(other.Focused());
  EXPECT_FALSE(form_->Focused());
}

TEST_F(FocusTest, AControlOfAHiddenFormGetsTheFocusWhenTheFormIsShown) {
  EXPECT_EQ(form_->GetActiveControl(), nullptr);
  cancel_->SetFocus();  // as a form's OnShow handler may do before it appears
  EXPECT_FALSE(cancel_->Focused());
  EXPECT_EQ(form_->GetActiveControl(), cancel_);
  ShowActive();
  EXPECT_TRUE(cancel_->Focused());
}

}  // namespace
