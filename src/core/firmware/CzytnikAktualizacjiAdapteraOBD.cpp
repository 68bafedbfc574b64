#include "core/firmware/CzytnikAktualizacjiAdapteraOBD.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/foundation/DateTime.h"

bool TCzytnikAktualizacjiAdapteraOBD::LoadImages(TAVirtualVexo* model) {
  images_.clear();
  return TCzytnikAktualizacjiZDysku::LoadImages(model);
}

bool TCzytnikAktualizacjiAdapteraOBD::ReadImages(TAVirtualVexo* model) {
  if (!model) return true;
  try {
    for (const std::string& name : entry_names_) {
      if (!ExtractEntry(name)) return false;
      TSerializacjaDanych& entry = archive_;
      // An entry too short for the header field is no adapter entry.
      const std::string header =
          entry.GetRemaining() > kHeaderFieldBytes ? entry.ReadShortString(kHeaderFieldBytes) : "";
      if (header != kHeaderText) continue;

      entry.SetPosition(static_cast<int>(kVersionOffset - 1));
      entry.ReadByte();  // not interpreted
      const int major = entry.ReadByte();
      const int minor = entry.ReadByte();
      const int day = entry.ReadByte();
      const int month = entry.ReadByte();
      const int year_high = entry.ReadByte();
      const int year = year_high * 256 + entry.ReadByte();
      const int hour = entry.ReadByte();
      const int minute = entry.ReadByte();
      const int second = entry.ReadByte();
      if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) return false;

      double date = 0;
      try {
        date = vexo::EncodeDateTime(year, month, day, hour, minute, second, 0);
      } catch (const EConvertError& error) {
        // A day past the end of its month, or a time that does not exist:
        // shown, and the image keeps no date.
        ShowException(error.what());
        date = 0;
      }

      entry.ReadByte();  // not interpreted
      entry.ReadByte();  // not interpreted
      const int device = entry.ReadByte();
      entry.ReadByte();  // not interpreted
      std::uint32_t length = entry.ReadByte();
      length |= static_cast<std::uint32_t>(entry.ReadByte()) << 8;
      length |= static_cast<std::uint32_t>(entry.ReadByte()) << 16;
      length |= static_cast<std::uint32_t>(entry.ReadByte()) << 24;
      if (length > kMaxImageBytes) return false;
      // The declared image must be there whole, also when it is passed over.
      if (entry.GetRemaining() < length) return false;
      std::vector<unsigned char> image(length);
      if (length > 0) entry.ReadBuffer(image.data(), static_cast<int>(length));

      const int family = device >> kDeviceFamilyShift;
      if (family != 0) continue;
      dataStruct record;
      record.date = date;
      record.hardware = std::to_string(family) + "." + std::to_string(device & kDeviceTypeMask);
      record.version = std::to_string(major) + "." + std::to_string(minor);
      record.major = major;
      record.minor = minor;
      record.image = std::move(image);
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
