#pragma once

#include <cstdint>
#include <string>

#include "core/params/ScalarKind.h"

// The seven numeric parameter kinds. Each holds one value (v) in engineering
// units and converts it to and from the raw image with its own rounding:
//
//   kind                     value                       rounding of the code
//   one byte                 r x res                     half up
//   one byte with offset     r x res + offset            half to even
//   inverse function         factor / r + offset         half up (and to a precision)
//   signed byte              s x res                     half to even
//   two bytes                (raw1 x 256 + raw0) x res   half up
//   four bytes               uint32 x res                toward zero
//   multi-bit value          offset + step x c           half to even
//
// Each kind supplies only its decode, its encode and its rounding; the frame
// is the common one (vexo::SingleValueKind). A local write (SetValue) clamps
// the value to [min, max], stores it, opens the edit, encodes and queues the
// write. EncodeRaw clamps the stored value in place first, except in the plain
// one-byte and the multi-bit value kinds. Every code is capped to what its
// field holds (0..255 for a byte, -128..127 for the signed kind, 0..65535 for
// the word, 0..4294967295 for the four bytes, the bit group to its width), so
// an out-of-range value is written as the nearest end of the field and never
// wraps into another setting.

// One unsigned byte times a resolution.
class TVXPar_template1ByteParam : public vexo::SingleValueKind {
 public:
  TVXPar_template1ByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, double resolution);

  std::string GetClassName() const override { return "TVXPar_template1ByteParam"; }
  double GetResolution() const override { return resolution_; }

  // Copies min, max and resolution (not an offset or precision).
  virtual void CopyLimitsFrom(TVXPar_template1ByteParam* other);
  virtual void SetResolution(double resolution);

 protected:
  void DecodeValues() override;
  void EncodeValues() override;
  bool ClampsBeforeEncode() const override { return false; }
  double StepSize() const override { return resolution_; }

  double resolution_;
};

// One unsigned byte times a resolution plus an offset.
class TVXPar_template1ByteWithOffsetParam : public TVXPar_template1ByteParam {
 public:
  TVXPar_template1ByteWithOffsetParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max,
                                      double resolution, double offset);

  std::string GetClassName() const override { return "TVXPar_template1ByteWithOffsetParam"; }

  virtual void SetOffset(double offset) { offset_ = offset; }

 protected:
  void DecodeValues() override;
  void EncodeValues() override;
  bool ClampsBeforeEncode() const override { return true; }

  double offset_;
};

// A factor divided by one unsigned byte, plus an offset: a smaller code is a
// greater value. Values are rounded to a decimal precision, and the steps
// walk to the next code whose value differs by at least one precision step.
class TVXPar_template1ByteFunkcjaOdwroconaParam : public TVXPar_template1ByteParam {
 public:
  TVXPar_template1ByteFunkcjaOdwroconaParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max,
                                            double factor, double offset);

  void StepUp() override { StepToNextCode(-1); }
  void StepDown() override { StepToNextCode(+1); }
  std::string GetClassName() const override { return "TVXPar_template1ByteFunkcjaOdwroconaParam"; }

  // direction -1: towards smaller codes (greater values), +1 the other way.
  virtual void StepToNextCode(int direction);
  virtual void SetOffset(double offset) { offset_ = offset; }
  virtual void SetPrecision(double precision) { precision_ = precision; }
  virtual double GetPrecision() const { return precision_; }

 protected:
  void DecodeValues() override;
  void EncodeValues() override;
  // Clamped, then rounded to the precision.
  double Admit(double value) const override;
  bool ClampsBeforeEncode() const override { return true; }

 private:
  // The value a code stands for (code 0: far above any limit).
  double ValueOfCode(double code) const;
  double RoundToPrecision(double x) const;
  // The code of the first value, capped to 0..255.
  std::uint8_t Code() const;

  double offset_;
  double precision_ = 0.0;
};

// One signed byte times a resolution.
class TVXPar_template1ByteZnakParam : public vexo::SingleValueKind {
 public:
  TVXPar_template1ByteZnakParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, double resolution);

  std::string GetClassName() const override { return "TVXPar_template1ByteZnakParam"; }

 protected:
  void DecodeValues() override;
  void EncodeValues() override;
  double StepSize() const override { return resolution_; }

  double resolution_;
};

// An unsigned 16-bit little-endian number times a resolution.
class TVXPar_template2ByteParam : public vexo::SingleValueKind {
 public:
  TVXPar_template2ByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, double resolution);

  std::string GetClassName() const override { return "TVXPar_template2ByteParam"; }
  double GetResolution() const override { return resolution_; }

  virtual void CopyLimitsFrom(TVXPar_template2ByteParam* other);
  // raw byte 1 x 256 + raw byte 0.
  virtual int GetRawWord() const;
  virtual void SetResolution(double resolution);

 protected:
  void DecodeValues() override;
  void EncodeValues() override;
  double StepSize() const override { return resolution_; }

 private:
  double resolution_;
};

// An unsigned 32-bit little-endian number times a resolution.
class TVXPar_template4ByteParam : public vexo::SingleValueKind {
 public:
  TVXPar_template4ByteParam(TVirtualVexoTransmissionPacket* ownerPacket, double min, double max, double resolution);

  std::string GetClassName() const override { return "TVXPar_template4ByteParam"; }

 protected:
  void DecodeValues() override;
  void EncodeValues() override;
  double StepSize() const override { return resolution_; }

 private:
  double resolution_;
};

// An offset plus a step times the number formed by a group of raw bits
// (raw bit 0 the least significant).
class TVXPar_templateMultiBitValueParam : public vexo::SingleValueKind {
 public:
  TVXPar_templateMultiBitValueParam(TVirtualVexoTransmissionPacket* ownerPacket, int bitCount, double min, double max,
                                    double step, double offset);

  std::string GetClassName() const override { return "TVXPar_templateMultiBitValueParam"; }
  double GetResolution() const override { return step_; }

  virtual void SetStep(double step);
  virtual void SetOffset(double offset);

 protected:
  void DecodeValues() override;
  void EncodeValues() override;
  bool ClampsBeforeEncode() const override { return false; }
  double StepSize() const override { return step_; }

 private:
  int bit_count_;
  double step_;
  double offset_;
};
