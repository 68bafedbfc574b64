/*
 * Declares the frame that shows a model's values and switches between live and played-back data.
 * The owner gives it an oscilloscope and a way to fetch the current model, then binds models with
 * SetVirtualVexo and refreshes with Process. The playback handlers set the pending flags that
 * Process consumes. The controls are public because the controllers and the code that fills
 * PanelCzasWtr reach them directly.
 */
#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <functional>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

// Forward declarations are enough, as the header only uses pointers to these types.
class TAVirtualVexo;
class TGuiOscyloskop;
class TQZVexoCheckBox;
class TQZVexoGroupBox;
class TQZVexoImageSwitch;
class TQZVexoLabel;
class TQZVexoLabelValue;
class TQZVirtualVexoSource;

namespace vcl {
class Gauge;
class Panel;
}  // namespace vcl

// The live indicators on the main window's right-hand column: pressures,
// temperatures, voltages, engine speed, the engine-load gauge, the gas
// injectors' icons and, in PanelCzasWtr, the per-cylinder injection times.
// While the oscilloscope plays a file they show the played-back values.
class TFrameWskazniki : public vcl::Frame {
 public:
  // Unscaled design units; the constructor multiplies them by its scale.
  static constexpr int kDesignWidth = 199;
  static constexpr int kDesignHeight = 511;

  explicit TFrameWskazniki(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameWskazniki() override;

  // The oscilloscope whose playback the frame follows, and the application's
  // current model, bound again when a playback ends.
  void SetOscyloskop(TGuiOscyloskop* oscyloskop, std::function<boost::shared_ptr<TAVirtualVexo>()> current_model);

  // Ignored, apart from subscribing to the oscilloscope, while a playback is followed.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void OnPlaybackStarted();
  void OnPlaybackEnded();

  // Changes inside Process, not at the moment the oscilloscope reports start or stop.
  bool FollowsPlayback() const { return following_playback_; }

  vcl::Panel* PanelMain;
  TQZVexoGroupBox* QZVexoGroupBox1;
  TQZVexoLabel* LabelCisnienieGazu;
  TQZVexoLabelValue* LabelValueCisnienieGazu;
  TQZVexoCheckBox* CheckBoxCisnienieGazu;
  TQZVexoLabel* LabelCisnienieMAP;
  TQZVexoLabelValue* LabelValueCisnienieMAP;
  TQZVexoCheckBox* CheckBoxCisnienieMAP;
  vcl::Panel* PanelCzasWtr;
  TQZVexoGroupBox* QZVexoGroupBox2;
  TQZVexoLabel* LabelTemperaturaGaz;
  TQZVexoLabelValue* LabelValueTemperaturaGaz;
  TQZVexoCheckBox* CheckBoxTemperaturaGaz;
  TQZVexoLabel* LabelTemperaturaReduktora;
  TQZVexoLabelValue* LabelValueTemperaturaReduktora;
  TQZVexoCheckBox* CheckBoxTemperaturaReduktora;
  TQZVexoGroupBox* QZVexoGroupBox3;
  TQZVexoLabel* LabelNapiecieLambda1;
  TQZVexoLabelValue* LabelValueNapiecieLambda1;
  TQZVexoCheckBox* CheckBoxNapiecieLambda1;
  TQZVexoLabel* LabelNapiecieLambda2;
  TQZVexoLabelValue* LabelValueNapiecieLambda2;
  TQZVexoCheckBox* CheckBoxNapiecieLambda2;
  TQZVexoLabel* LabelNapiecieZasilanie;
  TQZVexoLabelValue* LabelValueNapiecieZasilanie;
  TQZVexoCheckBox* CheckBoxNapiecieZasilanie;
  TQZVexoGroupBox* QZVexoGroupBox4;
  TQZVexoLabel* LabelRPM;
  TQZVexoLabelValue* LabelValueRPM;
  TQZVexoCheckBox* CheckBoxRPM;
  TQZVexoGroupBox* GaugeOwner;
  vcl::Panel* GaugeBackPanel;
  vcl::Gauge* GaugeObciazenia;
  TQZVexoCheckBox* CheckBoxObciazenie;
  TQZVexoGroupBox* GroupBoxAktyWtr;
  // Index 0 is injector 1; both arrays use the same index.
  std::array<vcl::Panel*, 8> QZVexoPanelWtr{};
  std::array<TQZVexoImageSwitch*, 8> QZVexoImageSwitchWtr{};
  TQZVexoImageSwitch* SwitchWtrPodgrzewanyWzor;
  TQZVexoImageSwitch* SwitchWtrOproznianieWzor;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  void Subscribe();
  void Unsubscribe();

  // Keeps the bound model alive for the source, which is given a bare pointer.
  boost::shared_ptr<TAVirtualVexo> model_;
  bool following_playback_ = false;
  // Both flags may be set at once; Process then handles the live one first.
  bool pending_playback_ = false;
  bool pending_live_ = false;
  // True while Process runs, to turn away nested calls.
  bool busy_ = false;
  // Not owned. It must stay valid until replaced through SetOscyloskop or until this frame is
  // destroyed, since both unsubscribe from it.
  TGuiOscyloskop* oscyloskop_ = nullptr;
  // May be empty; Process then binds model_ again.
  std::function<boost::shared_ptr<TAVirtualVexo>()> current_model_;
};

extern TFrameWskazniki* FrameWskazniki;
