/*
 * Encodes the emulation threshold into its single byte, rounding to the nearest code and stopping
 * at 255.
 */
#include "core/vexo/gen6/VXPar_ProgEmulacjiSondyLambda.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGreatestCode = 255.0;

}  // namespace

TVXPar_ProgEmulacjiSondyLambda::TVXPar_ProgEmulacjiSondyLambda(TVirtualVexoTransmissionPacket* ownerPacket, double min,
                                                               double max, double resolution)
    : TVXPar_template1ByteParam(ownerPacket, min, max, resolution) {}

TVXPar_ProgEmulacjiSondyLambda::~TVXPar_ProgEmulacjiSondyLambda() = default;

void TVXPar_ProgEmulacjiSondyLambda::EncodeValues() {
  // A resolution of 0 gives code 0 instead of a division by zero.
  const double code = resolution_ > 0.0 ? std::floor(values_.at(0) / resolution_ + 0.5) : 0.0;
  // Clamping comes before the cast: 1.25 V at 1.25 / 256 per step gives 256, which a byte can't
  // hold.
  raw_bytes_.at(0) = static_cast<std::uint8_t>(std::clamp(code, 0.0, kGreatestCode));
}
