#pragma once

#include <cstddef>

#include "core/params/VirtualVexoScalarParam.h"

class TVirtualVexoTransmissionPacket;

namespace vexo {

// The frame that every scalar kind with a raw image of its own follows; a
// kind supplies only the rule between its raw image and its values.
//
//   DecodeRaw: when the image is marked for decoding, the mark is cleared,
//              the kind decodes the image into its values, and the parameter
//              is marked changed with the change event fired.
//   EncodeRaw: when the image is marked for encoding, the mark is cleared and
//              the kind brings the image up to date for a request.
class ScalarKind : public TVirtualVexoScalarParam {
 public:
  void DecodeRaw() override;
  void EncodeRaw() override;

 protected:
  explicit ScalarKind(TVirtualVexoTransmissionPacket* ownerPacket) : TVirtualVexoScalarParam(ownerPacket) {}

  // The raw image into the values.
  virtual void DecodeValues() = 0;
  // What EncodeRaw writes into the raw image before a request is built.
  virtual void EncodeForRequest() = 0;

  // The values were decoded from the image and nothing was written locally
  // since: they are what the controller holds.
  bool values_decoded_ = false;
};

// Values limited to [min, max], encoded into the raw image by the kind's rule.
//
// A local write (SetValue) admits the value (clamps it; a kind may round it
// further), stores it, opens the edit, encodes the values and queues the
// write. EncodeRaw encodes the values the same way; kinds that say so first
// clamp a value written here in place, as it may lie outside limits set after
// it was written. A value decoded from the controller's image is never
// clamped there: a request that carries it, a settings block say, writes
// back what the controller holds, even beyond the range offered for editing.
class LimitedScalarKind : public ScalarKind {
 public:
  void SetValue(unsigned index, double value) override;

  // Stores both and decodes again.
  virtual void SetMinMax(double min, double max);

 protected:
  LimitedScalarKind(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max);

  // The values into the raw image.
  virtual void EncodeValues() = 0;
  // The value a local write stores.
  virtual double Admit(double value) const { return Clamp(value); }
  // Whether EncodeRaw clamps the first value in place before encoding.
  virtual bool ClampsBeforeEncode() const { return true; }
  // Clamp first where the kind does, then encode the values.
  void EncodeForRequest() override;
  // Takes min and max of another kind (not its value) and decodes again.
  void CopyMinMaxFrom(const LimitedScalarKind& other);
};

// One value, stepped up and down by the kind's step size.
class SingleValueKind : public LimitedScalarKind {
 public:
  void StepUp() override { SetFirstValue(values_.at(0) + StepSize()); }
  void StepDown() override { SetFirstValue(values_.at(0) - StepSize()); }

 protected:
  // One value (0.0) and a raw image of `byteCount` bytes and `bitCount` bits,
  // all 0.
  SingleValueKind(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, std::size_t byteCount,
                  std::size_t bitCount);

  virtual double StepSize() const = 0;
};

}  // namespace vexo
