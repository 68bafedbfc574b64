#pragma once

#include <QString>
#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class QObject;
class QRect;
class TAVirtualVexo;
class TFormKorekcjeWtr;
class TFormUstawienieLED;
class TGuiFrameParametry;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoComboBox_2wer;
class TQZVexoGroupBox;
class TQZVexoLangTranslator;
class TQZVexoPanel;
class TQZVexoRXSpinEdit;
class TQZVirtualVexoSource;

namespace vcl {
class Canvas;
class CheckBox;
class PageControl;
class Panel;
class TabSheet;
}  // namespace vcl

// Parameter tabs frame: the three tabs (car parameters, gas-controller
// settings, advanced settings) on which the installer reads and changes the
// controller's settings. Its bound controls show and write their parameters
// themselves; the frame shows the optional rows the current model has,
// sizes two group boxes to their rows, captions and draws the tabs, and
// leaves the rest to its GUI controller.
class TFrameTabParametry : public vcl::Frame {
 public:
  // The smallest size the frame is designed for (at least 620 x 477):
  // every row of every tab fits it, in every language, all optional rows
  // shown at once; the frame grows with its parent.
  static constexpr int kMinWidth = 620;
  static constexpr int kMinHeight = 500;

  // A new GUI controller replaces the program's previous one.
  explicit TFrameTabParametry(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameTabParametry() override;

  // The dialogs the tabs' buttons open (not owned; may be null).
  void SetDialogs(TFormUstawienieLED* led, TFormKorekcjeWtr* corrections);

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void SetLanguageFileName(const std::string& file_name);
  void PageControl1DrawTab(QObject* control, vcl::Canvas& canvas, int tab_index, const QRect& rect, bool active);

  // The frame's controls by their design names (null for no such control).
  template <class T>
  T* Find(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }

  vcl::PageControl* PageControl1;
  vcl::TabSheet* TabParametrySamochodu;
  vcl::TabSheet* TabUstSterownikaGazu;
  vcl::TabSheet* TabZaawansowane;
  TQZVexoLangTranslator* LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;

  // The rows and groups whose visibility or size the frame decides.
  TQZVexoGroupBox* GroupBoxPrzelaczenieNaBenzyne;
  TQZVexoGroupBox* GroupBoxSensors;
  TQZVexoPanel* QZVexoPanel11;
  TQZVexoPanel* QZVexoPanel12;
  TQZVexoPanel* QZVexoPanel13;
  vcl::Panel* Panel8;
  TQZVexoPanel* PanelMaxObciazenieNaGazie;
  TQZVexoComboBox_2wer* ComboBoxSygnalObrotow;
  TQZVexoRXSpinEdit* RXSpinEditSygnalObrotow;
  TQZVexoPanel* PanelTypLambdy;
  TQZVexoPanel* PanelTypWtrysku;
  TQZVexoPanel* PanelTypSterWtrysku;
  TQZVexoPanel* PanelPodgrzewanieWtr;
  TQZVexoPanel* PanelZubozanieMazda;
  TQZVexoPanel* PanelCieplyStart;
  TQZVexoPanel* PanelObcinanieDotryskow;
  TQZVexoPanel* PanelButtonKorekcjeWtr;
  vcl::Panel* PanelZOpcjamiWtr;
  vcl::Panel* PanelEmulacjaSondyLambda;
  TQZVexoPanel* PanelPressureSensor;
  TQZVexoGroupBox* PanelZubozanie;
  TQZVexoPanel* PanelZubozanie_MaxObroty;
  TQZVexoPanel* PanelWylaczajElektrozawor;

  // What the GUI controller is handed.
  TQZVexoComboBox_2wer* ComboBoxLambdaType;
  TQZVexoComboBox_2wer* ComboBoxRodzajWtr;
  vcl::CheckBox* CheckBoxOproznianieCisnienia;
  TQZVexoRXSpinEdit* RXSpinEditOproznianieCisnienia_Prog;
  TQZVexoRXSpinEdit* RXSpinEditOproznianieCisnienia_Intensywnosc;
  vcl::CheckBox* CheckBoxDopuszczalneUruchomieniaAwaryjne;
  TQZVexoRXSpinEdit* RXSpinEditDopuszczalneUruchomieniaAwaryjne;
  TQZVexoPanel* PanelLiczbaCylNaCewke;
  TQZVexoPanel* PanelLiczbaImpulsowNaObrot;
  vcl::CheckBox* CheckBoxZubozanie;
  TQZVexoCheckBox* CheckBoxZubozanie_ProgTempRed;
  TQZVexoRXSpinEdit* RXSpinEditZubozanie_MaxCzasWtr;
  TQZVexoRXSpinEdit* RXSpinEditZubozanie_ProgTempRed;
  TQZVexoRXSpinEdit* RXSpinEditZubozanie_MaxObroty;
  TQZVexoBitBtn* ButtonOdczytUstawien[3];
  TQZVexoBitBtn* ButtonZapisUstawien[3];
  TQZVexoBitBtn* ButtonUstawieniaFabryczne[3];
  TQZVexoBitBtn* ButtonKasujWykonaneUruchAwaryjne;
  TQZVexoBitBtn* ButtonWskaznikPoziomuGazu;
  TQZVexoBitBtn* ButtonKorekcjeWtr;

 private:
  // The parts of one row as they were built.
  struct RowParts;

  void BuildPages();
  void BuildRows();
  void BuildRadios();
  void FindControls();
  // Shows the optional rows of the model and sizes the groups.
  void ShowRowsOfModel();
  // Places every row's caption and controls across the width its column
  // has now; a caption that needs more lines makes its row taller. Then
  // sizes the groups to their rows.
  void LayOutRows();
  void SizeGroups();
  void ColumnResize(QObject* sender);

  vexo::params::DesignScale S;
  std::vector<RowParts> rows_;
  bool laying_out_ = false;
  boost::shared_ptr<TAVirtualVexo> model_;
  TFormUstawienieLED* led_ = nullptr;
  TFormKorekcjeWtr* corrections_ = nullptr;
};

// The program's one GUI controller of the parameter tabs (made by the
// frame's constructor, kept until program end).
boost::shared_ptr<TGuiFrameParametry>& GuiFrameParametry();
