#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>

class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TGuiOscyloskop;
class TImprovedVCLTimer;
class TQZVexoGroupBox;
class TQZVexoImageSwitch;

namespace vcl {
class Panel;
}

// The gas injectors' activity icons: one per cylinder of the engine (none
// while the oscilloscope plays a file), whose active picture and group
// caption blink every 700 ms while the injector heater works or the reducer
// empties.
class TGuiPrzelacznikiWtryskiwaczy {
 public:
  static constexpr int kInjectors = 8;
  static constexpr int kStepMs = 700;
  enum Stan : std::uint8_t { kNormalny = 0, kPodgrzewanie = 1, kOproznianie = 2 };

  TGuiPrzelacznikiWtryskiwaczy();
  virtual ~TGuiPrzelacznikiWtryskiwaczy();
  TGuiPrzelacznikiWtryskiwaczy(const TGuiPrzelacznikiWtryskiwaczy&) = delete;
  TGuiPrzelacznikiWtryskiwaczy& operator=(const TGuiPrzelacznikiWtryskiwaczy&) = delete;

  // The oscilloscope whose playback hides the icons.
  void SetOscyloskop(TGuiOscyloskop* oscyloskop);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();
  void OnTimer(void* sender);
  void OnPlaybackStarted();
  void OnPlaybackEnded();

  std::uint8_t GetStan() const { return stan_; }
  TImprovedVCLTimer& GetTimer() const { return *timer_; }

  // Handed over by the indicators frame.
  TQZVexoGroupBox* GroupBoxAktyWtr = nullptr;
  std::array<vcl::Panel*, kInjectors> Panele{};
  std::array<TQZVexoImageSwitch*, kInjectors> Przelaczniki{};
  TQZVexoImageSwitch* SwitchWtrPodgrzewanyWzor = nullptr;
  TQZVexoImageSwitch* SwitchWtrOproznianieWzor = nullptr;

 private:
  void UpdateWidocznosc();
  void UpdateObrazki();

  boost::shared_ptr<TAVirtualVexo> model_;
  std::uint8_t stan_ = kNormalny;
  std::unique_ptr<TImprovedVCLTimer> timer_;
  TAVirtualVexoScalarParam* par225_ = nullptr;
  TAVirtualVexoScalarParam* par1340_ = nullptr;
  TAVirtualVexoScalarParam* par102_ = nullptr;
  std::uint8_t odtwarzanie_ = 0;
  TGuiOscyloskop* oscyloskop_ = nullptr;
};

boost::shared_ptr<TGuiPrzelacznikiWtryskiwaczy>& GuiPrzelacznikiWtryskiwaczy();
