/*
 * Lays out five lamps with a sign and a threshold edit between neighbours, and below them the
 * sensor voltage, the sensor kind and a close button. The form only builds and places these
 * controls; the behaviour of the lamps, signs and edits is left to the logic object behind
 * GuiUstawienieLED(), which the constructor creates and fills with them. SetVirtualVexo passes the
 * model to both the shared source and that object, and Process runs both in the same order. Both
 * methods use the object without a check, so it must exist for as long as the window is in use.
 */
#include "ui/params/FormUstawienieLED.h"

#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/params/GuiUstawienieLED.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/MaskEdit.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"

namespace {

constexpr int kClientWidth = 470;
constexpr int kLedClientHeight = 168;
constexpr int kLampSize = 30;
// One lamp, then the sign and the threshold up to the next lamp.
constexpr int kSegment = 84;

}  // namespace

TFormUstawienieLED::TFormUstawienieLED(QWidget* owner, vexo::params::DesignScale scale) : vcl::Form(owner), S(scale) {
  setObjectName("FormUstawienieLED");
  SetStayOnTop(true);
  SetClientWidth(S(kClientWidth));
  SetClientHeight(S(kLedClientHeight));
  SetFont(vcl::BoldFont(S(11)));
  LangTranslator = new TQZVexoLangTranslator();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  PanelLampki = new vcl::Panel(this);
  PanelLampki->setObjectName("PanelLampki");
  PanelLampki->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelLampki->SetBounds(S(8), S(8), S(kClientWidth - 16), S(50));
  for (int i = 0; i < 5; ++i) {
    Shape[i] = new vcl::Shape(PanelLampki);
    Shape[i]->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
    Shape[i]->SetShape(vcl::ShapeType::Circle);
    Shape[i]->SetBrushColor(vcl::clBtnFace);
    Shape[i]->SetBounds(S(10 + kSegment * i), S(10), S(kLampSize), S(kLampSize));
  }
  for (int i = 0; i < 4; ++i) {
    // The right edge of lamp i. The sign takes 2 to 14 pixels from it and the edit 16 to 52, so
    // with the 30-pixel lamp a segment fills 82 of its 84 pixels and leaves 2 before the next
    // lamp.
    const int left = 10 + kSegment * i + kLampSize;
    LabelZnak[i] = new vcl::Label(PanelLampki);
    LabelZnak[i]->setObjectName(QStringLiteral("LabelZnak%1").arg(i + 1));
    LabelZnak[i]->SetAutoSize(false);
    LabelZnak[i]->SetAlignment(vcl::TextAlign::Center);
    LabelZnak[i]->SetLayout(vcl::TextLayout::Center);
    LabelZnak[i]->SetFont(vcl::BoldFont(S(13)));
    LabelZnak[i]->SetCaption(">");
    LabelZnak[i]->SetBounds(S(left + 2), S(10), S(12), S(kLampSize));
    MaskEdit[i] = new vcl::MaskEdit(PanelLampki);
    MaskEdit[i]->setObjectName(QStringLiteral("MaskEdit%1").arg(i + 1));
    // Read as a VCL mask: up to one digit, a comma and two digits, as in 1,25. The 1 in the second
    // field keeps the comma in the text that is read back, and the last field is the character
    // shown for blanks.
    MaskEdit[i]->SetEditMask("!9,99;1;0");
    MaskEdit[i]->SetBorder(false);
    MaskEdit[i]->SetShowHint(true);
    MaskEdit[i]->SetBounds(S(left + 16), S(16), S(36), S(18));
  }
  auto* unit = new vcl::Label(PanelLampki);
  unit->SetCaption("[V]");
  unit->SetBounds(S(10 + kSegment * 4 + kLampSize + 8), S(18), S(30), S(16));

  // Makes a translated caption for a row at the given design height. The label is not stored, as
  // nothing changes it later; its parent is the form.
  const auto caption = [this](const char* key, int top) {
    auto* label = new TQZVexoLabel(this);
    label->SetAutoSize(false);
    label->SetLayout(vcl::TextLayout::Center);
    label->SetBounds(S(12), S(top), S(150), S(22));
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(LangTranslator);
    label->SetCaptionTranslate(key);
  };
  caption("82", 68);
  LabelNapiecie = new TQZVexoLabelValue(this);
  LabelNapiecie->setObjectName("LabelNapiecie");
  LabelNapiecie->SetAutoSize(false);
  LabelNapiecie->SetLayout(vcl::TextLayout::Center);
  LabelNapiecie->SetAlignment(vcl::TextAlign::Right);
  LabelNapiecie->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
  // The sections are for positive, negative and zero values, so 2.5 reads 2.50 and -0.4 reads
  // -0.40.
  LabelNapiecie->SetFloatFormat("0.00;-0.00;0.00");
  LabelNapiecie->SetVirtualVexoSource(QZVirtualVexoSource1);
  LabelNapiecie->SetLang(LangTranslator);
  LabelNapiecie->SetHintTranslate("82_H");
  LabelNapiecie->SetParameterNumber(1090);
  LabelNapiecie->SetBounds(S(166), S(68), S(50), S(22));
  auto* volts = new vcl::Label(this);
  volts->SetCaption("[V]");
  volts->SetAutoSize(false);
  volts->SetLayout(vcl::TextLayout::Center);
  volts->SetBounds(S(222), S(68), S(30), S(22));

  caption("83", 98);
  CheckBoxTypCzujnika = new TQZVexoComboBox_2wer(this);
  CheckBoxTypCzujnika->setObjectName("CheckBoxTypCzujnika");
  // A drop-down list allows only a choice from its items, no typed text. The combo gets no
  // parameter number here, unlike the voltage label; it is handed to the logic object below.
  CheckBoxTypCzujnika->SetStyle(vcl::ComboStyle::DropDownList);
  CheckBoxTypCzujnika->SetVirtualVexoSource(QZVirtualVexoSource1);
  CheckBoxTypCzujnika->SetLang(LangTranslator);
  CheckBoxTypCzujnika->SetHintTranslate("83_H");
  // The width of 470 - 174 = 296 ends the combo at 462, which leaves the same 8-pixel margin as
  // the lamp panel and the close button.
  CheckBoxTypCzujnika->SetBounds(S(166), S(98), S(kClientWidth - 174), S(22));

  ButtonClose = new TQZVexoBitBtn(this);
  ButtonClose->setObjectName("ButtonClose");
  ButtonClose->SetSendCommandOnClick(false);
  ButtonClose->SetVirtualVexoSource(QZVirtualVexoSource1);
  ButtonClose->SetLang(LangTranslator);
  ButtonClose->SetCaptionTranslate("84");
  ButtonClose->SetBounds(S(kClientWidth - 128), S(132), S(120), S(28));

  // The slot is shared by the program, so building another window replaces the logic object and
  // later calls reach the controls of the newest one. This has to come after all controls are
  // made, because their pointers are passed on right away.
  GuiUstawienieLED().reset(new TGuiUstawienieLED());
  TGuiUstawienieLED& gui = *GuiUstawienieLED();
  gui.SetControls(this, CheckBoxTypCzujnika, ButtonClose);
  gui.SetLamps(Shape[0], Shape[1], Shape[2], Shape[3], Shape[4]);
  gui.SetEdits(MaskEdit[0], MaskEdit[1], MaskEdit[2], MaskEdit[3]);
  gui.SetSignLabels(LabelZnak[0], LabelZnak[1], LabelZnak[2], LabelZnak[3]);
}

TFormUstawienieLED::~TFormUstawienieLED() {
  // Created without a parent, so it is not removed with the child controls.
  delete LangTranslator;
}

void TFormUstawienieLED::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

void TFormUstawienieLED::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // Keeps the model alive for the source, which is given only a raw pointer.
  model_ = model;
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(QString::fromStdString(LangTranslator->Translate("81")));
  GuiUstawienieLED()->SetVirtualVexo(model_);
}

void TFormUstawienieLED::Process() {
  // The source runs first, then the logic object, matching the order in which SetVirtualVexo
  // connects them.
  QZVirtualVexoSource1->Process();
  GuiUstawienieLED()->Process();
}
