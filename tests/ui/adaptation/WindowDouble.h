/*
 * Builds a form full of named controls and a controller that works on them, so that tests can
 * drive the controller without the real window. The constructor creates the controls parent first,
 * then creates the controller and hands it the pointers one setter at a time, with one height
 * update in between. After that a test binds a model, runs passes through Process and reads the
 * results off the public control pointers or off a chart box looked up by name. The controller
 * keeps working on controls owned by the form, so it has to be destroyed before them.
 */
#pragma once

// A stand-in for the auto-adaptation window: the controls the controller is
// handed, named and sized as the window designs them (groups, rows with
// their heights, the chart check boxes in their small panels), wired to a
// controller in the window's order. It has no bound values, translations or
// sounds.
#include <QPixmap>
#include <QString>
#include <memory>
#include <vector>

#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"
#include "ui/vcl/SpeedButton.h"

namespace adaptation_test {

class WindowDouble : public vcl::Form {
 public:
  WindowDouble() {
    setObjectName("FormAutoAdaptacja");
    // The heights add up: 746 less the 46 of GroupBoxWybor leaves 700 for PanelWithConstraints,
    // whose docked children take 471 + 203 + 22 = 696. Changing one of these numbers shifts the
    // balance for the others.
    SetClientWidth(450);
    SetClientHeight(746);
    GroupBoxWybor = Make<vcl::GroupBox>(this, "GroupBoxWybor", vcl::Align::Top, 46);
    // Made without an alignment, so Make sets no size and the bounds have to follow by hand. The
    // same goes for the other undocked controls that get a SetBounds call.
    CheckBoxAdaptacjaWlaczona = Make<vcl::CheckBox>(GroupBoxWybor, "CheckBoxAdaptacjaWlaczona");
    CheckBoxAdaptacjaWlaczona->SetBounds(15, 20, 126, 17);
    RadioButtonAdaptacjaOBD = Make<vcl::RadioButton>(GroupBoxWybor, "RadioButtonAdaptacjaOBD");
    RadioButtonAdaptacjaOBD->SetBounds(175, 20, 120, 17);
    // Chosen here, before the controller exists, so the controller starts from this selection and
    // does not see it change. It matches the tables below, where the NDR4 panel is the one hidden.
    RadioButtonAdaptacjaOBD->SetChecked(true);
    RadioButtonAdaptacjaNDR4 = Make<vcl::RadioButton>(GroupBoxWybor, "RadioButtonAdaptacjaNDR4");
    RadioButtonAdaptacjaNDR4->SetBounds(300, 20, 120, 17);

    PanelWithConstraints = Make<vcl::Panel>(this, "PanelWithConstraints", vcl::Align::Client);
    // The maximum width equals the form's client width of 450. No maximum height is named, so that
    // field keeps the default of its type.
    PanelWithConstraints->SetConstraints({.min_width = 165, .min_height = 310, .max_width = 450});
    GroupBoxAdaptacja = Make<vcl::GroupBox>(PanelWithConstraints, "GroupBoxAdaptacja", vcl::Align::Top, 471);
    PanelAdaptacjaOBD = Make<vcl::Panel>(GroupBoxAdaptacja, "PanelAdaptacjaOBD", vcl::Align::Top, 270);
    PanelAdaptacjaNDR4 = Make<vcl::Panel>(GroupBoxAdaptacja, "PanelAdaptacjaNDR4", vcl::Align::Top, 180);
    // Both tables dock to the top of the same group box, 270 and 180 high. Hiding this one leaves
    // the OBD table alone on show, in step with the checked radio button.
    PanelAdaptacjaNDR4->Hide();
    // Row removes the outer bevel from the rows it makes, but Make does not, so the containers
    // made directly with Make need it done here.
    for (vcl::Panel* panel : {PanelWithConstraints, PanelAdaptacjaOBD, PanelAdaptacjaNDR4}) {
      panel->SetBevelOuter(vcl::BevelCut::None);
    }
    GroupBoxDaneOBD = Make<vcl::GroupBox>(PanelWithConstraints, "GroupBoxDaneOBD", vcl::Align::Bottom, 203);
    PanelStatus = Make<vcl::Panel>(PanelWithConstraints, "PanelStatus", vcl::Align::Bottom, 22);
    ShapeOBDNowaRamka = Make<vcl::Shape>(PanelStatus, "ShapeOBDNowaRamka");
    ShapeOBDNowaRamka->SetBounds(5, 1, 20, 20);
    LabelStatus = Make<vcl::Label>(PanelStatus, "LabelStatus");

    // Table A.
    PanelSTFT_B1 = Row(PanelAdaptacjaOBD, "PanelSTFT_B1", 17, "STFT_B1");
    PanelLTFT_B1 = Row(PanelAdaptacjaOBD, "PanelLTFT_B1", 17, "LTFT_B1");
    PanelSTFT_B2 = Row(PanelAdaptacjaOBD, "PanelSTFT_B2", 17, "STFT_B2");
    PanelLTFT_B2 = Row(PanelAdaptacjaOBD, "PanelLTFT_B2", 17, "LTFT_B2");
    // Without a series name the row gets no chart check box, so ChartBox has nothing to find for
    // it.
    PanelOdwrotnaKorekcjaOBD = Row(PanelAdaptacjaOBD, "PanelOdwrotnaKorekcjaOBD", 17);
    PanelAdaptacjaPrzyPetliOtwartej = Row(PanelAdaptacjaOBD, "PanelAdaptacjaPrzyPetliOtwartej", 17);
    PanelRedukcjaKorekcjiOBD = Row(PanelAdaptacjaOBD, "PanelRedukcjaKorekcjiOBD", 17);
    PanelProgWlaczeniaAdaptacjiOBD = Row(PanelAdaptacjaOBD, "PanelProgWlaczeniaAdaptacjiOBD", 22);
    RxSpinEditProgWlaczeniaAdaptacjiOBD =
        Make<TQZVexoRXSpinEdit>(PanelProgWlaczeniaAdaptacjiOBD, "RxSpinEditProgWlaczeniaAdaptacjiOBD");
    PanelProgRPMWlaczeniaAdaptacjiOBD = Row(PanelAdaptacjaOBD, "PanelProgRPMWlaczeniaAdaptacjiOBD", 22);
    PanelZadanaKorekcjaB1 = Row(PanelAdaptacjaOBD, "PanelZadanaKorekcjaB1", 22);
    PanelZadanaKorekcjaB2 = Row(PanelAdaptacjaOBD, "PanelZadanaKorekcjaB2", 22);
    PanelAkceptowanyZakresB1 = Row(PanelAdaptacjaOBD, "PanelAkceptowanyZakresB1", 17);
    PanelAkceptowanyZakresB2 = Row(PanelAdaptacjaOBD, "PanelAkceptowanyZakresB2", 17);
    PanelButtonKasujAdaptacje = Row(PanelAdaptacjaOBD, "PanelButtonKasujAdaptacje", 27);
    PanelButtonZaawansowane = Make<vcl::Panel>(PanelAdaptacjaOBD, "PanelButtonZaawansowane");
    // Placed by hand at the foot of the table: 254 + 16 = 270, the height PanelAdaptacjaOBD was
    // given. Being undocked, it is not stacked with the rows above, so a change to the table's
    // height needs a matching change here.
    PanelButtonZaawansowane->SetBounds(0, 254, 446, 16);
    ButtonZaawansowane = Make<vcl::SpeedButton>(PanelButtonZaawansowane, "ButtonZaawansowane");
    ButtonZaawansowane->SetBounds(0, 0, 446, 15);
    ImageStrzalkaDoDolu = Make<vcl::Image>(PanelButtonZaawansowane, "ImageStrzalkaDoDolu");
    // The two arrows get different plain colours, so a test can tell from the pixels which picture
    // it is looking at.
    ImageStrzalkaDoDolu->SetPicture(Arrow(Qt::blue));
    // Both arrows start hidden, so one that is visible later was shown by code that ran after this
    // point.
    ImageStrzalkaDoDolu->Hide();
    ImageStrzalkaDoGory = Make<vcl::Image>(PanelButtonZaawansowane, "ImageStrzalkaDoGory");
    ImageStrzalkaDoGory->SetPicture(Arrow(Qt::red));
    ImageStrzalkaDoGory->Hide();

    // Table B.
    PanelNDR4_STFT = Row(PanelAdaptacjaNDR4, "PanelNDR4_STFT", 17, "NDR4_STFT");
    LabelSTFT_NDR4 = Make<vcl::Label>(PanelNDR4_STFT, "LabelSTFT_NDR4");
    // With automatic sizing on, the label would fit itself to its text. It is switched off before
    // the bounds are set so that the width of 39 holds whatever value is written.
    LabelSTFT_NDR4->SetAutoSize(false);
    LabelSTFT_NDR4->SetBounds(207, 0, 39, 16);
    ShapeNDR4PetlaOtwarta = Make<vcl::Shape>(PanelNDR4_STFT, "ShapeNDR4PetlaOtwarta");
    ShapeNDR4PetlaOtwarta->SetBounds(252, 0, 28, 17);
    LabelOfShapeNDR4PetlaOtwarta = Make<vcl::Label>(PanelNDR4_STFT, "LabelOfShapeNDR4PetlaOtwarta");
    LabelRozgrzewanieSilnika = Make<vcl::Label>(PanelNDR4_STFT, "LabelRozgrzewanieSilnika");
    LabelRozgrzewanieSilnika->Hide();
    PanelChwilowaOdchylkaNDR4 = Row(PanelAdaptacjaNDR4, "PanelChwilowaOdchylkaNDR4", 17, "NDR4_Odchylka");
    LabelValueIOdchylkaNDR4 = Make<vcl::Label>(PanelChwilowaOdchylkaNDR4, "LabelValueIOdchylkaNDR4");
    PanelOdchylkaAktywujacaAdaptacjeNDR4 = Row(PanelAdaptacjaNDR4, "PanelOdchylkaAktywujacaAdaptacjeNDR4", 22);
    PanelProgMieszankiSondyLambda = Row(PanelAdaptacjaNDR4, "PanelProgMieszankiSondyLambda", 22);
    EditProgMieszankiSondyLambda =
        Make<TQZVexoRXSpinEdit>(PanelProgMieszankiSondyLambda, "EditProgMieszankiSondyLambda");
    PanelAsystentAdaptacjiNDR4 = Row(PanelAdaptacjaNDR4, "PanelAsystentAdaptacjiNDR4", 17);
    CheckBoxAsystentAdaptacji = Make<TQZVexoCheckBox>(PanelAsystentAdaptacjiNDR4, "CheckBoxAsystentAdaptacji");
    PanelAutoStop = Row(PanelAdaptacjaNDR4, "PanelAutoStop", 17);
    PanelStanZebraniaMapyBenzynowej = Row(PanelAdaptacjaNDR4, "PanelStanZebraniaMapyBenzynowej", 26);
    ShapeStanZebraniaMapy = Make<vcl::Shape>(PanelStanZebraniaMapyBenzynowej, "ShapeStanZebraniaMapy");
    // A known starting colour, against which a later change of the shape can be checked.
    ShapeStanZebraniaMapy->SetBrushColor(vcl::clBtnFace);
    ButtonPokazStanZebraniaMapyBenz =
        Make<vcl::Button>(PanelStanZebraniaMapyBenzynowej, "ButtonPokazStanZebraniaMapyBenz");
    PanelDzwiekiNDR4 = Row(PanelAdaptacjaNDR4, "PanelDzwiekiNDR4", 44);

    // Table C.
    Row(GroupBoxDaneOBD, "QZVexoPanel1", 26, "OBDLiczbaBledow");
    // Kept in a local because three more controls go into this row. The other rows of this table
    // are not stored, and their check boxes are reached by name through ChartBox.
    vcl::Panel* loop = Row(GroupBoxDaneOBD, "QZVexoPanel14", 17, "OBDPetlaZamknieta");
    LabelOBDPetlaOtwarta = Make<vcl::Label>(loop, "LabelOBDPetlaOtwarta");
    ShapeOBDPetlaOtwarta = Make<vcl::Shape>(loop, "ShapeOBDPetlaOtwarta");
    ShapeOBDPetlaOtwarta->SetBounds(295, 0, 28, 17);
    LabelOfShapeOBDPetlaOtwarta = Make<vcl::Label>(loop, "LabelOfShapeOBDPetlaOtwarta");
    Row(GroupBoxDaneOBD, "QZVexoPanel2", 17, "OBD_STFT_B1");
    Row(GroupBoxDaneOBD, "QZVexoPanel3", 17, "OBD_LTFT_B1");
    Row(GroupBoxDaneOBD, "QZVexoPanel9", 17, "OBD_STFT_B2");
    Row(GroupBoxDaneOBD, "QZVexoPanel10", 17, "OBD_LTFT_B2");
    Row(GroupBoxDaneOBD, "QZVexoPanel4", 17, "OBDObroty");
    ObdDataLabel = Make<vcl::Label>(GroupBoxDaneOBD, "LabelOBDLiczbaBledow");
    // Sits in a row of the OBD table, not in the data group like the label above, so it also
    // disappears whenever that row or table is hidden.
    SettingLabel = Make<vcl::Label>(PanelZadanaKorekcjaB1, "QZVexoLabelS3_0");

    // Created only once the controls exist, because the setters below pass the pointers as they
    // are at that moment. A control made after its setter call would reach the controller as an
    // uninitialised pointer.
    gui = std::make_unique<TGuiAutoAdaptacja>();
    gui->SetForm(this);
    gui->SetShapeOBDNowaRamka(ShapeOBDNowaRamka);
    gui->SetLabelStatus(LabelStatus);
    gui->SetLabelOBDPetlaOtwarta(LabelOBDPetlaOtwarta);
    gui->SetShapeOBDPetlaOtwarta(ShapeOBDPetlaOtwarta);
    gui->SetLabelOfShapeOBDPetlaOtwarta(LabelOfShapeOBDPetlaOtwarta);
    gui->SetLabelSTFT_NDR4(LabelSTFT_NDR4);
    gui->SetLabelRozgrzewanieSilnika(LabelRozgrzewanieSilnika);
    gui->SetShapeNDR4PetlaOtwarta(ShapeNDR4PetlaOtwarta);
    gui->SetLabelOfShapeNDR4PetlaOtwarta(LabelOfShapeNDR4PetlaOtwarta);
    gui->SetPanelWithConstraints(PanelWithConstraints);
    gui->SetGroupBoxWybor(GroupBoxWybor);
    gui->SetGroupBoxAdaptacja(GroupBoxAdaptacja);
    gui->SetGroupBoxDaneOBD(GroupBoxDaneOBD);
    gui->SetPanelStatus(PanelStatus);
    // Runs in the middle of the wiring on purpose of order: the form, the containers and the
    // status panel are already set, while the radio buttons, the tables and their rows are not.
    // Moving it changes which controls the controller knows during this call.
    gui->UpdateHeight();
    gui->SetCheckBoxAdaptacjaWlaczona(CheckBoxAdaptacjaWlaczona);
    gui->SetRadioButtonAdaptacjaOBD(RadioButtonAdaptacjaOBD);
    gui->SetRadioButtonAdaptacjaNDR4(RadioButtonAdaptacjaNDR4);
    gui->SetButtonZaawansowane(ButtonZaawansowane);
    gui->SetImageStrzalkaDoDolu(ImageStrzalkaDoDolu);
    gui->SetImageStrzalkaDoGory(ImageStrzalkaDoGory);
    gui->SetCheckBoxAsystentAdaptacji(CheckBoxAsystentAdaptacji);
    gui->SetButtonPokazStanZebraniaMapyBenz(ButtonPokazStanZebraniaMapyBenz);
    gui->SetShapeStanZebraniaMapy(ShapeStanZebraniaMapy);
    gui->SetRxSpinEditProgWlaczeniaAdaptacjiOBD(RxSpinEditProgWlaczeniaAdaptacjiOBD);
    gui->SetLabelValueIOdchylkaNDR4(LabelValueIOdchylkaNDR4);
    gui->SetPanelAdaptacjaOBD(PanelAdaptacjaOBD);
    gui->SetPanelAdaptacjaNDR4(PanelAdaptacjaNDR4);
    gui->SetPanelZadanaKorekcjaB1(PanelZadanaKorekcjaB1);
    gui->SetPanelZadanaKorekcjaB2(PanelZadanaKorekcjaB2);
    gui->SetPanelAkceptowanyZakresB1(PanelAkceptowanyZakresB1);
    gui->SetPanelAkceptowanyZakresB2(PanelAkceptowanyZakresB2);
    gui->SetPanelAdaptacjaPrzyPetliOtwartej(PanelAdaptacjaPrzyPetliOtwartej);
    gui->SetPanelRedukcjaKorekcjiOBD(PanelRedukcjaKorekcjiOBD);
    gui->SetPanelProgWlaczeniaAdaptacjiOBD(PanelProgWlaczeniaAdaptacjiOBD);
    gui->SetPanelOdwrotnaKorekcjaOBD(PanelOdwrotnaKorekcjaOBD);
    gui->SetPanelProgRPMWlaczeniaAdaptacjiOBD(PanelProgRPMWlaczeniaAdaptacjiOBD);
    gui->SetPanelButtonKasujAdaptacje(PanelButtonKasujAdaptacje);
    gui->SetPanelButtonZaawansowane(PanelButtonZaawansowane);
    gui->SetPanelSTFT_B1(PanelSTFT_B1);
    gui->SetPanelLTFT_B1(PanelLTFT_B1);
    gui->SetPanelSTFT_B2(PanelSTFT_B2);
    gui->SetPanelLTFT_B2(PanelLTFT_B2);
    gui->SetPanelOdchylkaAktywujacaAdaptacjeNDR4(PanelOdchylkaAktywujacaAdaptacjeNDR4);
    gui->SetPanelAsystentAdaptacjiNDR4(PanelAsystentAdaptacjiNDR4);
    gui->SetPanelAutoStop(PanelAutoStop);
    gui->SetPanelNDR4_STFT(PanelNDR4_STFT);
    gui->SetPanelChwilowaOdchylkaNDR4(PanelChwilowaOdchylkaNDR4);
    gui->SetPanelStanZebraniaMapyBenzynowej(PanelStanZebraniaMapyBenzynowej);
    gui->SetPanelDzwiekiNDR4(PanelDzwiekiNDR4);
    gui->SetPanelProgMieszankiSondyLambda(PanelProgMieszankiSondyLambda);
    gui->SetEditProgMieszankiSondyLambda(EditProgMieszankiSondyLambda);
    // LabelOBDPetlaOtwarta is in this list and in the next, so a change applied to one whole list
    // also touches a control of the other. The outcome for that label can therefore depend on
    // which list was handled last.
    gui->SetObdDataControls({ObdDataLabel, LabelOBDPetlaOtwarta});
    gui->SetAdaptationControls({LabelOBDPetlaOtwarta, SettingLabel, RxSpinEditProgWlaczeniaAdaptacjiOBD});
  }
  // The controller goes first, while the controls it points to are still alive; they are deleted
  // later, as children, when the base form is destroyed. The explicit reset keeps that order
  // independent of where the member is declared.
  ~WindowDouble() override { gui.reset(); }

  // The window's binding, as far as the controller sees it.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) { gui->SetVirtualVexo(std::move(model)); }
  // No timer drives the controller here, so a test decides how many passes run by calling this
  // once for each.
  void Process() { gui->Process(); }

  // Searches all descendants by object name: "STFT_B1" finds the box that Row named
  // "CheckBoxSTFT_B1". The result is null when no such box exists. The prefix is not special to
  // chart boxes, so "AdaptacjaWlaczona" would return the switch in the top group.
  vcl::CheckBox* ChartBox(const QString& series) const {
    return findChild<vcl::CheckBox*>(QStringLiteral("CheckBox") + series);
  }

  // Owned by this class, unlike the raw pointers below, which refer to children that their Qt
  // parents delete.
  std::unique_ptr<TGuiAutoAdaptacja> gui;
  // These pointers have no initialisers and are filled in the constructor's body. A newly added
  // one must be assigned there before it is passed to the controller.
  vcl::GroupBox* GroupBoxWybor;
  vcl::CheckBox* CheckBoxAdaptacjaWlaczona;
  vcl::RadioButton* RadioButtonAdaptacjaOBD;
  vcl::RadioButton* RadioButtonAdaptacjaNDR4;
  vcl::Panel* PanelWithConstraints;
  vcl::GroupBox* GroupBoxAdaptacja;
  vcl::Panel* PanelAdaptacjaOBD;
  vcl::Panel* PanelAdaptacjaNDR4;
  vcl::GroupBox* GroupBoxDaneOBD;
  vcl::Panel* PanelStatus;
  vcl::Shape* ShapeOBDNowaRamka;
  vcl::Label* LabelStatus;
  vcl::Panel* PanelSTFT_B1;
  vcl::Panel* PanelLTFT_B1;
  vcl::Panel* PanelSTFT_B2;
  vcl::Panel* PanelLTFT_B2;
  vcl::Panel* PanelOdwrotnaKorekcjaOBD;
  vcl::Panel* PanelAdaptacjaPrzyPetliOtwartej;
  vcl::Panel* PanelRedukcjaKorekcjiOBD;
  vcl::Panel* PanelProgWlaczeniaAdaptacjiOBD;
  TQZVexoRXSpinEdit* RxSpinEditProgWlaczeniaAdaptacjiOBD;
  vcl::Panel* PanelProgRPMWlaczeniaAdaptacjiOBD;
  vcl::Panel* PanelZadanaKorekcjaB1;
  vcl::Panel* PanelZadanaKorekcjaB2;
  vcl::Panel* PanelAkceptowanyZakresB1;
  vcl::Panel* PanelAkceptowanyZakresB2;
  vcl::Panel* PanelButtonKasujAdaptacje;
  vcl::Panel* PanelButtonZaawansowane;
  vcl::SpeedButton* ButtonZaawansowane;
  vcl::Image* ImageStrzalkaDoDolu;
  vcl::Image* ImageStrzalkaDoGory;
  vcl::Panel* PanelNDR4_STFT;
  vcl::Label* LabelSTFT_NDR4;
  vcl::Shape* ShapeNDR4PetlaOtwarta;
  vcl::Label* LabelOfShapeNDR4PetlaOtwarta;
  vcl::Label* LabelRozgrzewanieSilnika;
  vcl::Panel* PanelChwilowaOdchylkaNDR4;
  vcl::Label* LabelValueIOdchylkaNDR4;
  vcl::Panel* PanelOdchylkaAktywujacaAdaptacjeNDR4;
  vcl::Panel* PanelProgMieszankiSondyLambda;
  TQZVexoRXSpinEdit* EditProgMieszankiSondyLambda;
  vcl::Panel* PanelAsystentAdaptacjiNDR4;
  TQZVexoCheckBox* CheckBoxAsystentAdaptacji;
  vcl::Panel* PanelAutoStop;
  vcl::Panel* PanelStanZebraniaMapyBenzynowej;
  vcl::Shape* ShapeStanZebraniaMapy;
  vcl::Button* ButtonPokazStanZebraniaMapyBenz;
  vcl::Panel* PanelDzwiekiNDR4;
  vcl::Label* LabelOBDPetlaOtwarta;
  vcl::Shape* ShapeOBDPetlaOtwarta;
  vcl::Label* LabelOfShapeOBDPetlaOtwarta;
  // One member of each control list of its own, and the loop label that
  // stands in both.
  vcl::Label* ObdDataLabel;
  vcl::Label* SettingLabel;

 private:
  // Creates a control owned by its parent and names it so that findChild can reach it. The height
  // counts only together with an alignment: Top with 17 gives a docked control 17 high, while with
  // None the height is ignored and the caller sets the bounds.
  template <class T>
  static T* Make(QWidget* parent, const char* name, vcl::Align align = vcl::Align::None, int height = 0) {
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    if (align != vcl::Align::None) {
      control->SetAlign(align);
      control->SetHeight(height);
    }
    return control;
  }
  // A top-docked row; with a series, its chart check box in a 60 x 17 panel
  // at x 345.
  static vcl::Panel* Row(QWidget* parent, const char* name, int height, const char* series = nullptr) {
    auto* row = Make<vcl::Panel>(parent, name, vcl::Align::Top, height);
    row->SetBevelOuter(vcl::BevelCut::None);
    // Only a null series skips the check box; an empty string would still create one, named just
    // "CheckBox".
    if (series) {
      // The holder stays unnamed, since tests look for the box and not for its panel.
      auto* holder = new vcl::Panel(row);
      holder->SetBounds(345, 0, 60, 17);
      auto* box = new TQZVexoCheckBox(holder);
      box->setObjectName(QStringLiteral("CheckBox") + QString::fromLatin1(series));
      // Fits inside the holder: 43 + 13 = 56 of 60 across and 2 + 13 = 15 of 17 down. Measured in
      // the row, the box starts at x 345 + 43 = 388.
      box->SetBounds(43, 2, 13, 13);
    }
    return row;
  }
  // Returns a solid 13 x 9 block, not a drawn arrow. A new QPixmap has undefined content until it
  // is filled, and it needs a running GUI application, so the window can only be built after that
  // exists.
  static QPixmap Arrow(Qt::GlobalColor color) {
    QPixmap arrow(13, 9);
    arrow.fill(color);
    return arrow;
  }
};

}  // namespace adaptation_test
