#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <utility>

#include "app/ProgramSettingsFile.h"
#include "ui/vcl/Gauge.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TGuiOscyloskop;
class TQZVexoCheckBox;
class TQZVexoGroupBox;
class TQZVexoLabel;
class TQZVexoLabelValue;
class TVexo_v2;
class TZmienionyCheckBox;

namespace vcl {
class ColorDialog;
}

// The engine-load gauge: takes the place and the look of the designer's
// gauge it is made for, which it hides.
class TNiceGauge : public vcl::Gauge {
 public:
  explicit TNiceGauge(vcl::Gauge* designer);
};

// The live indicators' controller: the engine-load gauge and the second
// lambda indicator per model, the check boxes and caption colours that show
// and colour the oscilloscope's curves, and their place in the settings INI.
class TGuiWskazniki : public vexo::ISettingsSection {
 public:
  static constexpr int kCylinders = 8;

  TGuiWskazniki();
  ~TGuiWskazniki() override;
  TGuiWskazniki(const TGuiWskazniki&) = delete;
  TGuiWskazniki& operator=(const TGuiWskazniki&) = delete;

  // The oscilloscope whose curves the check boxes show; none: the boxes
  // only keep their states.
  void SetOscyloskop(TGuiOscyloskop* oscyloskop) { oscyloskop_ = oscyloskop; }

  void SetGauge(vcl::Gauge* designer, TQZVexoGroupBox* owner);
  // Keeps box 1 of each column as its master box and replaces boxes 2 to 8
  // by remembering boxes, updating the caller's fields.
  void SetCheckBoxyCzasuWtr(const std::array<TQZVexoCheckBox**, kCylinders>& benzyna,
                            const std::array<TQZVexoCheckBox**, kCylinders>& gaz);
  TZmienionyCheckBox* ZamienCheckBox(TQZVexoCheckBox*& field);

  void Init(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void UpdateOscyloskop(QObject* sender = nullptr);

  void OnKolorClick(QObject* sender);
  void OnKolorBenzynyClick(QObject* sender);
  void OnKolorGazuClick(QObject* sender);

  void LoadSettings(vexo::IniFile& ini) override;
  void SaveSettings(vexo::IniFile& ini) override;

  vcl::ColorDialog& GetColorDialog() const { return *color_dialog_; }
  TNiceGauge* GetGauge() const { return gauge_; }
  TQZVexoCheckBox* GetBenzyna(int n) const { return benzyna_[n]; }
  TQZVexoCheckBox* GetGaz(int n) const { return gaz_[n]; }

  // Handed over by the frames.
  TQZVexoLabel* LabelCisnienieGazu = nullptr;
  TQZVexoLabel* LabelCisnienieMAP = nullptr;
  TQZVexoLabel* LabelB0 = nullptr;
  std::array<TQZVexoLabel*, kCylinders> LabelB{};
  TQZVexoLabel* LabelG0 = nullptr;
  std::array<TQZVexoLabel*, kCylinders> LabelG{};
  TQZVexoLabel* LabelTemperaturaGaz = nullptr;
  TQZVexoLabel* LabelTemperaturaReduktora = nullptr;
  TQZVexoLabel* LabelNapiecieLambda1 = nullptr;
  TQZVexoLabel* LabelNapiecieLambda2 = nullptr;
  TQZVexoLabelValue* LabelValueNapiecieLambda2 = nullptr;
  TQZVexoLabel* LabelNapiecieZasilanie = nullptr;
  TQZVexoLabel* LabelRPM = nullptr;
  TQZVexoCheckBox* CheckBoxCisnienieGazu = nullptr;
  TQZVexoCheckBox* CheckBoxCisnienieMAP = nullptr;
  TQZVexoCheckBox* CheckBoxTemperaturaGaz = nullptr;
  TQZVexoCheckBox* CheckBoxTemperaturaReduktora = nullptr;
  TQZVexoCheckBox* CheckBoxNapiecieLambda1 = nullptr;
  TQZVexoCheckBox* CheckBoxNapiecieLambda2 = nullptr;
  TQZVexoCheckBox* CheckBoxNapiecieZasilanie = nullptr;
  TQZVexoCheckBox* CheckBoxRPM = nullptr;
  TQZVexoCheckBox* CheckBoxObciazenie = nullptr;
  // The group box that holds the engine-speed row; the load group sits
  // below it.
  QWidget* GroupBoxObroty = nullptr;

 private:
  void SetLambda2Enabled(bool enabled);
  std::array<std::pair<const char*, TQZVexoLabel*>, 10> ColourKeys() const;
  std::array<std::pair<const char*, TQZVexoCheckBox*>, 9> StateKeys() const;

  bool handlers_installed_ = false;
  boost::shared_ptr<TVexo_v2> model_;
  std::unique_ptr<vcl::ColorDialog> color_dialog_;
  bool czas_wtr_handed_over_ = false;
  std::array<TQZVexoCheckBox*, kCylinders> benzyna_{};
  std::array<TQZVexoCheckBox*, kCylinders> gaz_{};
  TAVirtualVexoScalarParam* par719_ = nullptr;
  TAVirtualVexoScalarParam* par900_ = nullptr;
  TAVirtualVexoScalarParam* par1310_ = nullptr;
  TQZVexoGroupBox* gauge_owner_ = nullptr;
  int lambda2_font_size_ = 0;
  TNiceGauge* gauge_ = nullptr;
  TGuiOscyloskop* oscyloskop_ = nullptr;
  int updating_ = 0;
};

// The program-wide controller, made by the indicators frame.
boost::shared_ptr<TGuiWskazniki>& GuiWskazniki();
