#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/firmware/CzytnikAktualizacjiZDysku.h"

// The reader of controller firmware images. An image entry starts with the
// header text "QZWtryskFirmwareObraz" in a 30-byte field, then the version,
// build date and time, the controller model, type and board version it is
// made for, the image length and the image. The reader lists the images
// that fit the connected controller (same model, type and board, a major
// version the program supports), newest version first.
class TCzytnikAktualizacjiVexo : public TCzytnikAktualizacjiZDysku {
 public:
  // The controller entry layout (offsets from the start of the entry).
  static constexpr const char* kHeaderText = "QZWtryskFirmwareObraz";
  static constexpr std::size_t kImageOffset = 49;

  // What an image is matched against: the controller's model, type and
  // board version, and the highest firmware major version the program
  // supports.
  struct ControllerIdentity {
    int model = 0;
    int type = 0;
    int board = 0;
    int max_major = 0;
  };

  // Gathers the six lists of one image while duplicates are removed and the
  // images sorted.
  struct sortingStruct {
    int model = 0;
    std::string hardware;
    double date = 0;
    int major = 0;
    int minor = 0;
    std::vector<unsigned char> image;
  };

  // `max_major`: the highest controller firmware major version the program
  // supports (the version initializer's).
  explicit TCzytnikAktualizacjiVexo(int max_major);

  void SortImages() override;
  void RemoveDuplicates() override;
  bool ReadImages(TAVirtualVexo* model) override;
  bool LoadImages(TAVirtualVexo* model) override;

  // Reads the entries of the package opened last against a known identity
  // (what ReadImages does once it has read the model's).
  bool ReadImagesFor(const ControllerIdentity& identity);

  virtual int GetCount();
  // Each throws std::out_of_range("vector") for an index at or past the count.
  virtual int GetModel(unsigned i);
  // Model, type and board version joined by ".", for example "3.1.2".
  virtual std::string GetHardwareText(unsigned i);
  virtual double GetDate(unsigned i);
  // Major and minor joined by ".", for example "9.12".
  virtual std::string GetVersionText(unsigned i);
  virtual int GetMajor(unsigned i);
  virtual int GetMinor(unsigned i);
  virtual std::vector<unsigned char> GetImage(unsigned i);

 private:
  void Clear();
  void Check(unsigned i) const;
  // Moves the six lists into records; Scatter must put them back.
  std::vector<sortingStruct> Gather();
  void Scatter(std::vector<sortingStruct> images);

  int max_major_;
  std::vector<int> models_;
  std::vector<std::string> hardware_;
  std::vector<double> dates_;
  std::vector<int> majors_;
  std::vector<int> minors_;
  std::vector<std::vector<unsigned char>> images_;
};
