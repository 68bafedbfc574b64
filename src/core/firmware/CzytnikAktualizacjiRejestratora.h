#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiZDysku.h"

class TSerializacjaDanych;

// The reader of data recorder images. A recorder entry starts with a length
// byte and the header text "QZRejestratorFirmwareObraz" in a 30-byte field
// ending at its first zero byte, then a type byte (0 or 1), a packed byte
// of the first two version numbers, the third number and the build date and
// time. The image handed to the recorder is the whole entry. Images are not
// matched against any device; they are listed newest version first.
class TCzytnikAktualizacjiRejestratora : public TCzytnikAktualizacjiZDysku {
 public:
  static constexpr const char* kHeaderText = "QZRejestratorFirmwareObraz";
  static constexpr unsigned char kHeaderFieldBytes = 30;
  static constexpr int kHighestType = 1;
  // An entry with the recorder's header must reach its date and time.
  static constexpr std::size_t kEntryFieldsBytes = 41;

  struct dataStruct {
    std::string version_text;
    int version1 = 0;
    int version2 = 0;
    int version3 = 0;
    double date = 0;
    boost::shared_ptr<TSerializacjaDanych> image;
  };

  void SortImages() override;
  void RemoveDuplicates() override;
  bool ReadImages(TAVirtualVexo* model) override;
  bool LoadImages(TAVirtualVexo* model) override;

  virtual int GetCount();
  // Each throws std::out_of_range("vector") for an index at or past the count.
  // The three numbers joined by ".", for example "4.2.18".
  virtual std::string GetVersionText(unsigned i);
  virtual int GetVersion1(unsigned i);
  virtual int GetVersion2(unsigned i);
  virtual int GetVersion3(unsigned i);
  virtual double GetDate(unsigned i);
  // The whole entry, shared; its position stands at its end.
  virtual boost::shared_ptr<TSerializacjaDanych> GetImageStream(unsigned i);

 private:
  const dataStruct& At(unsigned i) const;

  std::vector<dataStruct> images_;
};
