/*
 * Builds a yellow notice with a warning, a question and two buttons that close it with an Ok or
 * Cancel result. The constructor makes the controls and gives the form and both buttons to gui_;
 * SetVirtualVexo then binds the source, translates the title and passes the model on. Process
 * drives the source alone.
 */
#include "ui/controller/FormOstrzezenieNieuprawnienia.h"

#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/controller/GuiOstrzezenieNieuprawnienia.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Color.h"

// Taken by the first notice built and cleared by that same one's destructor.
TFormOstrzezenieNieuprawnienia* FormOstrzezenieNieuprawnienia = nullptr;

TFormOstrzezenieNieuprawnienia::TFormOstrzezenieNieuprawnienia(QWidget* owner)
    : vcl::Form(owner), gui_(std::make_unique<TGuiOstrzezenieNieuprawnienia>()) {
  setObjectName("FormOstrzezenieNieuprawnienia");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  SetColor(vcl::clYellow);

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  LabelOstrzezenie = new TQZVexoLabel(this);
  LabelOstrzezenie->setObjectName("LabelOstrzezenie");
  LabelOstrzezenie->SetAutoSize(false);
  LabelOstrzezenie->SetBounds(12, 10, kClientWidth - 24, 92);
  LabelOstrzezenie->SetAlignment(vcl::TextAlign::Center);
  LabelOstrzezenie->SetLayout(vcl::TextLayout::Center);
  LabelOstrzezenie->SetWordWrap(true);
  // A changed copy of the label's own font, so just size and weight differ from the default.
  vcl::Font big = LabelOstrzezenie->GetFont();
  big.SetSize(12);
  big.SetBold(true);
  LabelOstrzezenie->SetFont(big);
  // The label starts with this Polish text; its translation key is set a few lines below.
  LabelOstrzezenie->SetCaption(
      "Sterownik rejestruje wszystkie połączenia. Zmiana nastaw przez nieuprawnione osoby może być podstawą do "
      "utraty gwarancji !!!");
  LabelOstrzezenie->SetVirtualVexoSource(QZVirtualVexoSource1);
  LabelOstrzezenie->SetLang(&LangTranslator);
  LabelOstrzezenie->SetCaptionTranslate("1301");

  LabelPytanie = new TQZVexoLabel(this);
  LabelPytanie->setObjectName("LabelPytanie");
  LabelPytanie->SetAutoSize(false);
  LabelPytanie->SetBounds(12, 108, kClientWidth - 24, 22);
  LabelPytanie->SetAlignment(vcl::TextAlign::Center);
  LabelPytanie->SetCaption("Czy chcesz kontynuować ?");
  LabelPytanie->SetVirtualVexoSource(QZVirtualVexoSource1);
  LabelPytanie->SetLang(&LangTranslator);
  LabelPytanie->SetCaptionTranslate("1302");

  // Makes an answer button: it sends no command and carries the modal result that tells the caller
  // which one was pressed.
  auto button = [this](const char* name, const char* key, int left, vcl::ModalResult result) {
    auto* b = new TQZVexoBitBtn(this);
    b->setObjectName(name);
    b->SetBounds(left, 142, 110, 34);
    b->SetSendCommandOnClick(false);
    b->SetModalResult(result);
    b->SetVirtualVexoSource(QZVirtualVexoSource1);
    b->SetLang(&LangTranslator);
    b->SetCaptionTranslate(key);
    return b;
  };
  // The pair is centred: the buttons span 110 to 220 and 240 to 350 in the 460-pixel window, 20
  // apart.
  ButtonOK = button("ButtonOK", "1303", kClientWidth / 2 - 120, vcl::ModalResult::Ok);
  ButtonCancel = button("ButtonCancel", "1304", kClientWidth / 2 + 10, vcl::ModalResult::Cancel);
  // Enter answers Cancel, so going on takes a deliberate choice of the other button.
  ButtonCancel->SetDefault(true);

  gui_->SetForm(this);
  gui_->SetButtons(ButtonOK, ButtonCancel);
  if (!FormOstrzezenieNieuprawnienia) FormOstrzezenieNieuprawnienia = this;
}

// Needs the complete TGuiOstrzezenieNieuprawnienia for gui_, hence its place in this file.
TFormOstrzezenieNieuprawnienia::~TFormOstrzezenieNieuprawnienia() {
  if (FormOstrzezenieNieuprawnienia == this) FormOstrzezenieNieuprawnienia = nullptr;
}

// The source is given the raw pointer before the shared pointer is moved into gui_, which leaves
// `model` empty.
void TFormOstrzezenieNieuprawnienia::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  SetCaption(vexo::ToQString(LangTranslator.Translate("1300")));
  gui_->SetVirtualVexo(std::move(model));
  gui_->SetForm(this);
}

void TFormOstrzezenieNieuprawnienia::Process() {
  QZVirtualVexoSource1->Process();
}
