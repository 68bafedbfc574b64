// The character limit of an editable combo box: what the user types stops
// at the limit, text from code or from a picked entry is not cut.
#include <QLineEdit>
#include <QWidget>
#include <memory>

#include <gtest/gtest.h>

#include "support/qt/WidgetDriver.h"
#include "ui/vcl/ComboBox.h"

namespace {

using testing_support::KeyClick;
using testing_support::TypeText;

class ComboBoxMaxLengthTest : public ::testing::Test {
 protected:
  ComboBoxMaxLengthTest() {
    combo_->SetStyle(vcl::ComboStyle::DropDown);
    combo_->SetBounds(0, 0, 120, 24);
    for (const char* item : {"no interval", "1000", "100000"}) combo_->AddItem(item);
  }
  std::unique_ptr<QWidget> window_ = std::make_unique<QWidget>();
  vcl::ComboBox* combo_ = new vcl::ComboBox(window_.get());
};

TEST_F(ComboBoxMaxLengthTest, TypingStopsAtTheLimit) {
  EXPECT_EQ(combo_->GetMaxLength(), 0);
  combo_->SetMaxLength(6);
  combo_->SetText("");
  TypeText(combo_, "1234567");
  EXPECT_EQ(combo_->GetText(), "123456");
  KeyClick(combo_, Qt::Key_Backspace);
  TypeText(combo_, "89");
  EXPECT_EQ(combo_->GetText(), "123458");
}

TEST_F(ComboBoxMaxLengthTest, TextFromCodeOrAPickedEntryIsNotCut) {
  combo_->SetMaxLength(6);
  combo_->SetItemIndex(0);
  EXPECT_EQ(combo_->GetText(), "no interval");
  combo_->SetText("a longer text");
  EXPECT_EQ(combo_->GetText(), "a longer text");
  // The user may shorten it, not lengthen it.
  combo_->lineEdit()->end(false);
  KeyClick(combo_, Qt::Key_Backspace);
  EXPECT_EQ(combo_->GetText(), "a longer tex");
  TypeText(combo_, "t");
  EXPECT_EQ(combo_->GetText(), "a longer tex");
  // Replacing all of it with typing follows the limit.
  combo_->lineEdit()->selectAll();
  TypeText(combo_, "20000000");
  EXPECT_EQ(combo_->GetText(), "200000");
}

TEST_F(ComboBoxMaxLengthTest, TheLimitHoldsAcrossStylesAndZeroLiftsIt) {
  combo_->SetMaxLength(3);
  combo_->SetStyle(vcl::ComboStyle::DropDownList);
  combo_->SetStyle(vcl::ComboStyle::DropDown);
  combo_->SetText("");
  TypeText(combo_, "12345");
  EXPECT_EQ(combo_->GetText(), "123");
  combo_->SetMaxLength(0);
  TypeText(combo_, "45");
  EXPECT_EQ(combo_->GetText(), "12345");
}

}  // namespace
