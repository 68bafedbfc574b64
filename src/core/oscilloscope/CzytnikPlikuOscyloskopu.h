#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TSerializacjaDanych;
class TStrukturaPlikuOscyloskopu;

// The one way the oscilloscope opens and saves ".osc" recordings. Opening
// recognises the family by the magic and the format version by the number
// after it, only then reads the whole file into memory, creates the
// structure class of exactly that family and version, lets it parse the
// file and keeps it.
// Saving hands a structure to its own Save. Every failure is shown in a
// message box (through the program's TDialogBox) and gives false.
//
// The oscilloscope makes a reader for each open and each save, copies what it
// needs out of the loaded structure and destroys the reader, which destroys
// the structure with it.
class TCzytnikPlikuOscyloskopu {
 public:
  TCzytnikPlikuOscyloskopu() = default;
  virtual ~TCzytnikPlikuOscyloskopu();
  TCzytnikPlikuOscyloskopu(const TCzytnikPlikuOscyloskopu&) = delete;
  TCzytnikPlikuOscyloskopu& operator=(const TCzytnikPlikuOscyloskopu&) = delete;

  // Opens and parses a recording; true when a structure was created and
  // loaded, its `fileName` then the caption "<name>  (<date and time>)"
  // (the file's name without its folder and its last modification).
  // Failures, each told in one box: a missing or unreadable file, error
  // "806" with the name; a file of no known format, and one that ends inside
  // its header (or any other stream failure while parsing), error "1550_2";
  // an unsupported version, warning "1550_1" with the program version
  // number the file carries; a file of more samples than the oscilloscope
  // shows, warning "1550_3", before it is read.
  bool LoadFromFile(std::string fileName);
  // The magic and version dispatch over a stream holding a whole file, its
  // position at the first byte; the same messages as LoadFromFile except
  // that a stream failure is thrown, not shown.
  bool LoadFromBuffer(TSerializacjaDanych& data);
  // Saves the structure (the caller keeps it) under the file name, which
  // becomes its `fileName`. False with error "804" when it was not written.
  bool SaveToFile(std::string fileName, TStrukturaPlikuOscyloskopu* structure);
  // The structure of the last load: null before the first load and after a
  // refused magic or version; partly filled after a parse that failed. It
  // stays owned by the reader.
  TStrukturaPlikuOscyloskopu* GetStruktura() const { return structure_.get(); }

  using Creator = std::unique_ptr<TStrukturaPlikuOscyloskopu> (*)();

 private:
  // What the first bytes of a file say.
  struct Header {
    // The magic's length byte is larger than its field.
    bool magic_too_long = false;
    std::string magic;
    std::uint16_t version = 0;
    std::uint16_t programVersion = 0;
    // The class that reads that family and version; null for none. With
    // it, the lengths of its header and of its records.
    Creator create = nullptr;
    int headerBytes = 0;
    int recordBytes = 0;
  };
  // Reads the header at the stream's position; a stream failure is thrown.
  // The structure of an earlier load stays only after a magic too long.
  Header ReadHeader(TSerializacjaDanych& data);
  // Whether a class reads the file; otherwise its message is shown.
  bool IsReadable(const Header& header);

  std::unique_ptr<TStrukturaPlikuOscyloskopu> structure_;
};
