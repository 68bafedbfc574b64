#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiZDysku.h"

// The reader of OBD adapter firmware images. An image entry starts with the
// header text "QZOBDFirmwareObraz" in a 30-byte field, then the version,
// build date and time, a device byte whose low six bits are the adapter type
// (the top two bits must be clear), the image length and the image. The
// reader takes only the images made for the connected adapter's hardware:
// those whose hardware text (the device byte's top bits and its low six
// bits) is the adapter's own (its device type, parameter 2100, and its board
// version, parameter 2112, as the window shows them). It lists them newest
// version first, one image per build date.
class TCzytnikAktualizacjiAdapteraOBD : public TCzytnikAktualizacjiZDysku {
 public:
  // The adapter entry layout (offsets from the start of the entry); the rest
  // is laid out as a controller entry.
  static constexpr const char* kHeaderText = "QZOBDFirmwareObraz";
  // The device byte: the adapter type in the low bits; an entry with either
  // of the top bits set is for no adapter this program knows.
  static constexpr std::uint8_t kDeviceTypeMask = 0x3F;
  static constexpr unsigned kDeviceFamilyShift = 6;

  // One loaded image.
  struct dataStruct {
    double date = 0;
    std::string hardware;
    std::string version;
    int major = 0;
    int minor = 0;
    std::vector<unsigned char> image;
  };

  // The hardware an image is matched against: the adapter's device type
  // and board version.
  struct AdapterHardware {
    int type = 0;
    int board = 0;
  };
  // The hardware of a model without an adapter: no image is made for it.
  static constexpr AdapterHardware kNoAdapter = {-1, -1};

  void SortImages() override;
  void RemoveDuplicates() override;
  // Null model: nothing is read (true). Otherwise the images for the
  // adapter hardware the model holds.
  bool ReadImages(TAVirtualVexo* model) override;
  bool LoadImages(TAVirtualVexo* model) override;

  // Reads the entries of the package opened last, taking the images made
  // for that hardware (what ReadImages does once it has read the model's).
  bool ReadImagesFor(const AdapterHardware& adapter);

  virtual int GetCount();
  // Always 0: adapter images are not made for a controller model.
  virtual int GetModel(unsigned i);
  // Each of the others throws std::out_of_range("vector") for an index at or
  // past the count.
  // The device byte's top bits and its adapter type joined by ".", for
  // example "0.5".
  virtual std::string GetHardwareText(unsigned i);
  virtual double GetDate(unsigned i);
  // Major and minor joined by ".", for example "1.12".
  virtual std::string GetVersionText(unsigned i);
  virtual int GetMajor(unsigned i);
  virtual int GetMinor(unsigned i);
  virtual std::vector<unsigned char> GetImage(unsigned i);

 private:
  const dataStruct& At(unsigned i) const;

  std::vector<dataStruct> images_;
};
