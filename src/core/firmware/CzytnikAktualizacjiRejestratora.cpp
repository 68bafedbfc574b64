/*
 * Builds the list of recorder images found in the update packages. The inherited LoadImages opens
 * the packages in turn and calls ReadImages for each one it can open, which appends to images_.
 * After the last package it calls RemoveDuplicates and then SortImages, so the indexes the getters
 * take are settled once LoadImages has returned. A new load empties the list and starts again.
 */
#include "core/firmware/CzytnikAktualizacjiRejestratora.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/foundation/DateTime.h"
#include "core/foundation/SerializacjaDanych.h"

bool TCzytnikAktualizacjiRejestratora::LoadImages(TAVirtualVexo* model) {
  images_.clear();
  return TCzytnikAktualizacjiZDysku::LoadImages(model);
}

bool TCzytnikAktualizacjiRejestratora::ReadImages(TAVirtualVexo*) {
  // The model is not used: recorder images fit every recorder.
  try {
    for (const std::string& name : entry_names_) {
      // Giving up on a package here does not take back the images already appended from its
      // earlier entries.
      if (!ExtractEntry(name)) return false;
      TSerializacjaDanych& entry = archive_;
      if (entry.GetSize() == 0) return false;
      entry.SetPosition(1);  // the length byte is not looked at
      const std::string field = entry.ReadFixedString(kHeaderFieldBytes);
      // The text ends at the first zero byte; a field without one is no
      // recorder header.
      const std::size_t end = field.find('\0');
      if (end == std::string::npos || field.compare(0, end, kHeaderText) != 0 || end != std::strlen(kHeaderText)) {
        continue;
      }
      // Ten one-byte fields lie at offsets 31 to 40, hence at least 41 bytes. An entry with the
      // right header that is shorter ends the whole package, while one with another header is just
      // passed over.
      if (entry.GetSize() < static_cast<std::int64_t>(kEntryFieldsBytes)) return false;
      entry.SetPosition(31);
      const int type = entry.ReadByte();
      if (type > kHighestType) continue;
      const int packed = entry.ReadByte();
      const int third = entry.ReadByte();
      const int day = entry.ReadByte();
      const int month = entry.ReadByte();
      const int year_high = entry.ReadByte();
      // High byte first: 7 and 232 give 7 * 256 + 232 = 2024. The high byte is read in its own
      // statement because C++ does not fix the order of two reads within one sum.
      const int year = year_high * 256 + entry.ReadByte();
      const int hour = entry.ReadByte();
      const int minute = entry.ReadByte();
      const int second = entry.ReadByte();

      // The image is the whole entry.
      if (!HoldImage(static_cast<std::size_t>(entry.GetSize()))) return false;
      dataStruct image;
      // Tens and units of one byte: 42 gives 4 and 2, and with a third number of 18 the text is
      // "4.2.18".
      image.version1 = packed / 10;
      image.version2 = packed % 10;
      image.version3 = third;
      image.version_text =
          std::to_string(image.version1) + "." + std::to_string(image.version2) + "." + std::to_string(image.version3);
      try {
        image.date = vexo::EncodeDateTime(year, month, day, hour, minute, second, 0);
      } catch (const EConvertError&) {
        // No date is shown for a recorder image whose date does not exist.
        image.date = 0;
      }
      // Each record needs a stream of its own, as archive_ is loaded anew for the next entry.
      image.image.reset(new TSerializacjaDanych);
      entry.SetPosition(0);
      image.image->Append(entry);
      images_.push_back(std::move(image));
    }
  } catch (const std::exception&) {
    // An entry shorter than its fields.
    return false;
  }
  return true;
}

void TCzytnikAktualizacjiRejestratora::RemoveDuplicates() {
  std::vector<dataStruct> kept;
  for (dataStruct& image : images_) {
    // The three numbers alone decide, not the date: of two builds of one version the first read
    // stays.
    const bool seen = std::any_of(kept.begin(), kept.end(), [&image](const dataStruct& other) {
      return other.version1 == image.version1 && other.version2 == image.version2 && other.version3 == image.version3;
    });
    if (!seen) kept.push_back(std::move(image));
  }
  images_ = std::move(kept);
}

void TCzytnikAktualizacjiRejestratora::SortImages() {
  // Compared as numbers, so 4.2.18 comes before 4.2.9, which a comparison of the texts would turn
  // round.
  std::stable_sort(images_.begin(), images_.end(), [](const dataStruct& a, const dataStruct& b) {
    if (a.version1 != b.version1) return a.version1 > b.version1;
    if (a.version2 != b.version2) return a.version2 > b.version2;
    return a.version3 > b.version3;
  });
}

const TCzytnikAktualizacjiRejestratora::dataStruct& TCzytnikAktualizacjiRejestratora::At(unsigned i) const {
  if (i >= images_.size()) throw std::out_of_range("vector");
  return images_[i];
}

int TCzytnikAktualizacjiRejestratora::GetCount() {
  return static_cast<int>(images_.size());
}

std::string TCzytnikAktualizacjiRejestratora::GetVersionText(unsigned i) {
  return At(i).version_text;
}

int TCzytnikAktualizacjiRejestratora::GetVersion1(unsigned i) {
  return At(i).version1;
}

int TCzytnikAktualizacjiRejestratora::GetVersion2(unsigned i) {
  return At(i).version2;
}

int TCzytnikAktualizacjiRejestratora::GetVersion3(unsigned i) {
  return At(i).version3;
}

double TCzytnikAktualizacjiRejestratora::GetDate(unsigned i) {
  return At(i).date;
}

// The caller shares the stream with the list: moving its position shows to every holder, and it
// outlives a later clearing of images_.
boost::shared_ptr<TSerializacjaDanych> TCzytnikAktualizacjiRejestratora::GetImageStream(unsigned i) {
  return At(i).image;
}
