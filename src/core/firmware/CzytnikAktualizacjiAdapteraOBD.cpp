#include "core/firmware/CzytnikAktualizacjiAdapteraOBD.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"

namespace {

// The adapter's device type and board version, as the model holds them.
constexpr int kParAdapterType = 2100;
constexpr int kParAdapterBoard = 2112;

// The value of a scalar parameter; none when the model has no such one.
std::optional<int> ValueOf(TAVirtualVexo& model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model.GetScalarParam(number, param) || !param) return std::nullopt;
  return static_cast<int>(std::lround(param->GetFirstValue()));
}

}  // namespace

bool TCzytnikAktualizacjiAdapteraOBD::LoadImages(TAVirtualVexo* model) {
  images_.clear();
  return TCzytnikAktualizacjiZDysku::LoadImages(model);
}

bool TCzytnikAktualizacjiAdapteraOBD::ReadImages(TAVirtualVexo* model) {
  if (!model) return true;
  const std::optional<int> type = ValueOf(*model, kParAdapterType);
  const std::optional<int> board = ValueOf(*model, kParAdapterBoard);
  // A model with no adapter has no hardware an image could be made for.
  if (!type || !board) return ReadImagesFor(kNoAdapter);
  return ReadImagesFor({*type, *board});
}

bool TCzytnikAktualizacjiAdapteraOBD::ReadImagesFor(const AdapterHardware& adapter) {
  try {
    for (const std::string& name : entry_names_) {
      if (!ExtractEntry(name)) return false;
      ImageEntry read;
      const EntryKind kind = ReadImageEntry(kHeaderText, read);
      if (kind == EntryKind::kDamaged) return false;
      if (kind == EntryKind::kOtherKind) continue;
      // The third identity byte is the device byte; the others are not
      // interpreted.
      const int device = read.identity[2];

      const int family = device >> kDeviceFamilyShift;
      if (family != 0) continue;
      // An image made for other hardware is never offered: flashed, it
      // would leave the adapter with firmware that does not fit it.
      if (family != adapter.type || (device & kDeviceTypeMask) != adapter.board) continue;
      if (!HoldImage(read.image.size())) return false;
      dataStruct record;
      record.date = read.date;
      record.hardware = std::to_string(family) + "." + std::to_string(device & kDeviceTypeMask);
      record.version = std::to_string(read.major) + "." + std::to_string(read.minor);
      record.major = read.major;
      record.minor = read.minor;
      record.image = std::move(read.image);
      images_.push_back(std::move(record));
    }
  } catch (const std::exception&) {
    // Too few bytes for a field or for the image.
    return false;
  }
  return true;
}

void TCzytnikAktualizacjiAdapteraOBD::RemoveDuplicates() {
  // One image per build date: the first in package order stays.
  std::vector<dataStruct> kept;
  for (dataStruct& image : images_) {
    const bool seen =
        std::any_of(kept.begin(), kept.end(), [&image](const dataStruct& other) { return other.date == image.date; });
    if (!seen) kept.push_back(std::move(image));
  }
  images_ = std::move(kept);
}

void TCzytnikAktualizacjiAdapteraOBD::SortImages() {
  // Newest first: the version as a number (major x 1000 + minor), then the
  // later build.
  std::stable_sort(images_.begin(), images_.end(), [](const dataStruct& a, const dataStruct& b) {
    const int key_a = a.major * 1000 + a.minor;
    const int key_b = b.major * 1000 + b.minor;
    if (key_a != key_b) return key_a > key_b;
    return a.date > b.date;
  });
}

int TCzytnikAktualizacjiAdapteraOBD::GetCount() {
  return static_cast<int>(images_.size());
}

const TCzytnikAktualizacjiAdapteraOBD::dataStruct& TCzytnikAktualizacjiAdapteraOBD::At(unsigned i) const {
  if (i >= images_.size()) throw std::out_of_range("vector");
  return images_[i];
}

int TCzytnikAktualizacjiAdapteraOBD::GetModel(unsigned) {
  return 0;
}

std::string TCzytnikAktualizacjiAdapteraOBD::GetHardwareText(unsigned i) {
  return At(i).hardware;
}

double TCzytnikAktualizacjiAdapteraOBD::GetDate(unsigned i) {
  return At(i).date;
}

std::string TCzytnikAktualizacjiAdapteraOBD::GetVersionText(unsigned i) {
  return At(i).version;
}

int TCzytnikAktualizacjiAdapteraOBD::GetMajor(unsigned i) {
  return At(i).major;
}

int TCzytnikAktualizacjiAdapteraOBD::GetMinor(unsigned i) {
  return At(i).minor;
}

std::vector<unsigned char> TCzytnikAktualizacjiAdapteraOBD::GetImage(unsigned i) {
  return At(i).image;
}
