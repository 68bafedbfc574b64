/*
 * Collects the images that fit one controller and keeps them in six parallel vectors, where one
 * index stands for the same image in each. The inherited LoadImages calls ReadImages for every
 * package it can open; this takes the controller's identity from the model and hands it to
 * ReadImagesFor, which appends the matches. After the last package RemoveDuplicates and SortImages
 * run, each moving the vectors into records with Gather and back with Scatter, since changing one
 * vector alone would break the pairing.
 */
#include "core/firmware/CzytnikAktualizacjiVexo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"

namespace {

// The bootloader's record of the controller: model, type, board version.
constexpr int kParBootloaderModel = 45;
constexpr int kParBootloaderType = 46;
constexpr int kParBootloaderBoard = 47;

// The first value of a scalar parameter; 0 when the model has none.
double FirstValue(TAVirtualVexo& model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  // A missing parameter thus enters the identity as 0 and is compared like any other value.
  if (!model.GetScalarParam(number, param) || !param) return 0;
  return param->GetFirstValue();
}

}  // namespace

TCzytnikAktualizacjiVexo::TCzytnikAktualizacjiVexo(int max_major) : max_major_(max_major) {}

void TCzytnikAktualizacjiVexo::Clear() {
  models_.clear();
  hardware_.clear();
  dates_.clear();
  majors_.clear();
  minors_.clear();
  images_.clear();
}

bool TCzytnikAktualizacjiVexo::LoadImages(TAVirtualVexo* model) {
  Clear();
  return TCzytnikAktualizacjiZDysku::LoadImages(model);
}

bool TCzytnikAktualizacjiVexo::ReadImages(TAVirtualVexo* model) {
  // Returning true keeps the package in the base's set: LoadImages then lists it as one without
  // images, not as unreadable.
  if (!model) return true;
  ControllerIdentity identity;
  // The model number is rounded to the nearest whole number, while type and board drop their
  // fraction: 2.6 becomes 3 here but 2 there.
  identity.model = static_cast<int>(std::lround(FirstValue(*model, kParBootloaderModel)));
  identity.type = static_cast<int>(FirstValue(*model, kParBootloaderType));
  identity.board = static_cast<int>(FirstValue(*model, kParBootloaderBoard));
  identity.max_major = max_major_;
  return ReadImagesFor(identity);
}

bool TCzytnikAktualizacjiVexo::ReadImagesFor(const ControllerIdentity& identity) {
  try {
    for (const std::string& name : entry_names_) {
      if (!ExtractEntry(name)) return false;
      ImageEntry read;
      const EntryKind kind = ReadImageEntry(kHeaderText, read);
      // Damage ends the package, but matches from its earlier entries stay listed.
      if (kind == EntryKind::kDamaged) return false;
      if (kind == EntryKind::kOtherKind) continue;
      const int model = read.identity[0];
      const int type = read.identity[1];
      const int board = read.identity[2];
      const int major = read.major;

      // The three identity bytes must be equal, while the major version has only an upper limit,
      // itself included: with a limit of 9, version 9.12 is taken and 10.0 passed over.
      if (model != identity.model || type != identity.type || board != identity.board || major > identity.max_major) {
        continue;
      }
      // Comes after the match, so that passed-over images do not use up the size limits, and
      // before the first push_back, so that a refusal leaves the six vectors equally long.
      if (!HoldImage(read.image.size())) return false;
      models_.push_back(model);
      hardware_.push_back(std::to_string(model) + "." + std::to_string(type) + "." + std::to_string(board));
      dates_.push_back(read.date);
      majors_.push_back(major);
      minors_.push_back(read.minor);
      images_.push_back(std::move(read.image));
    }
  } catch (const std::exception&) {
    // Too few bytes for a field or for the image.
    return false;
  }
  return true;
}

std::vector<TCzytnikAktualizacjiVexo::sortingStruct> TCzytnikAktualizacjiVexo::Gather() {
  // The records take the images over rather than copy them: Scatter puts
  // them back, and the images are held once, not twice, meanwhile.
  std::vector<sortingStruct> images(models_.size());
  // Afterwards the vectors keep their lengths, but their texts and images have been moved out, so
  // nothing may read them until Scatter has run.
  for (std::size_t i = 0; i < images.size(); ++i) {
    images[i] =
        sortingStruct{models_[i], std::move(hardware_[i]), dates_[i], majors_[i], minors_[i], std::move(images_[i])};
  }
  return images;
}

void TCzytnikAktualizacjiVexo::Scatter(std::vector<sortingStruct> images) {
  // Gather leaves the old elements in place; without this the records would be appended behind
  // them.
  Clear();
  for (sortingStruct& image : images) {
    models_.push_back(image.model);
    hardware_.push_back(std::move(image.hardware));
    dates_.push_back(image.date);
    majors_.push_back(image.major);
    minors_.push_back(image.minor);
    images_.push_back(std::move(image.image));
  }
}

void TCzytnikAktualizacjiVexo::RemoveDuplicates() {
  std::vector<sortingStruct> kept;
  for (sortingStruct& image : Gather()) {
    // Both hardware text and build date must agree; the version is not compared. The first image
    // read stays.
    const bool seen = std::any_of(kept.begin(), kept.end(), [&image](const sortingStruct& other) {
      return other.hardware == image.hardware && other.date == image.date;
    });
    if (!seen) kept.push_back(std::move(image));
  }
  Scatter(std::move(kept));
}

void TCzytnikAktualizacjiVexo::SortImages() {
  std::vector<sortingStruct> images = Gather();
  // Newest first: the version as a number (major x 1000 + minor), then the
  // later build.
  std::stable_sort(images.begin(), images.end(), [](const sortingStruct& a, const sortingStruct& b) {
    // 9.12 gives 9012 and 10.3 gives 10003, so 10.3 comes first. The minor number is read from one
    // byte and cannot spill into the next major.
    const int key_a = a.major * 1000 + a.minor;
    const int key_b = b.major * 1000 + b.minor;
    if (key_a != key_b) return key_a > key_b;
    return a.date > b.date;
  });
  Scatter(std::move(images));
}

int TCzytnikAktualizacjiVexo::GetCount() {
  return static_cast<int>(models_.size());
}

void TCzytnikAktualizacjiVexo::Check(unsigned i) const {
  // Checking one vector is enough only as long as all six have the same length.
  if (i >= models_.size()) throw std::out_of_range("vector");
}

int TCzytnikAktualizacjiVexo::GetModel(unsigned i) {
  Check(i);
  return models_[i];
}

std::string TCzytnikAktualizacjiVexo::GetHardwareText(unsigned i) {
  Check(i);
  return hardware_[i];
}

double TCzytnikAktualizacjiVexo::GetDate(unsigned i) {
  Check(i);
  return dates_[i];
}

std::string TCzytnikAktualizacjiVexo::GetVersionText(unsigned i) {
  Check(i);
  // The minor number is not padded: 9 and 5 give "9.5".
  return std::to_string(majors_[i]) + "." + std::to_string(minors_[i]);
}

int TCzytnikAktualizacjiVexo::GetMajor(unsigned i) {
  Check(i);
  return majors_[i];
}

int TCzytnikAktualizacjiVexo::GetMinor(unsigned i) {
  Check(i);
  return minors_[i];
}

std::vector<unsigned char> TCzytnikAktualizacjiVexo::GetImage(unsigned i) {
  Check(i);
  // Returns a copy, so the caller may change it without touching the list.
  return images_[i];
}
