#pragma once

#include <QPointer>
#include <boost/shared_ptr.hpp>

#include "ui/foundation/ControlsChanger.h"
#include "ui/vcl/ComboBox.h"

class QObject;
class QRect;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TFormKorekcjeWtr;
class TFormUstawienieLED;
class TKontrolerVexo_v7;
class TKontrolerVexo_v8;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoComboBox_2wer;
class TQZVexoPanel;
class TQZVexoRXSpinEdit;
class TQZVirtualVexoSource;
class TVXPar_template1ByteFunkcjaOdwroconaParam;
class TVXPar_template1ByteZnakWithDisable;
class TVXPar_template1OffsetByteWithDisable;
class TVexo_v7;

namespace vcl {
class Canvas;
class CheckBox;
}  // namespace vcl

// What the parameter tabs' bound controls cannot do alone: the optional
// settings switched on and off by a check box beside their edits, the
// choice between the cylinders-per-coil and the pulses-per-revolution rows,
// the lambda-type confirmation, the injector-type list's unknown type, the
// tabs' buttons and the warning about leaning without its temperature
// threshold.
class TGuiFrameParametry {
 public:
  TGuiFrameParametry() = default;
  virtual ~TGuiFrameParametry();
  TGuiFrameParametry(const TGuiFrameParametry&) = delete;
  TGuiFrameParametry& operator=(const TGuiFrameParametry&) = delete;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  void OnLambdaTypeValueSet(bool& AllowChange, double& NewValue);
  void OnRodzajWtrValuesRefresh(QObject* sender);
  void OnRodzajWtrDrawItem(QObject* control, vcl::Canvas& canvas, int index, const QRect& rect,
                           vcl::OwnerDrawState state);
  void OnOproznianieCisnieniaClick(QObject* sender);
  void OnUruchomieniaAwaryjneClick(QObject* sender);
  void OnZubozanieClick(QObject* sender);
  void OnOdczytClick(QObject* sender);
  void OnZapisClick(QObject* sender);
  void OnFabryczneClick(QObject* sender);
  void OnKasujUruchomieniaClick(QObject* sender);
  void OnWskaznikPoziomuGazuClick(QObject* sender);
  void OnKorekcjeWtrClick(QObject* sender);
  void OnSettingsWritten();

  // Whether the injector type the controller reports is none of the list's.
  bool IsUnknownInjectorType() const { return unknown_injector_type_; }

  // The frame's controls and dialogs, handed over before each SetVirtualVexo
  // (not owned).
  QPointer<TQZVexoComboBox_2wer> ComboBoxLambdaType;
  QPointer<TQZVexoComboBox_2wer> ComboBoxRodzajWtr;
  QPointer<vcl::CheckBox> CheckBoxOproznianieCisnienia;
  QPointer<TQZVexoRXSpinEdit> RXSpinEditOproznianieCisnienia_Intensywnosc;
  QPointer<TQZVexoRXSpinEdit> RXSpinEditOproznianieCisnienia_Prog;
  QPointer<vcl::CheckBox> CheckBoxDopuszczalneUruchomieniaAwaryjne;
  QPointer<TQZVexoRXSpinEdit> RXSpinEditDopuszczalneUruchomieniaAwaryjne;
  QPointer<TQZVexoPanel> PanelLiczbaCylNaCewke;
  QPointer<TQZVexoPanel> PanelLiczbaImpulsowNaObrot;
  QPointer<vcl::CheckBox> CheckBoxZubozanie;
  QPointer<TQZVexoCheckBox> CheckBoxZubozanie_ProgTempRed;
  QPointer<TQZVexoRXSpinEdit> RXSpinEditZubozanie_MaxCzasWtr;
  QPointer<TQZVexoRXSpinEdit> RXSpinEditZubozanie_ProgTempRed;
  QPointer<TQZVexoRXSpinEdit> RXSpinEditZubozanie_MaxObroty;
  QPointer<TQZVexoBitBtn> ButtonOdczytUstawien[3];
  QPointer<TQZVexoBitBtn> ButtonZapisUstawien[3];
  QPointer<TQZVexoBitBtn> ButtonUstawieniaFabryczne[3];
  QPointer<TQZVexoBitBtn> ButtonKasujWykonaneUruchAwaryjne;
  QPointer<TQZVexoBitBtn> ButtonWskaznikPoziomuGazu;
  QPointer<TQZVexoBitBtn> ButtonKorekcjeWtr;
  TFormUstawienieLED* FormUstawienieLED = nullptr;
  TFormKorekcjeWtr* FormKorekcjeWtr = nullptr;

 private:
  void InstallHandlers();
  void ConfigureEdits();
  // Binds the edit through the private source (or unbinds it) and enables it.
  void Bind(TQZVexoRXSpinEdit* edit, bool bound);
  // An optional setting's edits and check box follow its parameter's state.
  void FollowOptional(TVXPar_template1OffsetByteWithDisable* param, vcl::CheckBox* check,
                      std::initializer_list<TQZVexoRXSpinEdit*> edits);
  void ProcessLeaning();
  // The logic of a generation-8 or later model (null for older models),
  // which tells the characteristics the controller holds.
  TKontrolerVexo_v8* Logic8() const;

  boost::shared_ptr<TAVirtualVexo> model_;
  // The model as one of generation 7 or later (empty for older models): its
  // logic's settings-written event is listened to, and it clears the
  // counter of starts in failure mode.
  boost::shared_ptr<TVexo_v7> vexo7_;
  // The logic whose settings-written event this listens to.
  TKontrolerVexo_v7* logic_ = nullptr;
  TVXPar_template1OffsetByteWithDisable* oproznianie_ = nullptr;       // 1320
  TVXPar_template1ByteFunkcjaOdwroconaParam* intensywnosc_ = nullptr;  // 1330
  TAVirtualVexoScalarParam* walek_ = nullptr;                          // 1333
  TVXPar_template1OffsetByteWithDisable* uruchomienia_ = nullptr;      // 1355
  TVXPar_template1OffsetByteWithDisable* zubozanie_ = nullptr;         // 2200
  TVXPar_template1ByteZnakWithDisable* zubozanie_temp_ = nullptr;      // 2201
  boost::shared_ptr<TQZVirtualVexoSource> source_;
  TVCLControlsChanger coil_group_;
  TVCLControlsChanger pulses_group_;
  bool updating_ = false;
  bool unknown_injector_type_ = false;
};
