#pragma once

// The first ".osc" family, magic "V614Osc", versions 10, 11, 13, 14 and 15:
// read, never written. One class per version, each derived from the one
// before; there is no version 12.
//
// File layout (little-endian): a header, then records back to back up to the
// end of the file (no record count).
//   header: magic field (11 bytes), format version (uint16); from version 11
//     the major version of the writing program (uint16); from version 13 the
//     petrol and gas map tables of 256 doubles each (entry k: Y of the point
//     X = k / 10). 13, 15 and 4111 bytes.
//   record: 19 bytes in version 10 (channels onGas to reducerTemperature,
//     one petrol and one gas injection time), 21 from version 11 (lambda2),
//     22 in version 15 (heatingOn), which also stores the engine speed
//     unscaled where the older versions store it in hundreds.

#include <cstdint>
#include <string>
#include <vector>

#include "core/oscilloscope/RecordLayout.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu.h"

class TStrukturaPlikuOscyloskopu_v1_10 : public TStrukturaPlikuOscyloskopu {
 public:
  static constexpr int kHeaderBytes = 13;
  static constexpr int kRecordBytes = 19;

  TStrukturaPlikuOscyloskopu_v1_10();

  // The header, then every whole record.
  void Load(TSerializacjaDanych& source) override;
  // The family is read only: false, nothing written.
  bool Save(std::string fileName) override;
  // Nothing: nothing is recorded into this family.
  void Reset() override {}

  // Reads the header of the class's version.
  virtual void ReadHeader(TSerializacjaDanych& source);
  // Appends one sample to every channel from a whole record; false, reading
  // nothing, when less than a record remains.
  virtual bool ReadRecord(TSerializacjaDanych& source);

  // The length of this version's record in bytes.
  int GetRecordBytes() const { return layout_.RecordBytes(); }

  // Channels, in record order, in their scaled units.
  std::vector<double> onGas;
  std::vector<double> rpm;
  std::vector<double> gasPressure;
  std::vector<double> mapPressure;
  std::vector<double> lambda1;
  std::vector<double> supplyVoltage;
  std::vector<double> petrolTime1;
  std::vector<double> gasTime1;
  std::vector<double> gasTemperature;
  std::vector<double> reducerTemperature;

 protected:
  // The record's fields, bound to the channels by each version's constructor.
  vexo::oscilloscope::RecordLayout layout_;

 private:
  std::vector<std::uint8_t> record_;
};

// Version 11: the program version in the header, lambda 2 in the record.
class TStrukturaPlikuOscyloskopu_v1_11 : public TStrukturaPlikuOscyloskopu_v1_10 {
 public:
  static constexpr int kHeaderBytes = 15;
  static constexpr int kRecordBytes = 21;

  TStrukturaPlikuOscyloskopu_v1_11();
  void ReadHeader(TSerializacjaDanych& source) override;

  // The major version of the program that wrote the file; 0.0 until read.
  double programVersion = 0.0;
  std::vector<double> lambda2;
};

// Version 13: the map curves in the header.
class TStrukturaPlikuOscyloskopu_v1_13 : public TStrukturaPlikuOscyloskopu_v1_11 {
 public:
  static constexpr int kHeaderBytes = 4111;

  TStrukturaPlikuOscyloskopu_v1_13();
  void ReadHeader(TSerializacjaDanych& source) override;

  // The petrol and gas map curves, 256 points each; a point whose X is 0.0
  // is absent.
  std::vector<double> petrolMapX;
  std::vector<double> petrolMapY;
  std::vector<double> gasMapX;
  std::vector<double> gasMapY;
};

// Version 14: read exactly as version 13.
class TStrukturaPlikuOscyloskopu_v1_14 : public TStrukturaPlikuOscyloskopu_v1_13 {};

// Version 15: the heating flag; the engine speed stored unscaled.
class TStrukturaPlikuOscyloskopu_v1_15 : public TStrukturaPlikuOscyloskopu_v1_14 {
 public:
  static constexpr int kRecordBytes = 22;

  TStrukturaPlikuOscyloskopu_v1_15();

  std::vector<double> heatingOn;
};
