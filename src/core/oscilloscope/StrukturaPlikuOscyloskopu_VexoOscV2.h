#pragma once

// The second ".osc" family, magic "VexoOscV2": the format the program writes
// (always as version 14) and the newer of the two it reads. One class per
// format version, each derived from the one before and adding the fields its
// version appends to the record; there is no version 3.
//
// File layout: a header, then records back to back up to the end of the file
// (no record count, no trailer, no checksum; little-endian throughout).
//   header, version 2 (4111 bytes): magic field (11 bytes), format version
//     (uint16), major version of the writing program (uint16), petrol and
//     gas map tables of 256 doubles each (entry k: Y of the point X = k / 10)
//   header, versions 4 to 14 (527 bytes): the same prefix, then petrol and
//     gas map tables of 256 bytes each (entry y: X × 10 of the point Y = y)
//   record: 64 bytes in version 2; each later version appends its fields
//     (the tables in StrukturaPlikuOscyloskopu_VexoOscV2.cpp), up to 185
//     bytes in version 14.
//
// A parsed file holds one sample per record in every channel. The live
// recording holds only the sample being recorded: the oscilloscope pushes one
// value into every channel, AppendRecord writes them to `buffer` as one
// record and empties the channels again.

#include <cstdint>
#include <string>
#include <vector>

#include "core/oscilloscope/RecordLayout.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu.h"

namespace vexo::oscilloscope {
struct MapCurves;
}  // namespace vexo::oscilloscope

class TStrukturaPlikuOscyloskopu_VexoOscV2_v2 : public TStrukturaPlikuOscyloskopu {
 public:
  static constexpr int kHeaderBytes = 4111;
  static constexpr int kRecordBytes = 64;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v2();

  // The header, then every whole record.
  void Load(TSerializacjaDanych& source) override;
  // Rewrites the header at the start of `buffer` with the current curves and
  // program version and saves the whole buffer; on success the buffer starts
  // a new recording (Reset). False, the recording unchanged and recording
  // going on after it, when the file exists and is read-only. A file that
  // cannot be created, or curves that cannot make a header, throw; the
  // recording is unchanged then too, not a byte of it written.
  bool Save(std::string fileName) override;
  // The first call writes the header into the buffer; later calls do nothing.
  void Open(std::string name) override;
  // Writes the sample held in the channels as one record at the end of the
  // buffer. Any failure (a channel without its sample, no memory) discards
  // the whole recording: the buffer holds a fresh header and the channels
  // are emptied; the failure does not leave the call.
  void AppendRecord() override;
  // The buffer holds only a fresh header. Curves that cannot make one leave
  // it empty, and the header's failure leaves the call.
  void Reset() override;

  // Reads the header into `fileVersion`, `programVersion` and the curves.
  virtual void ReadHeader(TSerializacjaDanych& source);
  // Writes the header from `magic`, `formatVersion`, the program's version
  // and the curves; throws vexo::oscilloscope::CurveSizeError when a curve
  // does not hold 256 points, writing nothing.
  virtual void WriteHeader(TSerializacjaDanych& target);
  // Appends one sample to every channel from a whole record; false, reading
  // nothing, when less than a record remains.
  virtual bool ReadRecord(TSerializacjaDanych& source);
  // Writes every channel's sample at `index` as one record and empties the
  // channels. False, writing nothing, when `onGas` holds no sample at
  // `index`; std::out_of_range, writing nothing, when another channel holds
  // none.
  virtual bool WriteRecord(TSerializacjaDanych& target, int index);

  // The length of this version's record in bytes.
  int GetRecordBytes() const { return layout_.RecordBytes(); }

  // The major version of the program that wrote a parsed file; 0.0 otherwise.
  double programVersion = 0.0;
  // The petrol and gas map curves, 256 points each; a point whose X is 0.01
  // or less is absent.
  std::vector<double> petrolMapX;
  std::vector<double> petrolMapY;
  std::vector<double> gasMapX;
  std::vector<double> gasMapY;

  // Channels, in record order, in their scaled units.
  std::vector<double> onGas;
  std::vector<double> rpm;
  std::vector<double> gasPressure;
  std::vector<double> mapPressure;
  std::vector<double> lambda1;
  std::vector<double> supplyVoltage;
  std::vector<double> petrolTime1;
  std::vector<double> petrolTime2;
  std::vector<double> petrolTime3;
  std::vector<double> petrolTime4;
  std::vector<double> petrolTime5;
  std::vector<double> petrolTime6;
  std::vector<double> petrolTime7;
  std::vector<double> petrolTime8;
  std::vector<double> gasTime1;
  std::vector<double> gasTime2;
  std::vector<double> gasTime3;
  std::vector<double> gasTime4;
  std::vector<double> gasTime5;
  std::vector<double> gasTime6;
  std::vector<double> gasTime7;
  std::vector<double> gasTime8;
  std::vector<double> gasTemperature;
  std::vector<double> reducerTemperature;
  std::vector<double> lambda2;
  std::vector<double> heatingOn;

 protected:
  // Magic, format version and program version, as every version has them.
  void ReadHeaderPrefix(TSerializacjaDanych& source);
  void WriteHeaderPrefix(TSerializacjaDanych& target);
  vexo::oscilloscope::MapCurves Curves();

  // The record's fields, bound to the channels by each version's constructor.
  vexo::oscilloscope::RecordLayout layout_;

 private:
  std::vector<std::uint8_t> record_;
};

// Version 4: the map tables become bytes; the engine load is appended.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v4 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v2 {
 public:
  static constexpr int kHeaderBytes = 527;
  static constexpr int kRecordBytes = 65;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v4();
  void ReadHeader(TSerializacjaDanych& source) override;
  void WriteHeader(TSerializacjaDanych& target) override;

  std::vector<double> engineLoad;
};

// Version 5: six OBD doubles.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v5 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v4 {
 public:
  static constexpr int kRecordBytes = 113;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v5();

  std::vector<double> obdErrorCount;
  std::vector<double> obdStftB1;
  std::vector<double> obdLtftB1;
  std::vector<double> obdRpm;
  std::vector<double> stftB1;
  std::vector<double> ltftB1;
};

// Version 6: the OBD validity byte (1 where the sample's OBD data is valid)
// and four OBD doubles.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v6 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v5 {
 public:
  static constexpr int kRecordBytes = 146;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v6();
  bool ReadRecord(TSerializacjaDanych& source) override;
  // Some record read had `obdActive` 1: the file carries OBD data.
  bool WasObdActive() const { return obdActiveSeen; }

  bool obdActiveSeen = false;
  std::vector<std::uint8_t> obdActive;
  std::vector<double> obdStftB2;
  std::vector<double> obdLtftB2;
  std::vector<double> stftB2;
  std::vector<double> ltftB2;
};

// Version 7: the OBD closed-loop state.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v7 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v6 {
 public:
  static constexpr int kRecordBytes = 147;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v7();

  std::vector<double> obdClosedLoop;
};

// Version 8: the OBD resulting corrections of both banks.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v8 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v7 {
 public:
  static constexpr int kRecordBytes = 163;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v8();

  std::vector<double> obdTotalCorrectionB1;
  std::vector<double> obdTotalCorrectionB2;
};

// Version 9: the NDR4 validity byte (1 where the adaptation mode was active),
// the NDR4 short-term trim and the reducer-emptying flag.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v9 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v8 {
 public:
  static constexpr int kRecordBytes = 173;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v9();

  std::vector<std::uint8_t> ndr4Active;
  std::vector<double> ndr4Stft;
  std::vector<std::uint8_t> reducerEmptyingOn;
};

// Version 10: the NDR4 deviation.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v10 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v9 {
 public:
  static constexpr int kRecordBytes = 181;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v10();

  std::vector<double> ndr4Deviation;
};

// Version 11: NDR4 forced petrol operation.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v11 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v10 {
 public:
  static constexpr int kRecordBytes = 182;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v11();

  std::vector<std::uint8_t> ndr4ForcedPetrol;
};

// Version 12: the NDR4 deviation is valid.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v12 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v11 {
 public:
  static constexpr int kRecordBytes = 183;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v12();

  std::vector<std::uint8_t> ndr4DeviationCorrect;
};

// Version 13: NDR4 in open loop.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v13 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v12 {
 public:
  static constexpr int kRecordBytes = 184;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v13();

  std::vector<std::uint8_t> ndr4OpenLoop;
};

// Version 14, the one the program records and writes: NDR4 waiting for the
// engine to warm up.
class TStrukturaPlikuOscyloskopu_VexoOscV2_v14 : public TStrukturaPlikuOscyloskopu_VexoOscV2_v13 {
 public:
  static constexpr int kRecordBytes = 185;

  TStrukturaPlikuOscyloskopu_VexoOscV2_v14();

  std::vector<std::uint8_t> ndr4WaitingForWarmUp;
};
