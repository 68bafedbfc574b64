#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <memory>

#include "core/foundation/NotifyEventList.h"
#include "ui/vcl/Events.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TQZVexoImage;

namespace vcl {
class Label;
class Shape;
}  // namespace vcl
namespace vexo {
class ITimer;
}

// The dashboard switch's controller: mirrors the controller's ignition,
// gas valve and automatic mode into the fuel LED (dark, green or blinking)
// and the five level LEDs, and changes the fuel when the switch's button is
// pressed.
class TGuiCentralka {
 public:
  static constexpr int kBlinkIntervalMs = 500;
  static constexpr int kLedCount = 5;

  TGuiCentralka();
  ~TGuiCentralka();
  TGuiCentralka(const TGuiCentralka&) = delete;
  TGuiCentralka& operator=(const TGuiCentralka&) = delete;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  void OnBlinkTimer(void* sender);
  void OnPrzyciskMouseDown(QObject* sender, vcl::MouseButton button, vcl::ShiftState shift, int x, int y);
  void OnLedClick(QObject* sender);

  // What a click on a level LED opens: the LED-threshold dialog, wired by
  // the window that hosts both.
  void SetOnShowLedThresholds(const TSimpleEvent& show) { show_led_thresholds_ = show; }

  vexo::ITimer& GetBlinkTimer() const { return *blink_timer_; }

  // The controls, in the order of the level LEDs from the reserve up.
  std::array<TQZVexoImage*, kLedCount> leds{};
  vcl::Shape* fuel_led = nullptr;
  vcl::Shape* button = nullptr;
  vcl::Label* button_label = nullptr;

 private:
  boost::shared_ptr<TAVirtualVexo> model_;
  TAVirtualVexoScalarParam* ignition_ = nullptr;
  TAVirtualVexoScalarParam* valve_ = nullptr;
  TAVirtualVexoScalarParam* automatic_ = nullptr;
  std::unique_ptr<vexo::ITimer> blink_timer_;
  bool handlers_installed_ = false;
  TSimpleEvent show_led_thresholds_;
};
