// A form with every bound control twice: once bound to the generation-2
// model of the emulated controller, once without a model. Its picture at 96
// and at 120 pixels per inch (design sizes and fonts scaled as the program
// scales its forms) goes to the test output folder.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QString>
#include <filesystem>

#include "BoundFixture.h"
#include "Pictures.h"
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
#include "ui/components/QZVirtualVexoInfo.h"
#include "ui/vcl/Frame.h"
#include "ui/vcl/Memo.h"
#include "ui/vcl/Screen.h"

namespace {

using bound_test::BoundFixture;
using bound_test::Picture;

// One column of the form: a frame with its own source, holding one of each
// bound control.
class Column {
 public:
  // The initialiser list fills ppi_ and translator_ before the body runs, because S, Bind and
  // Caption read them from the first line on. All coordinates below are design units that S turns
  // into pixels. The class deletes none of the controls it creates.
  Column(QWidget* form, TQZVexoLangTranslator* translator, int left, int ppi, const std::string& title_key)
      : ppi_(ppi), translator_(translator) {
    frame = new vcl::Frame(form);
    frame->SetBounds(S(left), 0, S(316), S(580));
    // The source has to exist before the first Bind call, since Bind hands it to every control it
    // is given. Each column has its own source, so one can receive the model while the other stays
    // without it.
    source = new TQZVirtualVexoSource(frame);

    auto* group = Bind(new TQZVexoGroupBox(frame), 107);
    group->SetBounds(S(4), S(4), S(308), S(572));
    group->SetCaptionTranslate(title_key);

    Caption(group, "202_30", 24);
    pressure = Bind(new TQZVexoLabelValue(group), 107);
    pressure->SetBounds(S(200), S(24), S(60), S(16));
    Caption(group, "202_70", 48);
    cylinders = Bind(new TQZVexoLabelStringValue(group), 102);
    cylinders->SetBounds(S(200), S(48), S(100), S(16));
    // A placeholder that a bound source replaces with the parameter's text; in the column without
    // a model it must still be there at the end.
    cylinders->SetCaption("---");
    Caption(group, "202_71", 74);
    temperature = Bind(new TQZVexoRXSpinEdit(group), 105);
    temperature->SetBounds(S(200), S(70), S(70), S(22));

    turbo = Bind(new TQZVexoCheckBox(group), 173);
    turbo->SetBounds(S(10), S(100), S(280), S(20));
    turbo->SetCaptionTranslate("202_40");

    auto* choice = Bind(new TQZVexoPanel(group), 220);
    choice->SetBounds(S(8), S(124), S(292), S(48));
    choice->SetBevelOuter(vcl::BevelCut::Lowered);
    // Both buttons show parameter 220 with their values crossed: 1 marks this one and clears the
    // other, 0 does the reverse.
    off = Bind(new TQZVexoRadioButton(choice), 220);
    off->SetBounds(S(6), S(4), S(280), S(20));
    off->SetOnValue(1);
    off->SetOffValue(0);
    off->SetCaptionTranslate("202_41");
    keep = Bind(new TQZVexoRadioButton(choice), 220);
    keep->SetBounds(S(6), S(24), S(280), S(20));
    keep->SetOnValue(0);
    keep->SetOffValue(1);
    keep->SetCaptionTranslate("202_42");

    Caption(group, "202_70", 184);
    cylinder_list = Bind(new TQZVexoComboBox_2wer(group), 102);
    cylinder_list->SetBounds(S(150), S(180), S(150), S(24));
    cylinder_list->SetStyle(vcl::ComboStyle::OwnerDrawFixed);
    Caption(group, "202_72", 214);
    injectors = Bind(new TQZVexoComboBox_2wer(group), 112);
    injectors->SetBounds(S(150), S(210), S(150), S(24));

    Caption(group, "202_73", 248);
    // The switch values are 0.3, 0.5, 0.7 and 0.9, so the 0.60 the test expects for parameter 107
    // lies between the second and the third picture, and both sides of the comparison show up in
    // the saved image.
    for (int i = 0; i < 4; ++i) {
      auto* level = Bind(new TQZVexoImage(group), 107);
      level->SetBounds(S(150 + 28 * i), S(244), S(24), S(24));
      level->SetAbovePicture(Picture(Qt::darkGreen, "", S(24)));
      level->SetBelowPicture(Picture(Qt::lightGray, "", S(24)));
      level->SetSwitchValue(0.3 + 0.2 * i);
    }
    auto* turbo_switch = Bind(new TQZVexoImageSwitch(group), 173);
    turbo_switch->SetBounds(S(10), S(280), S(40), S(40));
    turbo_switch->SetValue1(1);
    turbo_switch->SetValue2(0);
    turbo_switch->SetValue1Picture(Picture(Qt::darkGreen, "T", S(40)));
    turbo_switch->SetValue2Picture(Picture(Qt::darkRed, "-", S(40)));
    // One picture per table code of parameter 112, at 106, 152 and 198 design units from the left,
    // in the same row as the turbo switch that ends at 50.
    for (int code = 1; code <= 3; ++code) {
      auto* type = Bind(new TQZVexoImageSetSwitch(group), 112);
      type->SetBounds(S(60 + 46 * code), S(280), S(40), S(40));
      type->SetValue(code);
      type->SetPictureWhenEqualValue(Picture(Qt::darkBlue, QString::number(code), S(40)));
      type->SetPictureWhenNotEqualValue(Picture(Qt::gray, QString::number(code), S(40)));
    }

    // The button carries a command number instead of a parameter number, so it cannot go through
    // Bind and gets its source and translator by hand.
    erase = new TQZVexoBitBtn(group);
    erase->SetVirtualVexoSource(source);
    erase->SetLang(translator_);
    erase->SetCaptionTranslate("202_50");
    erase->SetSendCommandNumber(1204);
    erase->SetBounds(S(10), S(330), S(200), S(28));

    info = new TQZVirtualVexoInfo(group);
    info->SetVirtualVexoSource(source);
    info->SetCaption("Parameters");
    info->SetBounds(S(10), S(366), S(200), S(28));
    // With this set, each run of the listing starts from an empty memo instead of adding to the
    // previous one.
    info->SetClearMemoAtStart(true);
    listing = new vcl::Memo(group);
    listing->SetBounds(S(10), S(400), S(288), S(164));
    listing->SetWordWrap(false);
    info->SetOutput(listing);
  }

  vcl::Frame* frame;
  TQZVirtualVexoSource* source;
  TQZVexoLabelValue* pressure;
  TQZVexoLabelStringValue* cylinders;
  TQZVexoRXSpinEdit* temperature;
  TQZVexoCheckBox* turbo;
  TQZVexoRadioButton* off;
  TQZVexoRadioButton* keep;
  TQZVexoComboBox_2wer* cylinder_list;
  TQZVexoComboBox_2wer* injectors;
  TQZVexoBitBtn* erase;
  TQZVirtualVexoInfo* info;
  vcl::Memo* listing;

 private:
  int S(int value) const { return vcl::ScaleForPixelsPerInch(value, ppi_); }

  // Connects a control to this column's source, the shared translator and one parameter. The
  // concrete type is kept in the return value, so a call can create, bind and store a control in
  // one expression. Nothing is shown yet: values arrive when the source is initialised and
  // processed.
  template <class Control>
  Control* Bind(Control* control, int number) {
    control->SetVirtualVexoSource(source);
    control->SetLang(translator_);
    control->SetParameterNumber(number);
    return control;
  }

  // Adds a plain text label at the left edge of the group. It needs the translator for its key but
  // no source, as it shows no parameter.
  void Caption(QWidget* parent, const std::string& key, int top) {
    auto* label = new TQZVexoLabel(parent);
    label->SetBounds(S(10), S(top), S(10), S(16));
    label->SetLang(translator_);
    label->SetCaptionTranslate(key);
  }

  int ppi_;
  TQZVexoLangTranslator* translator_;
};

// The test parameter is the pixel density. The fixture's own form is reused, but its source_ stays
// idle here, because each column brings a source.
class BoundFormTest : public BoundFixture, public ::testing::WithParamInterface<int> {
 protected:
  int S(int value) const { return vcl::ScaleForPixelsPerInch(value, GetParam()); }
};

TEST_P(BoundFormTest, EveryBoundControlBoundAndUnbound) {
  const int ppi = GetParam();
  form_->SetCaption("Bound controls");
  form_->SetFont(vcl::BoldFont(S(11)));
  // The width holds both columns: the first spans 4 to 320 and the second 322 to 638.
  form_->SetClientWidth(S(640));
  form_->SetClientHeight(S(580));
  Column bound(form_.get(), &translator_, 4, ppi, "202_80");
  Column unbound(form_.get(), &translator_, 322, ppi, "202_81");
  // Text that is no number, put in before the source runs, shows later whether an unbound edit is
  // left alone.
  unbound.temperature->SetText("---");
  // The first entry of each list in navy, as a screen marks a recommendation.
  ControllerChanges(bound_test::kReducerTemperatureByte, 42);
  // Both settings are changed while nothing is bound, so the controls meet them as the model's
  // current values at their first refresh.
  ControllerChanges(bound_test::kTurboByte, 0x08);
  // The same four steps as the fixture's Bind, done on the column's source: the controls find
  // their parameters in Initialize, InitializeParams marks them all changed, and Process then
  // shows them.
  bound.source->SetVirtualVexo(model_.get());
  bound.source->Initialize();
  model_->InitializeParams();
  bound.source->Process();
  // This source never gets a model, yet goes through the same calls, to show that they leave the
  // controls at their defaults.
  unbound.source->Initialize();
  unbound.source->Process();
  // The entries come from the parameter's text table, so the item can only be reached after the
  // column has been bound.
  bound.cylinder_list->GetValueItem(0)->font.SetColor(vcl::clNavy);
  bound.info->Click();
  form_->show();
  QApplication::processEvents();

  // The byte behind this parameter holds hundredths, so 0.60 stands for a 60 in the emulator's
  // image, which this test does not change.
  EXPECT_EQ(bound.pressure->GetCaption(), "0.60");
  EXPECT_EQ(bound.cylinders->GetCaption(), "4 cylinders");
  EXPECT_EQ(bound.temperature->GetText(), "42");
  EXPECT_TRUE(bound.turbo->GetChecked());
  EXPECT_EQ(bound.injectors->GetText(), "MATRIX");
  // The numeric label falls back to a zero, while the text label and the edit below keep what was
  // put into them.
  EXPECT_EQ(unbound.pressure->GetCaption(), "0.00");
  EXPECT_EQ(unbound.cylinders->GetCaption(), "---");
  EXPECT_EQ(unbound.temperature->GetText(), "---");
  EXPECT_EQ(unbound.injectors->GetItemCount(), 0);
  EXPECT_GT(bound.listing->GetLineCount(), 100);

  // The density is part of the name, so the two runs do not overwrite each other's picture.
  const std::filesystem::path file =
      testing_support::OutputDir() / ("bound_controls_" + std::to_string(ppi) + "ppi.png");
  ASSERT_TRUE(form_->grab().save(QString::fromStdString(file.string())));

  // The owner-drawn list opened: entries in their own fonts, the selected
  // one in the contrast colour of its font colour, as wide as its widest
  // entry.
  bound.cylinder_list->GetValueItem(2)->text += " (the engine's own)";
  // Entry 2 is made the widest before the list opens, since the width is checked on the open list.
  // Together with its table text "3 cylinders" it gives the string measured below.
  bound.cylinder_list->showPopup();
  QApplication::processEvents();
  QWidget* list = bound.cylinder_list->view();
  const QFontMetrics metrics(bound.cylinder_list->font());
  EXPECT_GE(list->width(), metrics.horizontalAdvance("3 cylinders (the engine's own)") + 10);
  const std::filesystem::path listFile =
      testing_support::OutputDir() / ("bound_controls_list_" + std::to_string(ppi) + "ppi.png");
  // The open list is grabbed through its own view, because it pops up outside the form's picture.
  ASSERT_TRUE(list->grab().save(QString::fromStdString(listFile.string())));
  bound.cylinder_list->hidePopup();

  // The columns let go of the model before it goes.
  bound.source->SetVirtualVexo(nullptr);
  // TearDown releases only the fixture's source_ before it destroys the model, so this column has
  // to drop its parameters here, while the model still exists.
  bound.source->Initialize();
}

// The density becomes the suffix of the test name, as in EveryBoundControlBoundAndUnbound/96.
INSTANTIATE_TEST_SUITE_P(PixelsPerInch, BoundFormTest, ::testing::Values(96, 120),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
