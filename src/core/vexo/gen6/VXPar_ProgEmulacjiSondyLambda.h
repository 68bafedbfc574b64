#pragma once

#include "core/params/NumericParams.h"

// Lambda-probe emulation threshold: a one-byte voltage whose code saturates
// at 255 instead of wrapping.
//
// The threshold's upper limit (1.25 V) lies half a step above the byte's
// range; its code is floor(value / resolution + 0.5) and never more than 255,
// so the greatest threshold is sent as 255. Decoding, limits and the class
// name it reports are those of the one-byte kind.
class TVXPar_ProgEmulacjiSondyLambda : public TVXPar_template1ByteParam {
 public:
  TVXPar_ProgEmulacjiSondyLambda(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max,
                                 double resolution);
  ~TVXPar_ProgEmulacjiSondyLambda() override;

 protected:
  void EncodeValues() override;
};
