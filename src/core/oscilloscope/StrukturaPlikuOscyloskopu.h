#pragma once

#include <cstdint>
#include <string>

#include "core/foundation/SerializacjaDanych.h"

// The in-memory form of one oscilloscope recording: the abstract base of both
// ".osc" file families and of the data recorder's file structure. A structure
// is either a file that was opened (the reader creates the class of the
// file's family and version, and the class parses the bytes into its own
// channels) or the live recording (the oscilloscope appends one record per
// sample to `buffer` and the writer saves it).
//
// The base holds what both roles share; how samples are kept is each
// family's business. The concrete class tells which channels and curves a
// recording has, so every format version is a class of its own and its users
// find it by a run-time type check.
class TStrukturaPlikuOscyloskopu {
 public:
  TStrukturaPlikuOscyloskopu() = default;
  TStrukturaPlikuOscyloskopu(const TStrukturaPlikuOscyloskopu&) = delete;
  TStrukturaPlikuOscyloskopu& operator=(const TStrukturaPlikuOscyloskopu&) = delete;

  // Parses a whole file from the source's current position: the header, then
  // records until one cannot be read whole (a short last record simply ends
  // the load). A header cut short throws the stream's read error. A format
  // that cannot be loaded whole refuses by throwing.
  virtual void Load(TSerializacjaDanych& source) = 0;
  // Writes the recording held in `buffer` to the file; true only when it was
  // written. A read-only format returns false and does nothing.
  virtual bool Save(std::string fileName) = 0;
  virtual ~TStrukturaPlikuOscyloskopu() = default;
  // The first call sets `opened`; later calls do nothing. The name is not used.
  virtual void Open(std::string name);
  // Appends the sample being recorded to `buffer`; nothing in a format that
  // does not record live.
  virtual void AppendRecord() {}
  // Restarts `buffer` so that the next AppendRecord begins a new recording.
  virtual void Reset() = 0;

  // Set by the first Open, never cleared.
  bool opened = false;
  // How many samples a channel of a derived structure is expected to hold.
  // A load reserves exactly the records its file holds instead, so a short
  // file costs no more than its samples and a long one never reallocates.
  std::uint32_t reserveCount = 50000;
  // The file image a live recording builds: header, then records, written at
  // the stream's position.
  TSerializacjaDanych buffer;
  // The format version this structure writes into a header (0.0 here).
  double formatVersion = 0.0;
  // The magic text this structure writes into a header (empty here).
  std::string magic;
  // The recording's name text: the caption the reader gives a loaded file
  // (its name and date), or the name the writer saved it under.
  std::string fileName;
  // The version number found in a parsed file's header; 0.0 until then.
  double fileVersion = 0.0;
};

namespace vexo {

// The major version number of this program, which the header of every
// recording it writes carries. The application sets it at start-up from its
// own version; 0 until then.
void SetRecordingProgramVersion(int major);
int GetRecordingProgramVersion();

}  // namespace vexo
