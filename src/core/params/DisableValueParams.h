#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/NumericParams.h"

namespace vexo {

// A one-byte numeric kind in which some raw bytes do not stand for a number
// but mean that the function is switched off. Every decode decides the state
// from the controller's byte; SetEnabled switches locally and writes either
// the disabled byte or the last value the setting had while it was on.
// While disabled, reads give the disabled byte as a number (0..255), and local
// writes and steps are ignored.
template <class Kind>
class WithDisableValue : public Kind {
 public:
  template <class... Args>
  explicit WithDisableValue(Args... args) : Kind(args...) {}

  double GetValue(unsigned index) const override;
  double GetFirstValue() const override { return GetValue(0); }
  void SetValue(unsigned index, double value) override;
  void SetFirstValue(double value) override;
  void StepUp() override;
  void StepDown() override;
  void DecodeRaw() override;
  void EncodeRaw() override;

  // The byte written on switch-off, also added to the bytes meaning off.
  virtual void SetDisabledValue(std::uint8_t raw);
  // One more byte meaning off; the byte written on switch-off becomes the
  // first of them.
  virtual void AddDisabledValue(std::uint8_t raw);
  virtual void SetEnabled(bool on);
  virtual bool IsEnabled() const { return enabled_; }
  // The model's answer handlers store the setting's byte through this.
  virtual void PutRawByte(unsigned position, std::uint8_t value) { this->PutReceivedByte(position, value); }

 private:
  bool IsDisabledRaw(std::uint8_t raw) const;

  bool enabled_ = true;
  // Reading the value while enabled remembers it for the next switch-on.
  mutable double last_enabled_value_ = 0.0;
  std::uint8_t disabled_raw_ = 0;
  std::vector<std::uint8_t> disabled_raw_values_;
};

extern template class WithDisableValue<TVXPar_template1ByteWithOffsetParam>;
extern template class WithDisableValue<TVXPar_template1ByteZnakParam>;

}  // namespace vexo

// One unsigned byte times a resolution plus an offset, with bytes meaning off.
class TVXPar_template1OffsetByteWithDisable : public vexo::WithDisableValue<TVXPar_template1ByteWithOffsetParam> {
 public:
  TVXPar_template1OffsetByteWithDisable(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max,
                                        double resolution, double offset)
      : WithDisableValue(ownerPacket, min, max, resolution, offset) {}

  std::string GetClassName() const override { return "TVXPar_template1OffsetByteWithDisable"; }
};

// One signed byte times a resolution, with bytes meaning off.
class TVXPar_template1ByteZnakWithDisable : public vexo::WithDisableValue<TVXPar_template1ByteZnakParam> {
 public:
  TVXPar_template1ByteZnakWithDisable(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max,
                                      double resolution)
      : WithDisableValue(ownerPacket, min, max, resolution) {}

  std::string GetClassName() const override { return "TVXPar_template1ByteZnakWithDisable"; }
};
