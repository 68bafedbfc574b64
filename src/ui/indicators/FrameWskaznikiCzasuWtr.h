#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>

#include "core/lang/QZVexoLangTranslator.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Frame.h"

class TAVirtualVexo;
class TGuiOscyloskop;
class TQZVexoCheckBox;
class TQZVexoGroupBox;
class TQZVexoLabel;
class TQZVexoLabelValue;
class TQZVirtualVexoSource;

namespace vcl {
class GroupBox;
class Panel;
}  // namespace vcl

// The petrol and gas injection times of the eight cylinders, side by side,
// with the check boxes that show their curves in the oscilloscope. While the
// oscilloscope plays a file it shows the played-back times. Made after the
// indicators frame, whose controller takes its boxes and labels.
class TFrameWskaznikiCzasuWtr : public vcl::Frame {
 public:
  static constexpr int kCylinders = 8;
  static constexpr int kDesignWidth = 162;
  static constexpr int kDesignHeight = 162;

  explicit TFrameWskaznikiCzasuWtr(QWidget* owner = nullptr,
                                   vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFrameWskaznikiCzasuWtr() override;

  void SetOscyloskop(TGuiOscyloskop* oscyloskop, std::function<boost::shared_ptr<TAVirtualVexo>()> current_model);

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void OnPlaybackStarted();
  void OnPlaybackEnded();

  bool FollowsPlayback() const { return following_playback_ != 0; }

  TQZVexoGroupBox* GroupBoxPanelWtr;
  vcl::Panel* PanelNapisy;
  TQZVexoLabel* LabelB0;
  TQZVexoLabel* LabelG0;
  vcl::Panel* PanelCzasWtr;
  std::array<vcl::Panel*, kCylinders> QZVexoPanelCzasWtr{};
  std::array<TQZVexoLabel*, kCylinders> LabelB{};
  std::array<TQZVexoCheckBox*, kCylinders> CheckBoxBenz{};
  std::array<TQZVexoLabelValue*, kCylinders> LabelValueBenz{};
  std::array<TQZVexoLabel*, kCylinders> LabelG{};
  std::array<TQZVexoCheckBox*, kCylinders> CheckBoxGaz{};
  std::array<TQZVexoLabelValue*, kCylinders> LabelValueGaz{};
  TQZVirtualVexoSource* QZVirtualVexoSource1;
  TQZVexoLangTranslator LangTranslator;

 private:
  void Subscribe();
  void Unsubscribe();

  std::uint8_t following_playback_ = 0;
  TGuiOscyloskop* oscyloskop_ = nullptr;
  std::function<boost::shared_ptr<TAVirtualVexo>()> current_model_;
};

extern TFrameWskaznikiCzasuWtr* FrameWskaznikiCzasuWtr;
