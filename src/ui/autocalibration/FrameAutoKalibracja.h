#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <string>
#include <vector>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TGuiAutoKalibracja;
class TLibPunktNaLinii;
class TQZVexoBitBtn;
class TQZVexoCheckBox;
class TQZVexoLabel;
class TQZVexoLangTranslator;
class TQZVirtualVexoSource;

namespace vcl {
class Label;
class Panel;
class ProgressBar;
}  // namespace vcl

// The autocalibration page: the two lines of what the calibration does, its
// progress, the option of switching all injectors at once, and START and
// STOP. What they do is the calibration controller's (TGuiAutoKalibracja).
class TFrameAutoKalibracja : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 603;
  static constexpr int kDesignHeight = 140;

  // Where the multiplier line's twelve handles come from (the map chart's);
  // asked again at every bind.
  using PointsProvider = std::function<std::vector<TLibPunktNaLinii*>()>;
  // Writes the line of those handles to the controller at once (the map
  // chart's own writes of its curve and of its handles).
  using CurveWriter = std::function<void()>;

  // A new calibration controller replaces the program's previous one.
  explicit TFrameAutoKalibracja(QWidget* owner = nullptr,
                                vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameAutoKalibracja() override;

  void SetPunktyMnoznikaProvider(PointsProvider provider) { points_provider_ = std::move(provider); }
  void SetCurveWriter(CurveWriter writer) { curve_writer_ = std::move(writer); }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void SetLanguageFileName(const std::string& file_name);

  TQZVexoLangTranslator* LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  vcl::Panel* Panel2;
  vcl::Label* LabelInfoKalibracji;
  vcl::ProgressBar* ProgressBar1;
  vcl::Label* LabelStatusKalibracji;
  vcl::Panel* PanelDolny;
  vcl::Panel* PanelOpcji;
  TQZVexoLabel* QZVexoLabel1;
  TQZVexoCheckBox* CheckBoxWszystkieWtrJedn;
  vcl::Panel* PanelPrzyciski;
  TQZVexoBitBtn* ButtonStop;
  TQZVexoBitBtn* ButtonStart;

 private:
  vexo::params::DesignScale S;
  boost::shared_ptr<TAVirtualVexo> model_;
  PointsProvider points_provider_;
  CurveWriter curve_writer_;
  // The controller this frame made; it goes with the frame, whose controls
  // it drives.
  TGuiAutoKalibracja* own_gui_ = nullptr;
};

// The program's one autocalibration controller (made by the frame's
// constructor).
boost::shared_ptr<TGuiAutoKalibracja>& GuiAutoKalibracja();
