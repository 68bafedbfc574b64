#pragma once

#include <cstdint>
#include <string>

#include "core/params/VirtualVexo2DParam.h"

// A short run of points at consecutive X steps. The controller keeps the
// run's start index in raw byte 0 (251 to 255: no run held) and one Y code
// per point in raw bytes 1 to n; point i lies at X = (start + i) x X step,
// Y = code x Y step.
//
// Setting any point's X moves the whole run so that it starts at that X;
// the next decode places every point at its step from the new start. The Y
// codes are capped to 0..255, so a Y beyond the byte is written as the top
// code instead of wrapping to a small one.
class TVXPar_templateMultiPointOffsetMapa : public TVirtualVexo2DParam {
 public:
  TVXPar_templateMultiPointOffsetMapa(TVirtualVexoTransmissionPacket* ownerPacket, int pointCount, double xStep,
                                      double yStep);

  void SetX(unsigned index, double value) override;
  void SetY(unsigned index, double value) override;
  std::string GetClassName() const override { return "TVXPar_templateMultiPointOffsetMapa"; }
  // A start byte of 251 or more leaves the points as they are and marks them
  // unchanged.
  void DecodeRaw() override;
  void EncodeRaw() override;

  static constexpr std::uint8_t kFirstNoRunStart = 251;

 private:
  std::uint8_t StartCode(double x) const;
  std::uint8_t YCode(double y) const;

  int point_count_;
  double x_step_;
  double y_step_;
};
