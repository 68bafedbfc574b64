#pragma once

// The real auto-adaptation window with its controller: the one the window
// made for itself, or, while the window does not make one, a controller
// handed the window's controls and lists in the window's order.
#include <boost/make_shared.hpp>
#include <vector>

#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"
#include "ui/vcl/SpeedButton.h"

namespace adaptation_test {

class RealWindow : public TFormAutoAdaptacja {
 public:
  explicit RealWindow(vexo::params::DesignScale scale = vexo::params::DesignScale())
      : TFormAutoAdaptacja(nullptr, scale) {
    wired_here_ = !GuiAutoAdaptacja();
    if (wired_here_) Wire(scale);
    gui = GuiAutoAdaptacja().get();
  }

  // The window's binding and tick, and the controller's where the window
  // does not run them itself.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
    TFormAutoAdaptacja::SetVirtualVexo(std::move(model));
    if (wired_here_) gui->SetVirtualVexo(GetVirtualVexo());
  }
  void Process() {
    TFormAutoAdaptacja::Process();
    if (wired_here_) gui->Process();
  }

  TGuiAutoAdaptacja* gui = nullptr;

 private:
  bool wired_here_ = false;

  void Wire(vexo::params::DesignScale scale) {
    GuiAutoAdaptacja() = boost::make_shared<TGuiAutoAdaptacja>();
    TGuiAutoAdaptacja& g = *GuiAutoAdaptacja();
    g.SetDesignScale(scale);
    g.SetForm(this);
    g.SetShapeOBDNowaRamka(ShapeOBDNowaRamka);
    g.SetLabelStatus(LabelStatus);
    g.SetLabelOBDPetlaOtwarta(LabelOBDPetlaOtwarta);
    g.SetShapeOBDPetlaOtwarta(ShapeOBDPetlaOtwarta);
    g.SetLabelOfShapeOBDPetlaOtwarta(LabelOfShapeOBDPetlaOtwarta);
    g.SetLabelSTFT_NDR4(LabelSTFT_NDR4);
    g.SetLabelRozgrzewanieSilnika(LabelRozgrzewanieSilnika);
    g.SetShapeNDR4PetlaOtwarta(ShapeNDR4PetlaOtwarta);
    g.SetLabelOfShapeNDR4PetlaOtwarta(LabelOfShapeNDR4PetlaOtwarta);
    g.SetPanelWithConstraints(PanelWithConstraints);
    g.SetGroupBoxWybor(GroupBoxWybor);
    g.SetGroupBoxAdaptacja(GroupBoxAdaptacja);
    g.SetGroupBoxDaneOBD(GroupBoxDaneOBD);
    g.SetPanelStatus(PanelStatus);
    g.UpdateHeight();
    g.SetCheckBoxAdaptacjaWlaczona(CheckBoxAdaptacjaWlaczona);
    g.SetRadioButtonAdaptacjaOBD(RadioButtonAdaptacjaOBD);
    g.SetRadioButtonAdaptacjaNDR4(RadioButtonAdaptacjaNDR4);
    g.SetButtonZaawansowane(ButtonZaawansowane);
    g.SetImageStrzalkaDoDolu(ImageStrzalkaDoDolu);
    g.SetImageStrzalkaDoGory(ImageStrzalkaDoGory);
    g.SetCheckBoxAsystentAdaptacji(CheckBoxAsystentAdaptacji);
    g.SetButtonPokazStanZebraniaMapyBenz(ButtonPokazStanZebraniaMapyBenz);
    g.SetShapeStanZebraniaMapy(ShapeStanZebraniaMapy);
    g.SetRxSpinEditProgWlaczeniaAdaptacjiOBD(RxSpinEditProgWlaczeniaAdaptacjiOBD);
    g.SetLabelValueIOdchylkaNDR4(LabelValueIOdchylkaNDR4);
    g.SetPanelAdaptacjaOBD(PanelAdaptacjaOBD);
    g.SetPanelAdaptacjaNDR4(PanelAdaptacjaNDR4);
    g.SetPanelZadanaKorekcjaB1(PanelZadanaKorekcjaB1);
    g.SetPanelZadanaKorekcjaB2(PanelZadanaKorekcjaB2);
    g.SetPanelAkceptowanyZakresB1(PanelAkceptowanyZakresB1);
    g.SetPanelAkceptowanyZakresB2(PanelAkceptowanyZakresB2);
    g.SetPanelAdaptacjaPrzyPetliOtwartej(PanelAdaptacjaPrzyPetliOtwartej);
    g.SetPanelRedukcjaKorekcjiOBD(PanelRedukcjaKorekcjiOBD);
    g.SetPanelProgWlaczeniaAdaptacjiOBD(PanelProgWlaczeniaAdaptacjiOBD);
    g.SetPanelOdwrotnaKorekcjaOBD(PanelOdwrotnaKorekcjaOBD);
    g.SetPanelProgRPMWlaczeniaAdaptacjiOBD(PanelProgRPMWlaczeniaAdaptacjiOBD);
    g.SetPanelButtonKasujAdaptacje(PanelButtonKasujAdaptacje);
    g.SetPanelButtonZaawansowane(PanelButtonZaawansowane);
    g.SetPanelSTFT_B1(PanelSTFT_B1);
    g.SetPanelLTFT_B1(PanelLTFT_B1);
    g.SetPanelSTFT_B2(PanelSTFT_B2);
    g.SetPanelLTFT_B2(PanelLTFT_B2);
    g.SetPanelOdchylkaAktywujacaAdaptacjeNDR4(PanelOdchylkaAktywujacaAdaptacjeNDR4);
    g.SetPanelAsystentAdaptacjiNDR4(PanelAsystentAdaptacjiNDR4);
    g.SetPanelAutoStop(PanelAutoStop);
    g.SetPanelNDR4_STFT(PanelNDR4_STFT);
    g.SetPanelChwilowaOdchylkaNDR4(PanelChwilowaOdchylkaNDR4);
    g.SetPanelStanZebraniaMapyBenzynowej(PanelStanZebraniaMapyBenzynowej);
    g.SetPanelDzwiekiNDR4(PanelDzwiekiNDR4);
    g.SetPanelProgMieszankiSondyLambda(PanelProgMieszankiSondyLambda);
    g.SetEditProgMieszankiSondyLambda(EditProgMieszankiSondyLambda);
    g.SetObdDataControls({LabelOBDLiczbaBledow,
                          ButtonPokarzBledyOBD,
                          LabelOBDPetlaOtwarta,
                          LabelOfShapeOBDPetlaOtwarta,
                          QZVexoLabelValue7,
                          LabelOBD_STFT_B1,
                          QZVexoLabelValue8,
                          LabelOBD_LTFT_B1,
                          QZVexoLabelValue9,
                          LabelOBD_STFT_B2,
                          QZVexoLabelValue11,
                          LabelOBD_LTFT_B2,
                          QZVexoLabelValue6,
                          LabelOBDObroty,
                          QZVexoLabelValue10,
                          LabelSTFT_B1,
                          QZVexoLabelValue1,
                          LabelLTFT_B1,
                          QZVexoLabelValue2,
                          LabelSTFT_B2,
                          QZVexoLabelValue3,
                          LabelLTFT_B2,
                          QZVexoLabelValue4,
                          Label1,
                          Label2,
                          Label3,
                          Label4,
                          Label5,
                          Label6,
                          Label7,
                          Label8,
                          QZVexoLabel2,
                          QZVexoLabelValue5,
                          Label10,
                          QZVexoLabel3,
                          QZVexoLabelValue12,
                          Label12});
    g.SetAdaptationControls({LabelOBDPetlaOtwarta,
                             LabelOfShapeOBDPetlaOtwarta,
                             QZVexoLabelS2_0,
                             RxSpinEditProgWlaczeniaAdaptacjiOBD,
                             LabelS2_1,
                             QZVexoLabelS3_0,
                             RXSpinEditZadanaKorekcjaWypadkowa1,
                             LabelS3_1,
                             QZVexoLabelS4_0,
                             RXSpinEditZadanaKorekcjaWypadkowa2,
                             LabelS4_1,
                             QZVexoLabelS5_0,
                             QZVexoLabelValueS5_1,
                             LabelS5_2,
                             QZVexoLabelValueS5_3,
                             LabelS5_4,
                             QZVexoLabelS6_0,
                             QZVexoLabelValueS6_1,
                             LabelS6_2,
                             QZVexoLabelValueS6_3,
                             LabelS6_4,
                             LabelSTFT_B1,
                             QZVexoLabelValue1,
                             LabelLTFT_B1,
                             QZVexoLabelValue2,
                             LabelSTFT_B2,
                             QZVexoLabelValue3,
                             LabelLTFT_B2,
                             QZVexoLabelValue4,
                             Label1,
                             Label2,
                             Label3,
                             Label4,
                             BitBtnKasujAdaptacje});
  }
};

}  // namespace adaptation_test
