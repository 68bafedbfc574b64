#pragma once

// Recorder file structure, version 1.0: the data recorder's recording, read record by record into a playback model.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/oscilloscope/StrukturaPlikuOscyloskopu.h"

class TInicjalizatorWersji;
class TSerializacjaDanychNaPliku;
class TVexo_v2;

namespace vexo::oscilloscope {

// What reading a recorder file needs of the application: the version
// initializer that decodes the version block and builds the playback model,
// and the texts its warnings name. Missing texts read as empty.
struct RecorderFileServices {
  TInicjalizatorWersji* initializer = nullptr;
  std::function<std::string()> controllerName;
  std::function<std::string()> programVersionText;
};

// The recorder file's layout.
inline constexpr char kRecorderFileText[] = "Plik rejestratora";
inline constexpr int kRecorderFileTextBytes = 17;
inline constexpr int kRecorderSkippedBytes = 6;
inline constexpr int kRecorderVersionBlockBytes = 16;
inline constexpr int kRecorderHeaderBytes = 41;

}  // namespace vexo::oscilloscope

// A recorder file of format 1.0: the data recorder's header, then the
// recorded controller's live-frame answers byte for byte, one per sample.
// The file stays open; each ReadRecord reads one record into the one record
// buffer and decodes it into the playback model, a port-less model of the
// recorded generation built from the file's version block. The file is read
// only: Load and Reset throw the integer 1, Save does nothing.
class TStrukturaPlikuRejestratora_v1_0 : public TStrukturaPlikuOscyloskopu {
 public:
  explicit TStrukturaPlikuRejestratora_v1_0(vexo::oscilloscope::RecorderFileServices services);
  ~TStrukturaPlikuRejestratora_v1_0() override;

  void Load(TSerializacjaDanych& source) override;
  bool Save(std::string fileName) override;
  void Reset() override;

  // Reads the header after the format version from the file's position:
  // passes over 6 bytes, hands the version block to the version initializer
  // and builds the playback model, finds the records and appends the model
  // and firmware version to the title (`fileName`). A refused version block
  // sets the version error with warning "581". A file that ends inside the
  // header throws the stream's read error.
  virtual void ReadHeader(std::shared_ptr<TSerializacjaDanychNaPliku> file);
  // Whole records after the header, counted in the recorded generation's
  // live-frame length in the file as it was opened: a file cut short since
  // keeps its count, and reading a record it lost fails.
  virtual unsigned GetRecordCount();
  virtual boost::shared_ptr<TVexo_v2> GetModel();
  // Decodes record `index` into the playback model and refreshes the model.
  // False, nothing changed, for an index beyond the records, a record that
  // does not lie whole in the file, or a file no longer held or cut short
  // since it was opened.
  virtual bool ReadRecord(unsigned index);
  // True when the file has become shorter than it was when opened, so that
  // a record ReadRecord could not read may have been lost. Records that the
  // file's own layout does not reach (the count is in the generation's
  // frame length, the records lie the first record's length apart) are not
  // lost.
  bool IsCutShort() const;
  // As ReadRecord, without refreshing the model: the record's bytes reach
  // its parameters, and each one decodes them when it is next refreshed or
  // decoded on its own. A search through the whole recording reads only
  // the channels its conditions name, and refreshes the model once at its
  // end.
  bool PlaceRecord(unsigned index);
  // A byte-for-byte copy of the recorder file under that name; false when
  // that file is read-only.
  virtual bool CopyToFile(std::string fileName);
  virtual bool HasVersionError();

  // The full name (folder included) the file was opened with.
  std::string sourceFileName;

 private:
  vexo::oscilloscope::RecorderFileServices services_;
  std::shared_ptr<TSerializacjaDanychNaPliku> file_;
  boost::shared_ptr<TVexo_v2> model_;
  // Sized to the record length once a whole record fits in the file.
  std::vector<std::uint8_t> record_;
  // The record length the first record gives (0 without records).
  std::uint32_t recordLength_ = 0;
  // File position of the first record; 0 while no record was seen.
  std::uint32_t dataStart_ = 0;
  bool versionError_ = false;
};
