/*
 * Builds a window with one row per injector, holding a correction edit and two bank switches, and
 * ties them by parameter number to the model through one shared source. The constructor makes the
 * controls without a model; SetVirtualVexo then connects one, translates the title and fits the
 * width to whether the model has banks. Process is meant to be called repeatedly: it runs the
 * source and then disables the correction rows beyond the cylinder count. The title is translated
 * while the model is being set, so the language file has to be named before that.
 */
#include "ui/params/FormKorekcjeWtr.h"

#include <QPainter>
#include <QPixmap>

#include "core/foundation/TranslateKey.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Label.h"

namespace {

// The first three constants are parameter numbers in the model, the others design pixels that
// still have to go through S. The parameters of the injectors are consecutive, so the third
// injector (i = 2) uses 302 for its correction and 2013 for its bank.
constexpr int kCylinderCount = 102;
constexpr int kFirstCorrection = 300;
constexpr int kFirstBank = 2011;
constexpr int kRowTop = 30;
constexpr int kRowStep = 26;
// 8 + 30 + 8 * 26 + 12 = 258. The 8 that multiplies kRowStep is the number of rows and has to stay
// equal to kInjectors.
constexpr int kClientHeight = 8 + kRowTop + 8 * kRowStep + 12;
constexpr int kSwitchSize = 20;
// The hint of the corrections group and of each correction.
constexpr const char* kKeyCorrectionHint = "70_H";
// One caption key per row, indexed like the controls. A larger kInjectors without more keys here
// would leave null pointers at the end.
constexpr const char* kInjectorKeys[TFormKorekcjeWtr::kInjectors] = {"73_V1", "73_V2", "73_V3", "73_V4",
                                                                     "73_V5", "73_V6", "73_V7", "73_V8"};

// The mark of the bank an injector is in, and of the one it is not in.
QPixmap BankPicture(bool in_bank, int size) {
  // The circle is inset by 2 pixels because its 2-pixel pen is drawn half outside the outline;
  // with size 20 the ink spans 1 to 19 and is not cut off at the edge.
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 0, 128), 2));
  painter.setBrush(in_bank ? QColor(0, 160, 0) : QColor(Qt::white));
  painter.drawEllipse(QRectF(2, 2, size - 4, size - 4));
  return picture;
}

}  // namespace

TFormKorekcjeWtr::TFormKorekcjeWtr(QWidget* owner, vexo::params::DesignScale scale) : vcl::Form(owner), S(scale) {
  setObjectName("FormKorekcjeWtr");
  SetStayOnTop(true);
  SetFont(vcl::BoldFont(S(11)));
  SetClientHeight(S(kClientHeight));
  LangTranslator = new TQZVexoLangTranslator();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  GroupBoxKorekcje = new TQZVexoGroupBox(this);
  GroupBoxKorekcje->setObjectName("GroupBoxKorekcje");
  GroupBoxKorekcje->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
  GroupBoxKorekcje->SetBounds(S(8), S(8), S(190), S(kClientHeight - 16));
  GroupBoxKorekcje->SetVirtualVexoSource(QZVirtualVexoSource1);
  GroupBoxKorekcje->SetLang(LangTranslator);
  GroupBoxKorekcje->SetHintTranslate(kKeyCorrectionHint);
  GroupBoxKorekcje->SetCaptionTranslate("72");

  GroupBoxBanki = new TQZVexoGroupBox(this);
  GroupBoxBanki->setObjectName("GroupBoxBanki");
  GroupBoxBanki->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
  GroupBoxBanki->SetBounds(S(206), S(8), S(130), S(kClientHeight - 16));
  GroupBoxBanki->SetVirtualVexoSource(QZVirtualVexoSource1);
  GroupBoxBanki->SetLang(LangTranslator);
  // The group follows the first bank parameter and hides when the model lacks it. SetVirtualVexo
  // tests the same number for the window's width, so the two must change together.
  GroupBoxBanki->SetParameterNumber(kFirstBank);
  GroupBoxBanki->SetHideIfParamNotAvaible(true);
  LabelBanki = new vcl::Label(GroupBoxBanki);
  LabelBanki->setObjectName("LabelBanki");
  LabelBanki->SetAutoSize(false);
  LabelBanki->SetAlignment(vcl::TextAlign::Center);
  LabelBanki->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
  LabelBanki->SetCaption("Bank1 / Bank2");
  LabelBanki->SetBounds(S(4), S(12), S(122), S(18));

  for (int i = 0; i < kInjectors; ++i) {
    // The last row (i = 7) starts at 30 + 4 + 26 * 7 = 216 and ends at 238, inside the group's
    // height of 242.
    const int top = kRowTop + 4 + kRowStep * i;
    LabelWtryskiwacz[i] = new TQZVexoLabel(GroupBoxKorekcje);
    LabelWtryskiwacz[i]->setObjectName(QStringLiteral("LabelWtryskiwacz%1").arg(i + 1));
    LabelWtryskiwacz[i]->SetAutoSize(false);
    LabelWtryskiwacz[i]->SetLayout(vcl::TextLayout::Center);
    LabelWtryskiwacz[i]->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
    LabelWtryskiwacz[i]->SetCaption(QStringLiteral("W%1").arg(i + 1));
    LabelWtryskiwacz[i]->SetBounds(S(12), S(top), S(60), S(22));
    LabelWtryskiwacz[i]->SetVirtualVexoSource(QZVirtualVexoSource1);
    LabelWtryskiwacz[i]->SetLang(LangTranslator);
    LabelWtryskiwacz[i]->SetCaptionTranslate(kInjectorKeys[i]);

    SpinEditKorekcja[i] = new TQZVexoRXSpinEdit(GroupBoxKorekcje);
    SpinEditKorekcja[i]->setObjectName(QStringLiteral("SpinEditKorekcja%1").arg(i + 1));
    SpinEditKorekcja[i]->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
    SpinEditKorekcja[i]->SetValueType(vcl::SpinValueType::Integer);
    SpinEditKorekcja[i]->SetMinValue(-25);
    SpinEditKorekcja[i]->SetMaxValue(25);
    SpinEditKorekcja[i]->SetPageUpDownIncrement(10);
    SpinEditKorekcja[i]->SetVirtualVexoSource(QZVirtualVexoSource1);
    SpinEditKorekcja[i]->SetLang(LangTranslator);
    SpinEditKorekcja[i]->SetHintTranslate(kKeyCorrectionHint);
    SpinEditKorekcja[i]->SetParameterNumber(kFirstCorrection + i);
    SpinEditKorekcja[i]->SetBounds(S(76), S(top), S(64), S(22));

    LabelProcent[i] = new vcl::Label(GroupBoxKorekcje);
    LabelProcent[i]->SetAutoSize(false);
    LabelProcent[i]->SetLayout(vcl::TextLayout::Center);
    LabelProcent[i]->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
    LabelProcent[i]->SetCaption("[%]");
    LabelProcent[i]->SetBounds(S(146), S(top), S(36), S(22));

    TQZVexoImageSwitch* pair[2];
    for (int side = 0; side < 2; ++side) {
      auto* bank = new TQZVexoImageSwitch(GroupBoxBanki);
      bank->setObjectName(QStringLiteral("SwitchBank%1_%2").arg(side + 1).arg(i + 1));
      bank->SetVirtualVexoSource(QZVirtualVexoSource1);
      bank->SetLang(LangTranslator);
      // The left one shows its second picture for bank 1 (value 0), the
      // right one for bank 2 (value 1); a click on either moves the
      // injector to the other bank.
      bank->SetValue1(side == 0 ? 1 : 0);
      // The two switches of a row share one parameter and have opposite value order, so exactly
      // one of them shows the filled mark for a value of 0 or 1.
      bank->SetValue2(side == 0 ? 0 : 1);
      bank->SetValue1Picture(BankPicture(false, S(kSwitchSize)));
      bank->SetValue2Picture(BankPicture(true, S(kSwitchSize)));
      bank->SetParameterNumber(kFirstBank + i);
      // The extra pixel centres the 20-pixel switch in the 22-pixel row.
      bank->SetBounds(S(side == 0 ? 30 : 80), S(top + 1), S(kSwitchSize), S(kSwitchSize));
      pair[side] = bank;
    }
    SwitchBank1[i] = pair[0];
    SwitchBank2[i] = pair[1];
  }
  // Starts at the width without banks, 8 + 190 + 10 = 208 design pixels, until a model shows
  // whether they are needed.
  SetClientWidth(GroupBoxKorekcje->GetLeft() + GroupBoxKorekcje->GetWidth() + S(10));
}

TFormKorekcjeWtr::~TFormKorekcjeWtr() {
  // The translator is created without a parent widget, so the form deletes it itself.
  delete LangTranslator;
}

void TFormKorekcjeWtr::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

void TFormKorekcjeWtr::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The source gets only a raw pointer, so model_ holds the share that keeps the model alive while
  // the controls use it.
  model_ = model;
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(QString::fromStdString(LangTranslator->Translate("71")));
  // Cleared first, so that a null model, or one without the parameter, does not leave a pointer
  // into the previous model.
  cylinders_ = nullptr;
  if (model_) model_->GetScalarParam(kCylinderCount, cylinders_);
  // With banks the right edge is that of the bank group, 206 + 130 + 10 = 346 design pixels;
  // otherwise the window ends after the corrections.
  const vcl::Control* widest = model_ && model_->ParamExists(kFirstBank) ? GroupBoxBanki : GroupBoxKorekcje;
  SetClientWidth(widest->GetLeft() + widest->GetWidth() + S(10));
  const std::string bank = TranslateKey("1915_1");
  LabelBanki->SetCaption(QString::fromStdString(bank + "1 / " + bank + "2"));
}

void TFormKorekcjeWtr::Process() {
  QZVirtualVexoSource1->Process();
  // The rows are touched only when the count has changed; without a count parameter they keep
  // their present state.
  if (!cylinders_ || !cylinders_->IsChanged()) return;
  // A count of 4 enables rows 1 to 4 and disables 5 to 8; 0 disables all of them, and 8 or more
  // enables all. The bank switches are not affected.
  const int count = static_cast<int>(cylinders_->GetValue(0));
  for (int k = 1; k <= kInjectors; ++k) {
    const bool used = k <= count;
    LabelWtryskiwacz[k - 1]->SetEnabled(used);
    SpinEditKorekcja[k - 1]->SetEnabled(used);
    LabelProcent[k - 1]->SetEnabled(used);
  }
}
