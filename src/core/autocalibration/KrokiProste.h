#pragma once

#include <cstdint>
#include <string>

#include "core/autocalibration/Instrukcja_v2.h"
#include "core/foundation/DynamicAnsiString.h"

class TVXTransmissionCombinedPacket_v2;

// The small steps of an autocalibration program: starting and aborting
// calibration in the controller, waiting for the reducer to warm up, waiting
// a fixed time, showing two texts and switching the fuel.

// Puts the controller into calibration mode; done when the controller has
// accepted the request.
class TIKStartKalibracji : public TInstrukcja_v2 {
 public:
  // The multiplier the controller starts its calibration from.
  static constexpr double kStartMultiplier = 1.28;

  explicit TIKStartKalibracji(std::uint32_t color) : color_(color) {}
  ~TIKStartKalibracji() override;
  void Start() override;
  void Process() override;
  void Stop() override;

 private:
  void Unsubscribe();

  std::uint32_t color_;
  TAVirtualVexoScalarParam* multiplier_ = nullptr;
  TAVirtualVexoScalarParam* start_rpm_ = nullptr;
  TAVirtualVexoScalarParam* start_ignition_ = nullptr;
  // The packet the step listens to and the model that owns it, kept so the
  // step can leave it even after the page has bound another model.
  boost::shared_ptr<TAVirtualVexo> subscribed_model_;
  TVXTransmissionCombinedPacket_v2* subscribed_packet_ = nullptr;
};

// Ends calibration in the controller: back to petrol and the abort request.
// Runs no checks, so an abort always completes.
class TIKPrzerwanieKalibracji : public TInstrukcja_v2 {
 public:
  explicit TIKPrzerwanieKalibracji(std::uint32_t color) : color_(color) {}
  void Start() override;
  void Process() override { SetDone(); }
  void Stop() override {}

 private:
  TDynamicAnsiString first_text_;
  TDynamicAnsiString second_text_;
  std::uint32_t color_;
  TAVirtualVexoScalarParam* gas_valve_ = nullptr;
};

// Waits until the reducer has been warm (50 °C or more) for 2 s without a dip.
class TIKOczekiwanieNaTempReduktora : public TInstrukcja_v2 {
 public:
  static constexpr int kWarmCelsius = 50;
  static constexpr double kSteadySeconds = 2.0;

  TIKOczekiwanieNaTempReduktora() = default;
  void Start() override;
  void Process() override;

 private:
  TDynamicAnsiString first_text_;
  TDynamicAnsiString second_text_;
  TAVirtualVexoScalarParam* reducer_temperature_ = nullptr;
  TTimeCounter counter_;
};

// Waits a fixed time.
class TIKPoczekaj : public TInstrukcja_v2 {
 public:
  explicit TIKPoczekaj(double seconds) : seconds_(seconds) {}
  void Start() override;
  void Process() override;
  double GetSeconds() const { return seconds_; }

 private:
  double seconds_;
  TTimeCounter counter_;
};

// Shows two texts on the page's two lines, each in its colour.
class TIKUstawInfoOrazStatus : public TInstrukcja_v2 {
 public:
  TIKUstawInfoOrazStatus(std::uint32_t first_color, std::string first_key, std::uint32_t second_color,
                         std::string second_key)
      : first_key_(std::move(first_key)),
        second_key_(std::move(second_key)),
        first_color_(first_color),
        second_color_(second_color) {}
  void Start() override;
  void Process() override;

 private:
  std::string first_key_;
  std::string second_key_;
  std::uint32_t first_color_;
  std::uint32_t second_color_;
};

// Switches the engine to gas (1) or to petrol (0); any other target sets
// nothing.
class TIKPrzelacz : public TInstrukcja_v2 {
 public:
  static constexpr std::uint8_t kPetrol = 0;
  static constexpr std::uint8_t kGas = 1;

  explicit TIKPrzelacz(std::uint8_t target) : target_(target) {}
  void Start() override;
  void Process() override;

 private:
  std::uint8_t target_;
  TAVirtualVexoScalarParam* gas_valve_ = nullptr;
};
