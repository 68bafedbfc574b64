#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "ui/vcl/Events.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;

namespace vcl {
class Button;
class ComboBox;
class Edit;
class Form;
class Label;
}  // namespace vcl

// The service-interval dialog's controller: turns a distance and the car's
// kilometres per hour into the gas working time at which the controller
// asks for a service, and writes it with the reminder switch.
class TGuiUstawCzas {
 public:
  // The distances offered after the no-interval entry.
  static constexpr const char* kDistances[] = {"1000", "2000", "5000", "10000", "20000", "50000", "100000"};

  TGuiUstawCzas() = default;
  TGuiUstawCzas(const TGuiUstawCzas&) = delete;
  TGuiUstawCzas& operator=(const TGuiUstawCzas&) = delete;

  void SetControls(vcl::Form* form, vcl::ComboBox* combo, vcl::Button* button, vcl::Edit* kilometres);
  void SetTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds);
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process() {}
  void ShowDialog();

  // The service time from the distance, the speed and the present gas
  // working time, shown in the labels.
  void Recalculate();
  void OnFormShow(QObject* sender);
  void OnSetClick(void* sender);
  void OnEditKeyPress(QObject* sender, char& key);
  void OnComboKeyPress(QObject* sender, char& key);
  void OnKeyUp(QObject* sender, int& key, vcl::ShiftState shift);
  void OnSelect(QObject* sender);

  // The computed service time and whether the reminder is on.
  std::int64_t GetHours() const { return hours_; }
  std::int64_t GetMinutes() const { return minutes_; }
  std::int64_t GetSeconds() const { return seconds_; }
  bool IsEnabled() const { return enabled_ != 0; }

 private:
  void Clear();
  void ShowTime();

  boost::shared_ptr<TAVirtualVexo> model_;
  vcl::Form* form_ = nullptr;
  vcl::ComboBox* combo_ = nullptr;
  vcl::Edit* kilometres_ = nullptr;
  vcl::Label* label_hours_ = nullptr;
  vcl::Label* label_minutes_ = nullptr;
  vcl::Label* label_seconds_ = nullptr;
  TAVirtualVexoScalarParam* gas_time_ = nullptr;
  TAVirtualVexoScalarParam* service_time_ = nullptr;
  TAVirtualVexoScalarParam* service_on_ = nullptr;
  std::int64_t hours_ = 0;
  std::int64_t minutes_ = 0;
  std::int64_t seconds_ = 0;
  std::uint8_t enabled_ = 0;
  std::string no_interval_;
};
