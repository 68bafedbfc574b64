#pragma once

#include <cstdint>
#include <string>

#include "core/params/ScalarKind.h"

// Arrays of values, one raw byte (or one raw bit) each. Value i belongs to raw
// byte i; in the bit kind raw bit i travels in bit (i mod 8) of raw byte
// (i div 8). A local write clamps the value, stores it and re-encodes the
// whole array before handing it to the owner packet.
//
// Every byte code is capped to 0..255: a value at the top of a range whose
// code would be 256 (for example +100 % on a -99.955 + 0.78125 x raw scale)
// is written as 255, not wrapped to 0, which would read back as the bottom of
// the range.

// Values of raw byte x resolution.
class TVXPar_templateMultiByteParam : public vexo::LimitedScalarKind {
 public:
  TVXPar_templateMultiByteParam(TVirtualVexoTransmissionPacket* ownerPacket, int count, double resolution, double min,
                                double max);

  std::string GetClassName() const override { return "TVXPar_templateMultiByteParam"; }

 protected:
  // The constructor of the offset kind sizes the arrays itself.
  TVXPar_templateMultiByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double offset, double resolution,
                                double min, double max);
  void DecodeValues() override;
  // Every value, also in EncodeRaw, which does not clamp.
  void EncodeValues() override;
  bool ClampsBeforeEncode() const override { return false; }
  void Resize(int count);

  double offset_ = 0.0;
  double resolution_;
  int count_ = 0;
};

// Values of raw byte x resolution + offset; the count can be changed.
class TVXPar_templateMultiByteWithOffsetParam : public TVXPar_templateMultiByteParam {
 public:
  TVXPar_templateMultiByteWithOffsetParam(TVirtualVexoTransmissionPacket* ownerPacket, int count, double offset,
                                          double resolution, double min, double max);

  std::string GetClassName() const override { return "TVXPar_templateMultiByteWithOffsetParam"; }

  // Another count resizes the values (kept, new ones 0.0) and zeroes the raw
  // image; no flag is set until the next decode.
  virtual void SetCount(int count);
};

// Two-level values (raw bit x resolution + offset), packed eight to a raw
// byte for the packets; the bits of the last byte beyond the count are sent
// as 0.
class TVXPar_templateMultiBitWithOffsetParam : public vexo::LimitedScalarKind {
 public:
  TVXPar_templateMultiBitWithOffsetParam(TVirtualVexoTransmissionPacket* ownerPacket, int count, double offset,
                                         double resolution, double min, double max);

  std::string GetClassName() const override { return "TVXPar_templateMultiBitWithOffsetParam"; }

  // Unpacks a received byte into its raw bits (dropped while a local edit is
  // pending).
  void PutReceivedByte(unsigned position, std::uint8_t value) override;
  // The raw byte packed from its raw bits.
  std::uint8_t GetByteToSend(unsigned position) const override;

  virtual void SetCount(int count);

 protected:
  void DecodeValues() override;
  // Sets every raw bit whose value codes above one half.
  void EncodeValues() override;
  // EncodeRaw only normalises the bits to 0 or 1; the values are not encoded.
  void EncodeForRequest() override;

 private:
  std::uint8_t PackedByte(unsigned position) const;
  // Keeps the stored raw bytes (saved with the image) packed from the bits.
  void PackAllBytes();

  double offset_;
  double resolution_;
  int count_ = 0;
};
