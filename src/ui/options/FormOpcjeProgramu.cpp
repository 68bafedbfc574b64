/*
 * Builds the program options window and ties it to its controller. The constructor lays out the
 * controls in design units, scaled by S, then creates the controller and puts it in the shared
 * holder, which owns it. The window keeps only a plain pointer and compares it with the holder's
 * before each later use, so a controller replaced by another window's is not touched. Captions for
 * the groups and the key label come with SetVirtualVexo.
 */
#include "ui/options/FormOpcjeProgramu.h"

#include "core/foundation/TranslateKey.h"
#include "ui/foundation/EngineText.h"
#include "ui/options/GuiOpcjeProgramu.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Font.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/ListBox.h"

namespace {

constexpr int kMargin = 8;
// Widths are derived in design units and scaled only when used: a client width of 300 would give
// groups of 284 and an inner width of 260.
constexpr int kGroupWidth = TFormOpcjeProgramu::kClientWidth - 2 * kMargin;
constexpr int kInnerLeft = 12;
constexpr int kInnerWidth = kGroupWidth - 2 * kInnerLeft;

}  // namespace

TFormOpcjeProgramu::TFormOpcjeProgramu(QWidget* owner, vexo::params::DesignScale scale) : vcl::Form(owner), S(scale) {
  setObjectName("FormOpcjeProgramu");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetStayOnTop(true);
  SetClientWidth(S(kClientWidth));
  SetClientHeight(S(kClientHeight));
  vcl::Font form_font;
  form_font.SetName("Microsoft Sans Serif");
  form_font.SetHeight(S(11));
  SetFont(form_font);

  GroupBoxSkroty = new vcl::GroupBox(this);
  GroupBoxSkroty->setObjectName("GroupBoxSkroty");
  GroupBoxSkroty->SetBounds(S(kMargin), S(kMargin), S(kGroupWidth), S(76));
  LabelKlawiszPrzelaczeniaGazBenzyna = new vcl::Label(GroupBoxSkroty);
  LabelKlawiszPrzelaczeniaGazBenzyna->setObjectName("LabelKlawiszPrzelaczeniaGazBenzyna");
  LabelKlawiszPrzelaczeniaGazBenzyna->SetAutoSize(false);
  LabelKlawiszPrzelaczeniaGazBenzyna->SetBounds(S(kInnerLeft), S(22), S(kInnerWidth), S(17));
  EditKlawiszPrzelaczeniaGazBenzyna = new vcl::Edit(GroupBoxSkroty);
  EditKlawiszPrzelaczeniaGazBenzyna->setObjectName("EditKlawiszPrzelaczeniaGazBenzyna");
  EditKlawiszPrzelaczeniaGazBenzyna->SetBounds(S(kInnerLeft), S(42), S(kInnerWidth), S(24));
  EditKlawiszPrzelaczeniaGazBenzyna->SetReadOnly(true);
  EditKlawiszPrzelaczeniaGazBenzyna->SetText(QString::fromLatin1(TGuiOpcjeProgramu::kDefaultKeyText));

  GroupBox3D = new vcl::GroupBox(this);
  GroupBox3D->setObjectName("GroupBox3D");
  // The groups stack by fixed numbers: the first ends at 8 + 76 = 84, this one starts 8 below and
  // ends at 300, and the button follows at 310. A change of one height means moving what lies
  // under it.
  GroupBox3D->SetBounds(S(kMargin), S(92), S(kGroupWidth), S(208));
  const auto check_box = [this](const char* name, int top) {
    auto* box = new vcl::CheckBox(GroupBox3D);
    box->setObjectName(name);
    box->SetBounds(S(kInnerLeft), S(top), S(kInnerWidth), S(20));
    return box;
  };
  CheckBoxPozycjaNadKursoremMapy = check_box("CheckBoxPozycjaNadKursoremMapy", 22);
  CheckBoxPozycjaPodKursoremMyszki = check_box("CheckBoxPozycjaPodKursoremMyszki", 44);
  CheckBoxPokarzLegende = check_box("CheckBoxPokarzLegende", 66);
  // These starting ticks are set before the controller is handed the boxes below.
  CheckBoxPozycjaPodKursoremMyszki->SetChecked(true);
  CheckBoxPokarzLegende->SetChecked(true);

  GroupBoxWyglad = new vcl::GroupBox(GroupBox3D);
  GroupBoxWyglad->setObjectName("GroupBoxWyglad");
  GroupBoxWyglad->SetBounds(S(kInnerLeft), S(94), S(kInnerWidth), S(104));
  ListaSkorek = new vcl::ListBox(GroupBoxWyglad);
  ListaSkorek->setObjectName("ListaSkorek");
  ListaSkorek->SetBounds(S(10), S(20), S(kInnerWidth - 20), S(76));

  BitBtnOK = new vcl::BitButton(this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->SetBounds(S((kClientWidth - 90) / 2), S(310), S(90), S(28));
  BitBtnOK->SetDefault(true);

  gui_ = new TGuiOpcjeProgramu();
  // The reset hands over ownership and destroys the controller held before, so an earlier window
  // still open stops forwarding its calls. SetControls comes last because it needs the finished
  // controls.
  GuiOpcjeProgramu().reset(gui_);
  gui_->SetControls(this, BitBtnOK, ListaSkorek, CheckBoxPozycjaNadKursoremMapy, CheckBoxPozycjaPodKursoremMyszki,
                    CheckBoxPokarzLegende, EditKlawiszPrzelaczeniaGazBenzyna);
}

// The body runs before the base class is destroyed, so the controller goes first. A controller
// that a later window put in the holder is left alone.
TFormOpcjeProgramu::~TFormOpcjeProgramu() {
  // The controller drives this window's controls: it goes with them.
  if (GuiOpcjeProgramu().get() == gui_) GuiOpcjeProgramu().reset();
}

void TFormOpcjeProgramu::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  if (GuiOpcjeProgramu().get() == gui_) gui_->SetVirtualVexo(std::move(model));
  // The texts are looked up on each call, so calling this again after a language change renews
  // them.
  GroupBoxWyglad->SetCaption(vexo::ToQString(TranslateKey("1660")));
  GroupBox3D->SetCaption(vexo::ToQString(TranslateKey("425_V1")));
  GroupBoxSkroty->SetCaption(vexo::ToQString(TranslateKey("1670")));
  LabelKlawiszPrzelaczeniaGazBenzyna->SetCaption(vexo::ToQString(TranslateKey("1671")));
}

void TFormOpcjeProgramu::Process() {
  if (GuiOpcjeProgramu().get() == gui_) gui_->Process();
}
