#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/BitParams.h"

// A switch that the controller can also flip by itself. Besides the local
// raw image it keeps a copy of what the controller last reported. While the
// model is connected it shows that copy and decodes only when the report
// changed, so a local write shows once the controller reports it; without a
// connection it behaves as a plain switch.
class TVXPar_template1BitParamWithRemoteSetValue : public TVXPar_template1BitParam {
 public:
  TVXPar_template1BitParamWithRemoteSetValue(TVirtualVexoTransmissionPacket* ownerPacket, bool inverted);

  // Connected: the reported value; otherwise the local one.
  double GetValue(unsigned index) const override;
  double GetFirstValue() const override { return GetValue(0); }
  void SetVirtualVexo(TVirtualVexoBase* model) override;
  std::string GetClassName() const override { return "TVXPar_template1BitParamWithRemoteSetValue"; }
  void DecodeRaw() override;

  // Stored as a plain answer (dropped while a local edit is pending) and, in
  // every case, compared with the report kept so far.
  void PutReceivedByte(unsigned position, std::uint8_t value) override;
  void PutReceivedBit(unsigned position, std::uint8_t answerByte, std::uint8_t mask) override;
  void PutReceivedBitValue(unsigned position, std::uint8_t value) override { PutReceivedBit(position, value, 1); }

 protected:
  // The next connected decode takes the report again (a kind that holds
  // reports back decides when they count).
  void MarkReportChanged() { reported_changed_ = true; }

 private:
  bool IsModelConnected() const;

  bool reported_changed_ = true;
  std::vector<double> reported_values_;
  std::vector<std::uint8_t> reported_bytes_;
  std::vector<std::uint8_t> reported_bits_;
};
