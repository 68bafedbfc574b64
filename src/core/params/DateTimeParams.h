#pragma once

#include <string>

#include "core/params/ScalarKind.h"

// A date and time in seven raw bytes, six values: year (bytes 0-1,
// little-endian, the full year), month, day, hour, minute, second (bytes 2-6,
// plain unsigned bytes). A local write is refused only when every one of the
// six values would be out of range, so the fields can be set one by one
// starting from all zeros.
class TVXPar_DataCzas : public vexo::ScalarKind {
 public:
  explicit TVXPar_DataCzas(TVirtualVexoTransmissionPacket* ownerPacket);

  // Indexes above 5 are ignored.
  void SetValue(unsigned index, double value) override;
  std::string GetClassName() const override { return "TVXPar_DataCzas"; }

  virtual int GetYear() const { return FieldOf(kYear); }
  virtual int GetMonth() const { return FieldOf(kMonth); }
  virtual int GetDay() const { return FieldOf(kDay); }
  virtual int GetHour() const { return FieldOf(kHour); }
  virtual int GetMinute() const { return FieldOf(kMinute); }
  virtual int GetSecond() const { return FieldOf(kSecond); }
  virtual void SetYear(unsigned year) { SetValue(kYear, year); }
  virtual void SetMonth(unsigned month) { SetValue(kMonth, month); }
  virtual void SetDay(unsigned day) { SetValue(kDay, day); }
  virtual void SetHour(unsigned hour) { SetValue(kHour, hour); }
  virtual void SetMinute(unsigned minute) { SetValue(kMinute, minute); }
  virtual void SetSecond(unsigned second) { SetValue(kSecond, second); }

 protected:
  enum Field : unsigned { kYear = 0, kMonth, kDay, kHour, kMinute, kSecond, kFieldCount };
  static constexpr int kDateTimeBytes = 7;

  // Sizes the image and the values of a derived area.
  TVXPar_DataCzas(TVirtualVexoTransmissionPacket* ownerPacket, int byteCount, int valueCount);
  // The date and time from bytes 0 to 6.
  void DecodeValues() override;
  void EncodeForRequest() override { EncodeDateTime(); }
  int FieldOf(unsigned index) const;
  void EncodeDateTime();
};

// A time area of the controller's information area: the date and time
// followed by four single bytes (values 6 to 9 in bytes 7 to 10).
class TVXPar_ObszarCzas : public TVXPar_DataCzas {
 public:
  explicit TVXPar_ObszarCzas(TVirtualVexoTransmissionPacket* ownerPacket);

  // Values 6 to 9 are written unchecked; 0 to 5 as a date and time.
  void SetValue(unsigned index, double value) override;
  std::string GetClassName() const override { return "TVXPar_ObszarCzas"; }

  // Zeroes every value, one local write each.
  virtual void Clear();

 protected:
  static constexpr unsigned kFirstSingle = 6;
  static constexpr unsigned kSingleCount = 4;

  void DecodeValues() override;
  // Encodes the four single bytes; the date and time bytes always hold the
  // encoding of their values already.
  void EncodeForRequest() override { EncodeSingles(); }

 private:
  void EncodeSingles();
};

// A time area that takes the controller's bytes only until it has received
// one full image; later answers leave it as it is.
class TVXPar_ObszarCzasDataZBlokadaZapisu : public TVXPar_ObszarCzas {
 public:
  explicit TVXPar_ObszarCzasDataZBlokadaZapisu(TVirtualVexoTransmissionPacket* ownerPacket)
      : TVXPar_ObszarCzas(ownerPacket) {}

  void PutReceivedByte(unsigned position, std::uint8_t value) override;
  void PutReceivedBit(unsigned, std::uint8_t, std::uint8_t) override {}
  void PutReceivedBitValue(unsigned, std::uint8_t) override {}

 private:
  int received_byte_count_ = 0;
};

// Shows a seconds value of another scalar parameter as total seconds (value
// 0), seconds (1), minutes (2) and hours (3), and writes changes back to it.
// It has no raw image of its own: encoding, saving and loading are the
// source's. The source must outlive the converter.
//
// The seconds are an unsigned 32-bit number: a total beyond 4294967295 s is
// held at 4294967295 s instead of wrapping to a few seconds.
class TVXParConv_SekNaHHMMSS : public TVirtualVexoScalarParam {
 public:
  TVXParConv_SekNaHHMMSS(TVirtualVexoScalarParam* source, int sourceIndex);
  ~TVXParConv_SekNaHHMMSS() override;

  double GetValue(unsigned index) const override { return values_.at(index); }
  double GetFirstValue() const override { return values_.at(0); }
  // Limits the value (total 0..4294967295, seconds and minutes 0..60, hours
  // 0..1193046), writes the total to the source and shows what it accepted.
  void SetValue(unsigned index, double value) override;
  void SetFirstValue(double value) override { SetValue(0, value); }
  void RefreshChangedFlag() override;
  void SetVirtualVexo(TVirtualVexoBase* model) override;
  std::string GetClassName() const override { return "TVXParConv_SekNaHHMMSS"; }
  void ValueSet() override;
  // Decodes the source, then splits its seconds when the source changed.
  void DecodeRaw() override;
  void EncodeRaw() override;
  void SaveRaw(TSerializacjaDanych& stream) override;
  void LoadRaw(TSerializacjaDanych& stream) override;

 private:
  void SplitSourceSeconds();

  TVirtualVexoScalarParam* source_;
  int source_index_;
  bool decoding_ = false;
};
