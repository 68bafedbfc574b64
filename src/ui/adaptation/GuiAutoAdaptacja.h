#pragma once

// The logic behind the auto-adaptation window: mode and on/off switching, rows, enabling, height, playback, the
// chart legend, the window's settings, and the per-tick status line, lamps and one-shot warnings.

#include <QPointer>
#include <array>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Color.h"

class QObject;
class TAVirtualVexo;
class TFormMsgBoxMapaNieZebrana;
class TAVirtualVexoScalarParam;
class TKontrolerAplikacji;
class TKontrolerVexo_v2;
class TKontrolerVexo_v7;
class TLegendaWykresu;
class TQZVexoCheckBox;
class TQZVexoRXSpinEdit;
class TVexo_v7;
class TVXPar_template3DMap;

namespace vcl {
class Button;
class CheckBox;
class Component;
class Control;
class Form;
class GroupBox;
class Image;
class Label;
class Panel;
class RadioButton;
class Shape;
class SpeedButton;
}  // namespace vcl

namespace vexo {
class IniFile;
}

// The window (TFormAutoAdaptacja) creates one controller, hands it its
// controls (never freed here) and its two control lists, and binds it to the
// current model. The controller writes the adaptation switches 720 (OBD) and
// 1232 (NDR4) from the on/off box and the mode radios, shows the rows the
// model offers, enables groups by the OBD link, keeps the window's height
// fitted, follows the oscilloscope's playback, and refreshes the status on
// every application tick. It owns the thirteen chart legend items. GUI
// thread only.
class TGuiAutoAdaptacja {
 public:
  // The mode whose settings the window shows.
  enum Mode : std::uint8_t { kModeObd = 0, kModeNdr4 = 1, kModeUndetermined = 2 };
  static constexpr int kLegendCount = 13;
  static constexpr char kSettingsSection[] = "FormAutoAdaptacja";

  TGuiAutoAdaptacja();
  virtual ~TGuiAutoAdaptacja();
  TGuiAutoAdaptacja(const TGuiAutoAdaptacja&) = delete;
  TGuiAutoAdaptacja& operator=(const TGuiAutoAdaptacja&) = delete;

  // The pixels per inch the window is built for (the screen's unless set):
  // the heights the controller gives and the legend items' width follow it.
  // Set before SetForm.
  void SetDesignScale(vexo::params::DesignScale scale) { S = scale; }
  // The window: owner of the legend items, which attach to its chart check
  // boxes.
  void SetForm(vcl::Form* form);

  // Status.
  void SetShapeOBDNowaRamka(vcl::Shape* shape) { ShapeOBDNowaRamka = shape; }
  void SetLabelStatus(vcl::Label* label) { LabelStatus = label; }
  // Loop lamps.
  void SetLabelOBDPetlaOtwarta(vcl::Label* label) { LabelOBDPetlaOtwarta = label; }
  void SetShapeOBDPetlaOtwarta(vcl::Shape* shape) { ShapeOBDPetlaOtwarta = shape; }
  void SetLabelOfShapeOBDPetlaOtwarta(vcl::Label* label) { LabelOfShapeOBDPetlaOtwarta = label; }
  void SetLabelSTFT_NDR4(vcl::Label* label) { LabelSTFT_NDR4 = label; }
  void SetLabelRozgrzewanieSilnika(vcl::Label* label) { LabelRozgrzewanieSilnika = label; }
  void SetShapeNDR4PetlaOtwarta(vcl::Shape* shape) { ShapeNDR4PetlaOtwarta = shape; }
  void SetLabelOfShapeNDR4PetlaOtwarta(vcl::Label* label) { LabelOfShapeNDR4PetlaOtwarta = label; }
  // Groups.
  void SetPanelWithConstraints(vcl::Panel* panel) { PanelWithConstraints = panel; }
  void SetGroupBoxWybor(vcl::GroupBox* group) { GroupBoxWybor = group; }
  void SetGroupBoxAdaptacja(vcl::GroupBox* group) { GroupBoxAdaptacja = group; }
  void SetGroupBoxDaneOBD(vcl::GroupBox* group) { GroupBoxDaneOBD = group; }
  void SetPanelStatus(vcl::Panel* panel) { PanelStatus = panel; }
  // Selection.
  void SetCheckBoxAdaptacjaWlaczona(vcl::CheckBox* box) { CheckBoxAdaptacjaWlaczona = box; }
  void SetRadioButtonAdaptacjaOBD(vcl::RadioButton* radio) { RadioButtonAdaptacjaOBD = radio; }
  void SetRadioButtonAdaptacjaNDR4(vcl::RadioButton* radio) { RadioButtonAdaptacjaNDR4 = radio; }
  // Buttons and pictures.
  void SetButtonZaawansowane(vcl::SpeedButton* button) { ButtonZaawansowane = button; }
  void SetImageStrzalkaDoDolu(vcl::Image* image) { ImageStrzalkaDoDolu = image; }
  void SetImageStrzalkaDoGory(vcl::Image* image) { ImageStrzalkaDoGory = image; }
  void SetCheckBoxAsystentAdaptacji(TQZVexoCheckBox* box) { CheckBoxAsystentAdaptacji = box; }
  void SetButtonPokazStanZebraniaMapyBenz(vcl::Button* button) { ButtonPokazStanZebraniaMapyBenz = button; }
  void SetShapeStanZebraniaMapy(vcl::Shape* shape) { ShapeStanZebraniaMapy = shape; }
  // Edits and values.
  void SetRxSpinEditProgWlaczeniaAdaptacjiOBD(TQZVexoRXSpinEdit* edit) { RxSpinEditProgWlaczeniaAdaptacjiOBD = edit; }
  void SetLabelValueIOdchylkaNDR4(vcl::Label* label) { LabelValueIOdchylkaNDR4 = label; }
  void SetEditProgMieszankiSondyLambda(TQZVexoRXSpinEdit* edit) { EditProgMieszankiSondyLambda = edit; }
  // Mode panels.
  void SetPanelAdaptacjaOBD(vcl::Panel* panel) { PanelAdaptacjaOBD = panel; }
  void SetPanelAdaptacjaNDR4(vcl::Panel* panel) { PanelAdaptacjaNDR4 = panel; }
  // Rows of the OBD panel.
  void SetPanelZadanaKorekcjaB1(vcl::Panel* panel) { PanelZadanaKorekcjaB1 = panel; }
  void SetPanelZadanaKorekcjaB2(vcl::Panel* panel) { PanelZadanaKorekcjaB2 = panel; }
  void SetPanelAkceptowanyZakresB1(vcl::Panel* panel) { PanelAkceptowanyZakresB1 = panel; }
  void SetPanelAkceptowanyZakresB2(vcl::Panel* panel) { PanelAkceptowanyZakresB2 = panel; }
  void SetPanelAdaptacjaPrzyPetliOtwartej(vcl::Panel* panel) { PanelAdaptacjaPrzyPetliOtwartej = panel; }
  void SetPanelRedukcjaKorekcjiOBD(vcl::Panel* panel) { PanelRedukcjaKorekcjiOBD = panel; }
  void SetPanelProgWlaczeniaAdaptacjiOBD(vcl::Panel* panel) { PanelProgWlaczeniaAdaptacjiOBD = panel; }
  void SetPanelOdwrotnaKorekcjaOBD(vcl::Panel* panel) { PanelOdwrotnaKorekcjaOBD = panel; }
  void SetPanelProgRPMWlaczeniaAdaptacjiOBD(vcl::Panel* panel) { PanelProgRPMWlaczeniaAdaptacjiOBD = panel; }
  void SetPanelButtonKasujAdaptacje(vcl::Panel* panel) { PanelButtonKasujAdaptacje = panel; }
  void SetPanelButtonZaawansowane(vcl::Panel* panel) { PanelButtonZaawansowane = panel; }
  void SetPanelSTFT_B1(vcl::Panel* panel) { PanelSTFT_B1 = panel; }
  void SetPanelLTFT_B1(vcl::Panel* panel) { PanelLTFT_B1 = panel; }
  void SetPanelSTFT_B2(vcl::Panel* panel) { PanelSTFT_B2 = panel; }
  void SetPanelLTFT_B2(vcl::Panel* panel) { PanelLTFT_B2 = panel; }
  // Rows of the NDR4 panel.
  void SetPanelOdchylkaAktywujacaAdaptacjeNDR4(vcl::Panel* panel) { PanelOdchylkaAktywujacaAdaptacjeNDR4 = panel; }
  void SetPanelAsystentAdaptacjiNDR4(vcl::Panel* panel) { PanelAsystentAdaptacjiNDR4 = panel; }
  void SetPanelAutoStop(vcl::Panel* panel) { PanelAutoStop = panel; }
  void SetPanelNDR4_STFT(vcl::Panel* panel) { PanelNDR4_STFT = panel; }
  void SetPanelChwilowaOdchylkaNDR4(vcl::Panel* panel) { PanelChwilowaOdchylkaNDR4 = panel; }
  void SetPanelStanZebraniaMapyBenzynowej(vcl::Panel* panel) { PanelStanZebraniaMapyBenzynowej = panel; }
  void SetPanelDzwiekiNDR4(vcl::Panel* panel) { PanelDzwiekiNDR4 = panel; }
  void SetPanelProgMieszankiSondyLambda(vcl::Panel* panel) { PanelProgMieszankiSondyLambda = panel; }

  // The petrol-map box that NDR4 switching on and the assistant open (none:
  // those messages are not shown).
  void SetPetrolMapBox(TFormMsgBoxMapaNieZebrana* box);

  // The two control lists, copied; only members that are controls are
  // enabled or disabled.
  void SetObdDataControls(const std::vector<vcl::Component*>& controls) { obd_data_controls_ = controls; }
  void SetAdaptationControls(const std::vector<vcl::Component*>& controls) { adaptation_controls_ = controls; }

  // Fits the constrained panel and the window's client height to the
  // visible groups.
  void UpdateHeight();
  // The adaptation group's height in OBD mode, folded (the controller's
  // four trims over the advanced bar) and unfolded (every row over the
  // bar), measured on the rows and the group's caption.
  int FoldedObdGroupHeight() const;
  int UnfoldedObdGroupHeight() const;
  // Decides the mode shown and lays the window out again when it changed.
  void UpdateMode();
  // Binding: handlers and subscriptions on the first call, the model and its
  // lamps unless played-back OBD data is shown, rows and radios always.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  // The per-tick refresh (every 20 ms while the window exists).
  void Process();
  void LoadSettings(vexo::IniFile& ini);
  void SaveSettings(vexo::IniFile& ini);

  // Playback of an oscilloscope recording.
  void OnPlaybackStarted();
  void OnPlaybackObdData();
  void OnPlaybackEnded();

  // Handlers of the window's controls.
  void OnModeClick(QObject* sender);
  void OnSwitchClick(QObject* sender);
  void OnAdvancedClick(QObject* sender);
  void OnShowMapStateClick(QObject* sender);
  void OnObdPanelResize(QObject* sender);
  void OnFormShow(QObject* sender);
  void OnAssistantValueSet(bool& allow_change, double& new_value);

  // Handlers of the application, the model and the legend.
  void OnConnected(void* sender);
  void OnConnectedNotices();
  void OnCycleBlink();
  void OnLambdaKindSet();
  void OnNdr4SwitchedOn();
  void UpdateObdLoopLamp();
  void UpdateNdr4LoopLamp();
  void CheckLambdaThreshold();

  void UpdateEnabling();
  void EnableObdLegends();
  void DisableObdLegends();
  void EnableObdControls();
  void DisableObdDataControls();
  // Re-stacks the rows of both panels in their designed order.
  void ArrangeRows();

  // What the window and the tests read.
  TLegendaWykresu* GetLegend(int index) const { return legends_.at(static_cast<std::size_t>(index)).data(); }
  Mode GetModeShown() const { return mode_shown_; }
  bool IsPlayback() const { return playback_; }
  bool IsShowingPlaybackObdData() const { return showing_playback_obd_; }
  bool IsAutoShown() const { return auto_shown_; }
  bool IsBlinkOn() const { return blink_on_; }
  vcl::TColor GetBackgroundColor() const { return background_; }
  boost::shared_ptr<TAVirtualVexo> GetVirtualVexo() const { return model_; }

 private:
  // The binding, by concern: the handlers and subscriptions of the first
  // binding; the model's own part (skipped while a played-back file's OBD
  // data is shown); the rows the model offers; the parameters the shown
  // rows and the tick follow; the modes the model offers; the window laid
  // out for the mode shown; the model's events.
  void InstallHandlers();
  void BindModel(boost::shared_ptr<TAVirtualVexo> model);
  void ShowRowsOffered();
  void FetchShownParameters();
  void ShowModesOffered();
  void LayOutForMode();
  void SubscribeModelEvents();
  void RestoreVisibility();
  void SetNewFrameLamp(vcl::TColor color);
  void SetStatus(const char* key);
  void ShowMessage(std::uint8_t type, const char* key);
  bool BoxOpen() const;
  bool Connected() const;
  // A write of the switches reaches a controller only while the live model
  // is connected; a played-back recording's model takes them as before.
  // Written to a model that is not connected, a switch would read as set
  // although the controller never got it.
  bool SwitchesWritable() const;
  // The on/off box is greyed while its click would reach no controller.
  void UpdateSwitchEnabling();
  void WriteSwitches(double obd, double ndr4);
  void SubscribeApplication();
  void UnsubscribeApplication();
  void UnsubscribeModel();
  void SetLegendsEnabled(int group, bool enabled);
  void StackRows(vcl::Panel* panel, const std::vector<vcl::Panel*>& rows);
  // The OBD panel's rows in their designed order; folded, the group shows
  // only the first kFoldedObdRows of them (the controller's four trims).
  std::vector<vcl::Panel*> ObdRows() const;
  static constexpr std::size_t kFoldedObdRows = 4;
  // Bound to 731 the threshold edit only shows what the controller uses: a
  // controller that takes no threshold of the PC must not be sent one, so the
  // edit stays disabled.
  bool ThresholdLocked() const;
  int ObdBarHeight() const;
  int FoldedObdRowsHeight() const;
  int GroupHeightAround(int content) const;

  vexo::params::DesignScale S;

  // Models.
  boost::shared_ptr<TAVirtualVexo> model_;
  boost::shared_ptr<TVexo_v7> model7_;

  // Bound parameters (owned by the model; null when it lacks them).
  TAVirtualVexoScalarParam* obd_active_ = nullptr;            // 680
  TAVirtualVexoScalarParam* obd_new_frame_ = nullptr;         // 681
  TAVirtualVexoScalarParam* obd_impossible_ = nullptr;        // 682
  TAVirtualVexoScalarParam* obd_connecting_ = nullptr;        // 683
  TAVirtualVexoScalarParam* obd_open_loop_ = nullptr;         // 686
  TAVirtualVexoScalarParam* obd_no_loop_info_ = nullptr;      // 687
  TAVirtualVexoScalarParam* ignition_ = nullptr;              // 1300
  TAVirtualVexoScalarParam* obd_adaptation_ = nullptr;        // 720
  TAVirtualVexoScalarParam* ndr4_adaptation_ = nullptr;       // 1232
  TAVirtualVexoScalarParam* lambda_kind_ = nullptr;           // 120
  TAVirtualVexoScalarParam* ndr4_deviation_ = nullptr;        // 807
  TAVirtualVexoScalarParam* ndr4_deviation_valid_ = nullptr;  // 808
  TAVirtualVexoScalarParam* ndr4_open_loop_ = nullptr;        // 821
  TAVirtualVexoScalarParam* lambda_threshold_ = nullptr;      // 823
  TAVirtualVexoScalarParam* waiting_for_warm_up_ = nullptr;   // 827
  TVXPar_template3DMap* petrol_map_ = nullptr;                // 1220

  // Window controls (the window's own).
  vcl::Form* form_ = nullptr;
  vcl::Shape* ShapeOBDNowaRamka = nullptr;
  vcl::Label* LabelStatus = nullptr;
  vcl::Label* LabelOBDPetlaOtwarta = nullptr;
  vcl::Shape* ShapeOBDPetlaOtwarta = nullptr;
  vcl::Label* LabelOfShapeOBDPetlaOtwarta = nullptr;
  vcl::Label* LabelSTFT_NDR4 = nullptr;
  vcl::Label* LabelRozgrzewanieSilnika = nullptr;
  vcl::Shape* ShapeNDR4PetlaOtwarta = nullptr;
  vcl::Label* LabelOfShapeNDR4PetlaOtwarta = nullptr;
  vcl::Panel* PanelWithConstraints = nullptr;
  vcl::GroupBox* GroupBoxWybor = nullptr;
  vcl::GroupBox* GroupBoxAdaptacja = nullptr;
  vcl::GroupBox* GroupBoxDaneOBD = nullptr;
  vcl::Panel* PanelStatus = nullptr;
  vcl::CheckBox* CheckBoxAdaptacjaWlaczona = nullptr;
  vcl::RadioButton* RadioButtonAdaptacjaOBD = nullptr;
  vcl::RadioButton* RadioButtonAdaptacjaNDR4 = nullptr;
  vcl::SpeedButton* ButtonZaawansowane = nullptr;
  vcl::Image* ImageStrzalkaDoDolu = nullptr;
  vcl::Image* ImageStrzalkaDoGory = nullptr;
  TQZVexoCheckBox* CheckBoxAsystentAdaptacji = nullptr;
  vcl::Button* ButtonPokazStanZebraniaMapyBenz = nullptr;
  vcl::Shape* ShapeStanZebraniaMapy = nullptr;
  TQZVexoRXSpinEdit* RxSpinEditProgWlaczeniaAdaptacjiOBD = nullptr;
  vcl::Label* LabelValueIOdchylkaNDR4 = nullptr;
  TQZVexoRXSpinEdit* EditProgMieszankiSondyLambda = nullptr;
  vcl::Panel* PanelAdaptacjaOBD = nullptr;
  vcl::Panel* PanelAdaptacjaNDR4 = nullptr;
  vcl::Panel* PanelZadanaKorekcjaB1 = nullptr;
  vcl::Panel* PanelZadanaKorekcjaB2 = nullptr;
  vcl::Panel* PanelAkceptowanyZakresB1 = nullptr;
  vcl::Panel* PanelAkceptowanyZakresB2 = nullptr;
  vcl::Panel* PanelAdaptacjaPrzyPetliOtwartej = nullptr;
  vcl::Panel* PanelRedukcjaKorekcjiOBD = nullptr;
  vcl::Panel* PanelProgWlaczeniaAdaptacjiOBD = nullptr;
  vcl::Panel* PanelOdwrotnaKorekcjaOBD = nullptr;
  vcl::Panel* PanelProgRPMWlaczeniaAdaptacjiOBD = nullptr;
  vcl::Panel* PanelButtonKasujAdaptacje = nullptr;
  vcl::Panel* PanelButtonZaawansowane = nullptr;
  vcl::Panel* PanelSTFT_B1 = nullptr;
  vcl::Panel* PanelLTFT_B1 = nullptr;
  vcl::Panel* PanelSTFT_B2 = nullptr;
  vcl::Panel* PanelLTFT_B2 = nullptr;
  vcl::Panel* PanelOdchylkaAktywujacaAdaptacjeNDR4 = nullptr;
  vcl::Panel* PanelAsystentAdaptacjiNDR4 = nullptr;
  vcl::Panel* PanelAutoStop = nullptr;
  vcl::Panel* PanelNDR4_STFT = nullptr;
  vcl::Panel* PanelChwilowaOdchylkaNDR4 = nullptr;
  vcl::Panel* PanelStanZebraniaMapyBenzynowej = nullptr;
  vcl::Panel* PanelDzwiekiNDR4 = nullptr;
  vcl::Panel* PanelProgMieszankiSondyLambda = nullptr;
  std::vector<vcl::Component*> obd_data_controls_;
  QPointer<TFormMsgBoxMapaNieZebrana> petrol_map_box_;
  std::vector<vcl::Component*> adaptation_controls_;

  // The legend items: made here, parented to the window's check-box panels
  // once attached; a window destroyed first takes them with it.
  std::array<QPointer<TLegendaWykresu>, kLegendCount> legends_;

  // Subscriptions to undo (the objects that still exist are told).
  TKontrolerAplikacji* application_ = nullptr;
  TKontrolerVexo_v2* cycle_logic_ = nullptr;
  TKontrolerVexo_v7* adaptation_logic_ = nullptr;
  TAVirtualVexoScalarParam* lambda_kind_subscribed_ = nullptr;

  // State.
  bool bound_once_ = false;
  Mode mode_shown_ = kModeObd;
  bool updating_ = false;
  bool playback_ = false;
  bool showing_playback_obd_ = false;
  bool remembered_visibility_ = false;
  bool auto_shown_ = false;
  vcl::TColor background_ = vcl::clBtnFace;
  bool blink_on_ = false;
  bool loop_info_warning_done_ = false;
  bool lambda_threshold_evaluated_ = true;
  bool lambda_kind_check_done_ = true;
  bool assistant_on_notice_done_ = true;
  bool assistant_off_notice_done_ = true;
  bool pending_1826_ = false;
  bool pending_1828_ = false;
  bool pending_1892_ = false;
};
