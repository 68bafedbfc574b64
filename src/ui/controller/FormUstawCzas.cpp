/*
 * Lays out the dialog that turns a distance and a speed into a service time, and keeps its
 * distance list wide enough for its entries. The constructor creates the controls, but gui_
 * receives them only in SetVirtualVexo, just before the model. The list is measured at the end of
 * that call and again at each show, and the window grows with it when needed.
 */
#include "ui/controller/FormUstawCzas.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/controller/GuiUstawCzas.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Label.h"

// Taken by the first dialog built; the information window's button opens the dialog through it.
TFormUstawCzas* FormUstawCzas = nullptr;

namespace {

constexpr int kTimeCaptionLeft = 10;
constexpr int kFieldLeft = 140;

// A label with a fixed text, tied to neither source nor translator, for units and placeholders.
vcl::Label* FixedText(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
  auto* label = new vcl::Label(parent);
  label->setObjectName(name);
  label->SetAutoSize(false);
  label->SetBounds(left, top, width, 17);
  label->SetCaption(text);
  return label;
}

}  // namespace

TFormUstawCzas::TFormUstawCzas(QWidget* owner) : vcl::Form(owner), gui_(std::make_unique<TGuiUstawCzas>()) {
  setObjectName("FormUstawCzas");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);
  auto translated = [this](const char* name, const char* key, int left, int top, int width) {
    auto* label = new TQZVexoLabel(this);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, 17);
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(&LangTranslator);
    label->SetCaptionTranslate(key);
    return label;
  };

  LabelSerwisZa = translated("LabelSerwisZa", "1201", kTimeCaptionLeft, 16, 125);
  ComboBox1 = new vcl::ComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->SetBounds(kFieldLeft, 12, 110, 24);
  ComboBox1->SetMaxLength(6);
  LabelKm1 = FixedText(this, "LabelKm1", "km", kFieldLeft + 116, 16, 30);

  LabelJednaGodzina = FixedText(this, "LabelJednaGodzina", "1 h =", kTimeCaptionLeft, 50, 125);
  EditKilometry = new vcl::Edit(this);
  EditKilometry->setObjectName("EditKilometry");
  EditKilometry->SetBounds(kFieldLeft, 46, 50, 24);
  EditKilometry->SetMaxLength(3);
  // Starting speed of 50 km for one hour; the length limit of 3 keeps typed values to 999 at most.
  EditKilometry->SetText("50");
  LabelKm2 = FixedText(this, "LabelKm2", "km", kFieldLeft + 56, 50, 30);

  // The hours reach 10 pixels left of the field column for their seven
  // digits; the caption beside them ends where they begin.
  constexpr int kHoursLeft = kFieldLeft - 10;
  // The caption gets 130 - 10 = 120 pixels.
  LabelCzasSerwisu = translated("LabelCzasSerwisu", "1203", kTimeCaptionLeft, 84, kHoursLeft - kTimeCaptionLeft);
  // Dashes stand in until a time is set. The three fields span 130 to 200, 204 to 254 and 258 to
  // 308, inside the 330-pixel window.
  LabelH = FixedText(this, "LabelH", "--- H", kHoursLeft, 84, 70);
  LabelM = FixedText(this, "LabelM", "--- M", kFieldLeft + 64, 84, 50);
  LabelS = FixedText(this, "LabelS", "--- S", kFieldLeft + 118, 84, 50);
  for (vcl::Label* label : {LabelH, LabelM, LabelS}) {
    label->SetAlignment(vcl::TextAlign::Right);
    label->SetFontColor(vcl::clGreen);
  }

  // No click handler is set here; the button is handed to gui_ in SetVirtualVexo.
  UstawButton = new TQZVexoBitBtn(this);
  UstawButton->setObjectName("UstawButton");
  UstawButton->SetBounds(kFieldLeft, 112, 110, 30);
  UstawButton->SetSendCommandOnClick(false);
  UstawButton->SetVirtualVexoSource(QZVirtualVexoSource1);
  UstawButton->SetLang(&LangTranslator);
  UstawButton->SetCaptionTranslate("1204");

  if (!FormUstawCzas) FormUstawCzas = this;
}

TFormUstawCzas::~TFormUstawCzas() {
  if (FormUstawCzas == this) FormUstawCzas = nullptr;
}

// The order matters: gui_ needs its controls and time labels before it gets the model, and the
// list is fitted last so that it is measured with the entries it then holds.
void TFormUstawCzas::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(vexo::ToQString(LangTranslator.Translate("1200")));
  gui_->SetControls(this, ComboBox1, UstawButton, EditKilometry);
  gui_->SetTimeLabels(LabelH, LabelM, LabelS);
  gui_->SetVirtualVexo(std::move(model));
  FitDistanceList();
}

void TFormUstawCzas::showEvent(QShowEvent* event) {
  // Fonts may have changed since the list was filled.
  FitDistanceList();
  vcl::Form::showEvent(event);
}

// Only ever widens. With a 110-pixel box, an 85-pixel text field and a 120-pixel entry, needed is
// 120 + 6 + 110 - 85 = 151; "km" moves to 140 + 151 + 6 = 297 and the window grows from 330 to 297
// + 30 + 10 = 337.
void TFormUstawCzas::FitDistanceList() {
  const QFontMetrics metrics(ComboBox1->font());
  int widest = 0;
  for (int i = 0; i < ComboBox1->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(ComboBox1->itemText(i)));
  // The list's frame and button take what its text field leaves; the field's
  // own margins a few pixels more.
  QStyleOptionComboBox option;
  // The style works out the text field from the box's present size, font and state, so the result
  // follows the platform's look.
  option.initFrom(ComboBox1);
  option.editable = ComboBox1->isEditable();
  const int field =
      ComboBox1->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, ComboBox1).width();
  constexpr int kFieldMargins = 6;
  const int needed = widest + kFieldMargins + ComboBox1->GetWidth() - field;
  // Already wide enough, or the list is empty: the layout stays, which also makes repeated calls
  // harmless.
  if (needed <= ComboBox1->GetWidth()) return;
  // Read before the box is widened, since afterwards the old distance to "km" would be lost.
  const int gap = LabelKm1->GetLeft() - (ComboBox1->GetLeft() + ComboBox1->GetWidth());
  ComboBox1->SetWidth(needed);
  LabelKm1->SetLeft(ComboBox1->GetLeft() + needed + gap);
  // The same margin on the right as on the left.
  const int right = LabelKm1->GetLeft() + LabelKm1->GetWidth() + LabelSerwisZa->GetLeft();
  if (right > GetClientWidth()) SetClientWidth(right);
}

void TFormUstawCzas::Process() {
  QZVirtualVexoSource1->Process();
}
