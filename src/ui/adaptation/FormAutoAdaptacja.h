#pragma once

#include <QPixmap>
#include <QString>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <string>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TFormBledyOBD;
class TGuiAutoAdaptacja;
class TGuiOscyloskop;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoGroupBox;
class TQZVexoLabel;
class TQZVexoLabelValue;
class TQZVexoPanel;
class TQZVexoRXSpinEdit;
class TQZVirtualVexoSource;
class TVexo_v2;

namespace vcl {
class Bevel;
class CheckBox;
class GroupBox;
class Image;
class Label;
class Panel;
class RadioButton;
class Shape;
class SpeedButton;
}  // namespace vcl

// The auto-adaptation window: switches the controller's auto-adaptation on
// or off in OBD or NDR4 mode, edits that mode's settings, resets what the
// controller learned, shows the OBD values next to the controller's trims
// with the chart check boxes of their oscilloscope curves, and plays the
// adaptation assistant's sounds. The window holds the layout, the composed
// captions and hints, its buttons and the following of the oscilloscope's
// playback; TGuiAutoAdaptacja switches modes, rows, enabling and lamps.
class TFormAutoAdaptacja : public vcl::Form {
 public:
  // The designed client area.
  static constexpr int kClientWidth = 450;
  static constexpr int kClientHeight = 746;
  static constexpr int kMinClientWidth = 165;
  // The fitted row labels' column.
  static constexpr int kLabelColumnWidth = 280;
  static constexpr int kLabelHeight = 16;
  // The fitted labels' font sizes, in points.
  static constexpr int kFitPoints = 10;
  static constexpr int kFitSmallPoints = 8;

  // The four sound samples, by the name the program's resources know them.
  static constexpr const char* kSoundMapCollected = "ID_SOUND_MAPA_ZEBRANA";
  static constexpr const char* kSoundMapCollecting = "ID_SOUND_ZBIERANIE_MAPY";
  static constexpr const char* kSoundLowerSpeed = "ID_SOUND_ZMNIEJSZ_OBROTY";
  static constexpr const char* kSoundRaiseSpeed = "ID_SOUND_ZWIEKSZ_OBROTY";
  // Plays a sample, given its resource name; returns at once.
  using SoundPlayer = std::function<void(const QString& resource_name)>;
  // The Qt resource path of a sample's WAVE data.
  static QString SoundResourcePath(const QString& resource_name);

  explicit TFormAutoAdaptacja(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormAutoAdaptacja() override;

  // Binds the window to a model, or keeps the played-back one while a
  // recording plays; composes the captions and hints.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  // Shows the window and brings a minimised one back.
  void ShowForm();
  // The language file for the window (taken at the next binding) and for
  // the OBD trouble-code window.
  void SetLanguage(const std::string& file_name);
  void SetLanguageFileName(const std::string& file_name) { SetLanguage(file_name); }
  // Fits a row label's translated caption into the label column: 10 points,
  // else 8 points, else the label grows to the right.
  void DopasujCaptionDoRozmiaru(TQZVexoLabel* label);

  // The oscilloscope's playback notices.
  void OnPlaybackStarted();
  void OnPlaybackEnded();
  bool IsPlayedBack() const { return played_back_; }
  const boost::shared_ptr<TAVirtualVexo>& GetVirtualVexo() const { return model_; }

  // The buttons' handlers.
  void ButtonPokarzBledyOBDClick(QObject* sender);
  void BitBtnKasujAdaptacjeClick(QObject* sender);
  void ButtonAudio1Click(QObject* sender);
  void ButtonAudio2Click(QObject* sender);
  void ButtonAudio3Click(QObject* sender);
  void ButtonAudio4Click(QObject* sender);

  // The sound player; the default plays on the default audio output and is
  // silent without one.
  void SetSoundPlayer(SoundPlayer player) { sound_player_ = std::move(player); }
  // Where the window takes the live model from when a playback ends; the
  // application controller's model unless set.
  void SetCurrentModelSource(std::function<boost::shared_ptr<TAVirtualVexo>()> source) {
    current_model_ = std::move(source);
  }

  const vexo::params::DesignScale& Scale() const { return S; }

  // The frame.
  vcl::GroupBox* GroupBoxWybor;
  vcl::CheckBox* CheckBoxAdaptacjaWlaczona;
  vcl::Bevel* Bevel1;
  vcl::RadioButton* RadioButtonAdaptacjaOBD;
  vcl::RadioButton* RadioButtonAdaptacjaNDR4;
  vcl::Panel* PanelWithConstraints;
  TQZVexoGroupBox* GroupBoxAdaptacja;
  vcl::Panel* PanelAdaptacjaOBD;
  vcl::Panel* PanelAdaptacjaNDR4;
  TQZVexoGroupBox* GroupBoxDaneOBD;
  vcl::Panel* PanelStatus;
  vcl::Shape* ShapeOBDNowaRamka;
  vcl::Label* LabelStatus;

  // The OBD mode's rows.
  TQZVexoPanel* PanelSTFT_B1;
  TQZVexoLabel* LabelSTFT_B1;
  TQZVexoLabelValue* QZVexoLabelValue1;
  vcl::Label* Label1;
  TQZVexoPanel* PanelLTFT_B1;
  TQZVexoLabel* LabelLTFT_B1;
  TQZVexoLabelValue* QZVexoLabelValue2;
  vcl::Label* Label2;
  TQZVexoPanel* PanelSTFT_B2;
  TQZVexoLabel* LabelSTFT_B2;
  TQZVexoLabelValue* QZVexoLabelValue3;
  vcl::Label* Label3;
  TQZVexoPanel* PanelLTFT_B2;
  TQZVexoLabel* LabelLTFT_B2;
  TQZVexoLabelValue* QZVexoLabelValue4;
  vcl::Label* Label4;
  TQZVexoPanel* PanelOdwrotnaKorekcjaOBD;
  TQZVexoLabel* QZVexoLabel1;
  TQZVexoCheckBox* QZVexoCheckBoxOdwrotnaKorekcjaOBD;
  TQZVexoPanel* PanelAdaptacjaPrzyPetliOtwartej;
  TQZVexoLabel* QZVexoLabel9;
  TQZVexoCheckBox* QZVexoCheckBox1;
  TQZVexoPanel* PanelRedukcjaKorekcjiOBD;
  TQZVexoLabel* QZVexoLabel13;
  TQZVexoCheckBox* QZVexoCheckBox2;
  TQZVexoPanel* PanelProgWlaczeniaAdaptacjiOBD;
  TQZVexoLabel* QZVexoLabelS2_0;
  TQZVexoRXSpinEdit* RxSpinEditProgWlaczeniaAdaptacjiOBD;
  vcl::Label* LabelS2_1;
  TQZVexoPanel* PanelProgRPMWlaczeniaAdaptacjiOBD;
  TQZVexoLabel* QZVexoLabel5;
  TQZVexoRXSpinEdit* RXSpinEditProgRPMWlaczeniaAdaptacji;
  vcl::Label* LabelRPM;
  TQZVexoPanel* PanelZadanaKorekcjaB1;
  TQZVexoLabel* QZVexoLabelS3_0;
  TQZVexoRXSpinEdit* RXSpinEditZadanaKorekcjaWypadkowa1;
  vcl::Label* LabelS3_1;
  TQZVexoPanel* PanelZadanaKorekcjaB2;
  TQZVexoLabel* QZVexoLabelS4_0;
  TQZVexoRXSpinEdit* RXSpinEditZadanaKorekcjaWypadkowa2;
  vcl::Label* LabelS4_1;
  TQZVexoPanel* PanelAkceptowanyZakresB1;
  TQZVexoLabel* QZVexoLabelS5_0;
  TQZVexoLabelValue* QZVexoLabelValueS5_1;
  vcl::Label* LabelS5_2;
  TQZVexoLabelValue* QZVexoLabelValueS5_3;
  vcl::Label* LabelS5_4;
  TQZVexoPanel* PanelAkceptowanyZakresB2;
  TQZVexoLabel* QZVexoLabelS6_0;
  TQZVexoLabelValue* QZVexoLabelValueS6_1;
  vcl::Label* LabelS6_2;
  TQZVexoLabelValue* QZVexoLabelValueS6_3;
  vcl::Label* LabelS6_4;
  vcl::Panel* PanelButtonKasujAdaptacje;
  TQZVexoBitBtn* BitBtnKasujAdaptacje;
  vcl::Panel* PanelButtonZaawansowane;
  vcl::SpeedButton* ButtonZaawansowane;
  vcl::Image* ImageStrzalkaDoDolu;
  vcl::Image* ImageStrzalkaDoGory;

  // The NDR4 mode's rows.
  TQZVexoPanel* PanelNDR4_STFT;
  TQZVexoLabel* LabelRozgrzewanieSilnika;
  TQZVexoLabel* LabelSTFT_NDR4;
  vcl::Shape* ShapeNDR4PetlaOtwarta;
  vcl::Label* LabelOfShapeNDR4PetlaOtwarta;
  TQZVexoLabelValue* QZVexoLabelValue14;
  vcl::Label* LabelNDR4_STFTUnit;
  TQZVexoPanel* PanelChwilowaOdchylkaNDR4;
  TQZVexoLabel* QZVexoLabel7;
  TQZVexoLabelValue* LabelValueIOdchylkaNDR4;
  vcl::Label* LabelOdchylkaUnit;
  TQZVexoPanel* PanelOdchylkaAktywujacaAdaptacjeNDR4;
  TQZVexoLabel* QZVexoLabel8;
  vcl::Label* LabelPlusMinus;
  TQZVexoRXSpinEdit* QZVexoRXSpinEdit1;
  vcl::Label* LabelOdchylkaAktywujacaUnit;
  TQZVexoPanel* PanelProgMieszankiSondyLambda;
  TQZVexoLabel* QZVexoLabel4;
  TQZVexoRXSpinEdit* EditProgMieszankiSondyLambda;
  vcl::Label* LabelVolt;
  TQZVexoPanel* PanelAsystentAdaptacjiNDR4;
  TQZVexoLabel* QZVexoLabel12;
  TQZVexoCheckBox* CheckBoxAsystentAdaptacji;
  TQZVexoPanel* PanelAutoStop;
  TQZVexoLabel* QZVexoLabel11;
  TQZVexoCheckBox* CheckBoxAutoStop;
  TQZVexoPanel* PanelStanZebraniaMapyBenzynowej;
  TQZVexoLabel* QZVexoLabel6;
  vcl::Shape* ShapeStanZebraniaMapy;
  TQZVexoBitBtn* ButtonPokazStanZebraniaMapyBenz;
  vcl::Panel* PanelDzwiekiNDR4;
  TQZVexoLabel* QZVexoLabel10;
  vcl::SpeedButton* ButtonAudio1;
  vcl::SpeedButton* ButtonAudio2;
  vcl::SpeedButton* ButtonAudio3;
  vcl::SpeedButton* ButtonAudio4;

  // The OBD data's rows.
  TQZVexoPanel* QZVexoPanel1;
  TQZVexoLabel* LabelOBDLiczbaBledow;
  TQZVexoBitBtn* ButtonPokarzBledyOBD;
  TQZVexoLabelValue* QZVexoLabelValue7;
  TQZVexoPanel* QZVexoPanel14;
  vcl::Label* LabelOBDPetlaOtwarta;
  vcl::Shape* ShapeOBDPetlaOtwarta;
  vcl::Label* LabelOfShapeOBDPetlaOtwarta;
  TQZVexoPanel* QZVexoPanel2;
  TQZVexoLabel* LabelOBD_STFT_B1;
  TQZVexoLabelValue* QZVexoLabelValue8;
  vcl::Label* Label5;
  TQZVexoPanel* QZVexoPanel3;
  TQZVexoLabel* LabelOBD_LTFT_B1;
  TQZVexoLabelValue* QZVexoLabelValue9;
  vcl::Label* Label6;
  TQZVexoPanel* QZVexoPanel11;
  TQZVexoLabel* QZVexoLabel2;
  TQZVexoLabelValue* QZVexoLabelValue5;
  vcl::Label* Label10;
  TQZVexoPanel* QZVexoPanel9;
  TQZVexoLabel* LabelOBD_STFT_B2;
  TQZVexoLabelValue* QZVexoLabelValue11;
  vcl::Label* Label7;
  TQZVexoPanel* QZVexoPanel10;
  TQZVexoLabel* LabelOBD_LTFT_B2;
  TQZVexoLabelValue* QZVexoLabelValue6;
  vcl::Label* Label8;
  TQZVexoPanel* QZVexoPanel13;
  TQZVexoLabel* QZVexoLabel3;
  TQZVexoLabelValue* QZVexoLabelValue12;
  vcl::Label* Label12;
  TQZVexoPanel* QZVexoPanel4;
  TQZVexoLabel* LabelOBDObroty;
  TQZVexoLabelValue* QZVexoLabelValue10;

  // The chart check boxes, named "CheckBox" + the series they switch.
  TQZVexoCheckBox* CheckBoxOBDLiczbaBledow;
  TQZVexoCheckBox* CheckBoxOBD_STFT_B1;
  TQZVexoCheckBox* CheckBoxOBD_LTFT_B1;
  TQZVexoCheckBox* CheckBoxOBDObroty;
  TQZVexoCheckBox* CheckBoxSTFT_B1;
  TQZVexoCheckBox* CheckBoxLTFT_B1;
  TQZVexoCheckBox* CheckBoxOBD_STFT_B2;
  TQZVexoCheckBox* CheckBoxOBD_LTFT_B2;
  TQZVexoCheckBox* CheckBoxSTFT_B2;
  TQZVexoCheckBox* CheckBoxLTFT_B2;
  TQZVexoCheckBox* CheckBoxOBDPetlaZamknieta;
  TQZVexoCheckBox* CheckBoxNDR4_STFT;
  TQZVexoCheckBox* CheckBoxNDR4_Odchylka;

  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  void BuildFrame();
  void BuildObdRows();
  void BuildNdr4Rows();
  void BuildObdDataRows();
  // Makes the controller and hands it the controls it drives.
  void HandOverToController();
  void ComposeTexts();
  void FitSelectionRow();
  void PlaySound(const char* resource_name);
  TGuiOscyloskop* Oscyloskop() const;
  boost::shared_ptr<TAVirtualVexo> CurrentModel() const;
  void Unsubscribe();
  // The OBD trouble-code window, when the program has one.
  static TFormBledyOBD* TroubleCodeWindow();

  vexo::params::DesignScale S;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v2* model2_ = nullptr;
  bool played_back_ = false;
  SoundPlayer sound_player_;
  std::function<boost::shared_ptr<TAVirtualVexo>()> current_model_;
  TGuiOscyloskop* subscribed_to_ = nullptr;
};

// The program's one auto-adaptation window: made after the main window,
// deleted at shutdown; null when there is none.
extern TFormAutoAdaptacja* FormAutoAdaptacja;

// The window's controller, made by the window and released with it.
boost::shared_ptr<TGuiAutoAdaptacja>& GuiAutoAdaptacja();
