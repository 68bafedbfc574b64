#pragma once

// Recorder file reader: recognises a data recorder's file and builds its structure.

#include <memory>
#include <string>

#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"

class TSerializacjaDanychNaPliku;

// Opens the data recorder's files for the oscilloscope. The oscilloscope
// tries it before the ".osc" readers and turns to them only when this one
// does not recognise a file. The structure it builds reads the file while it
// stays open; the reader keeps the structure until the next open.
class TCzytnikPlikuRejestratora {
 public:
  explicit TCzytnikPlikuRejestratora(vexo::oscilloscope::RecorderFileServices services);
  virtual ~TCzytnikPlikuRejestratora();
  TCzytnikPlikuRejestratora(const TCzytnikPlikuRejestratora&) = delete;
  TCzytnikPlikuRejestratora& operator=(const TCzytnikPlikuRejestratora&) = delete;

  // Opens and recognises a file. False without a message for a missing or
  // unreadable file, one of fewer than 5 bytes, or one that does not begin
  // with the recorder file's text: the ".osc" readers may still read it.
  // True once the text matched, also when no structure was built: a warning
  // refused the format version ("582", "581") or the version block ("581"),
  // or the file ends inside its header (the stream's read error shown).
  // Each failure is told once, and the file is held only while a structure
  // reads it: every other open lets it go before it returns.
  bool Open(std::string fileName);
  // The structure of the last open; null when it built none.
  TStrukturaPlikuOscyloskopu* GetStruktura() const { return structure_.get(); }
  // Closes the file held; the structure stays but must not be read.
  void Close();
  // The header step of Open, from the file's position: false, without a
  // message, for a file that does not begin with the recorder file's text.
  bool ReadHeader(std::string fileName, std::shared_ptr<TSerializacjaDanychNaPliku> file);

 private:
  vexo::oscilloscope::RecorderFileServices services_;
  std::unique_ptr<TStrukturaPlikuRejestratora_v1_0> structure_;
  std::shared_ptr<TSerializacjaDanychNaPliku> file_;
};
