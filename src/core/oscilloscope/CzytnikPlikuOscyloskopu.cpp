#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "core/oscilloscope/HeaderFields.h"
#include "core/oscilloscope/RecordingBound.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"
#include "platform/volume/RawVolume.h"

namespace {

namespace osc = vexo::oscilloscope;

constexpr const char* kKeyFileNotRead = "806";
constexpr const char* kKeyFileNotSaved = "804";
constexpr const char* kKeyUnsupportedVersion = "1550_1";
constexpr const char* kKeyUnknownFormat = "1550_2";
constexpr const char* kPlaceholder = "%s";

// Version 10 of the first family has no program version in its header.
constexpr std::uint16_t kFirstFamilyVersionWithoutProgram = 10;

// The stream addresses its content with 32-bit signed positions; a larger
// file cannot be a recording this program reads.
constexpr std::uintmax_t kMaxFileBytes = static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max());
// The magic's field with its length byte, the format version and the
// program version: all a file is looked at by before it is read whole.
constexpr std::size_t kHeaderBytes = 1 + osc::kMagicFieldWidth + 2 + 2;

template <class Structure>
std::unique_ptr<TStrukturaPlikuOscyloskopu> Create() {
  return std::make_unique<Structure>();
}

// Which class reads which family and version, with the lengths of its
// header and of its records; every other pair is an unsupported version.
struct FormatClass {
  const char* magic;
  std::uint16_t version;
  std::unique_ptr<TStrukturaPlikuOscyloskopu> (*create)();
  int headerBytes;
  int recordBytes;
};

template <class Structure>
constexpr FormatClass Format(const char* magic, std::uint16_t version) {
  return {magic, version, &Create<Structure>, Structure::kHeaderBytes, Structure::kRecordBytes};
}

constexpr FormatClass kFormatClasses[] = {
    Format<TStrukturaPlikuOscyloskopu_v1_10>(osc::kFirstFamilyMagic, 10),
    Format<TStrukturaPlikuOscyloskopu_v1_11>(osc::kFirstFamilyMagic, 11),
    Format<TStrukturaPlikuOscyloskopu_v1_13>(osc::kFirstFamilyMagic, 13),
    Format<TStrukturaPlikuOscyloskopu_v1_14>(osc::kFirstFamilyMagic, 14),
    Format<TStrukturaPlikuOscyloskopu_v1_15>(osc::kFirstFamilyMagic, 15),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v2>(osc::kSecondFamilyMagic, 2),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v4>(osc::kSecondFamilyMagic, 4),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v5>(osc::kSecondFamilyMagic, 5),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v6>(osc::kSecondFamilyMagic, 6),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v7>(osc::kSecondFamilyMagic, 7),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v8>(osc::kSecondFamilyMagic, 8),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v9>(osc::kSecondFamilyMagic, 9),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v10>(osc::kSecondFamilyMagic, 10),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v11>(osc::kSecondFamilyMagic, 11),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v12>(osc::kSecondFamilyMagic, 12),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v13>(osc::kSecondFamilyMagic, 13),
    Format<TStrukturaPlikuOscyloskopu_VexoOscV2_v14>(osc::kSecondFamilyMagic, 14),
};

const FormatClass* FormatOf(const std::string& magic, std::uint16_t version) {
  for (const FormatClass& format : kFormatClasses) {
    if (magic == format.magic && version == format.version) return &format;
  }
  return nullptr;
}

void ShowKey(std::uint8_t type, const char* key) {
  if (DialogBox) DialogBox->Show(type, TranslateKey(key), vexo::message_box::kOk);
}

void ShowKeyWith(std::uint8_t type, const char* key, const std::string& argument) {
  if (!DialogBox) return;
  DialogBox->AddTextArgument(kPlaceholder, argument);
  DialogBox->Show(type, TranslateKey(key), vexo::message_box::kOk);
}

// The file's last modification as the date-and-time text; empty when the
// file has none that a date can hold.
std::string ModificationText(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0) return {};
  std::tm local{};
  if (!localtime_r(&info.st_mtime, &local)) return {};
  try {
    // A leap second shows as the last second of its minute.
    const double stamp = vexo::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                              local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 0);
    return vexo::DateTimeToStr(stamp);
  } catch (const EConvertError&) {
    return {};
  }
}

}  // namespace

TCzytnikPlikuOscyloskopu::~TCzytnikPlikuOscyloskopu() = default;

bool TCzytnikPlikuOscyloskopu::LoadFromFile(std::string fileName) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error)) {
    ShowKeyWith(TDialogBox::kError, kKeyFileNotRead, fileName);
    return false;
  }
  // The whole file goes into memory: one beyond what a stream can address
  // is refused before any of it is read, and so is one whose first bytes
  // are no recording of a version this program reads.
  const std::uintmax_t size = std::filesystem::file_size(fileName, error);
  const platform::PositionedRead head = platform::ReadAt(fileName, 0, kHeaderBytes);
  if ((!error && size > kMaxFileBytes) || !head.opened || head.failed) {
    ShowKeyWith(TDialogBox::kError, kKeyFileNotRead, fileName);
    return false;
  }
  TSerializacjaDanych data;
  if (!head.bytes.empty()) data.WriteBuffer(head.bytes.data(), static_cast<int>(head.bytes.size()));
  data.SetPosition(0);
  Header header;
  try {
    header = ReadHeader(data);
    if (!IsReadable(header)) return false;
  } catch (const std::exception&) {
    // A file shorter than its header (the whole file was read): one box
    // says what it is.
    ShowKey(TDialogBox::kError, kKeyUnknownFormat);
    return false;
  }
  // Every sample is held once loaded: a file of more than the oscilloscope
  // shows is refused before it is read.
  if (!error && size > static_cast<std::uintmax_t>(header.headerBytes) &&
      (size - static_cast<std::uintmax_t>(header.headerBytes)) / static_cast<std::uintmax_t>(header.recordBytes) >
          osc::kMaxShownSamples) {
    osc::ShowRecordingTooLong();
    return false;
  }
  if (!data.LoadFromFile(fileName)) {
    ShowKeyWith(TDialogBox::kError, kKeyFileNotRead, fileName);
    return false;
  }
  bool loaded = false;
  try {
    loaded = LoadFromBuffer(data);
  } catch (const std::exception&) {
    ShowKey(TDialogBox::kError, kKeyUnknownFormat);
    return false;
  }
  if (!loaded) return false;
  structure_->fileName = std::filesystem::path(fileName).filename().string() + "  (" + ModificationText(fileName) + ")";
  return true;
}

bool TCzytnikPlikuOscyloskopu::LoadFromBuffer(TSerializacjaDanych& data) {
  const Header header = ReadHeader(data);
  if (!IsReadable(header)) return false;
  structure_ = header.create();
  // The structure reads its whole header again from the first byte.
  data.SetPosition(0);
  structure_->Load(data);
  structure_->fileVersion = header.version;
  return true;
}

TCzytnikPlikuOscyloskopu::Header TCzytnikPlikuOscyloskopu::ReadHeader(TSerializacjaDanych& data) {
  Header header;
  // The magic's length byte first: a longer magic than its field holds is no
  // recording.
  if (data.ReadByte() > osc::kMagicFieldWidth) {
    header.magic_too_long = true;
    return header;
  }
  data.Skip(-1);
  header.magic = data.ReadShortString(osc::kMagicFieldWidth);
  // From here on the structure of an earlier load is gone, whatever follows.
  structure_.reset();
  const bool firstFamily = header.magic == osc::kFirstFamilyMagic;
  if (!firstFamily && header.magic != osc::kSecondFamilyMagic) return header;
  header.version = osc::ReadUInt16(data);
  header.programVersion = header.version;
  if (!firstFamily || header.version != kFirstFamilyVersionWithoutProgram) header.programVersion = osc::ReadUInt16(data);
  if (const FormatClass* format = FormatOf(header.magic, header.version)) {
    header.create = format->create;
    header.headerBytes = format->headerBytes;
    header.recordBytes = format->recordBytes;
  }
  return header;
}

bool TCzytnikPlikuOscyloskopu::IsReadable(const Header& header) {
  if (header.magic_too_long) {
    ShowKey(TDialogBox::kError, kKeyUnknownFormat);
    return false;
  }
  if (header.magic != osc::kFirstFamilyMagic && header.magic != osc::kSecondFamilyMagic) {
    ShowKey(TDialogBox::kError, kKeyUnknownFormat);
    return false;
  }
  if (!header.create) {
    ShowKeyWith(TDialogBox::kWarning, kKeyUnsupportedVersion, std::to_string(header.programVersion));
    return false;
  }
  return true;
}

bool TCzytnikPlikuOscyloskopu::SaveToFile(std::string fileName, TStrukturaPlikuOscyloskopu* structure) {
  bool saved = false;
  if (structure) {
    structure->fileName = fileName;
    try {
      saved = structure->Save(fileName);
    } catch (const std::exception&) {
      // A file that cannot be created (no such folder, no permission): the
      // recording is unchanged and the user can save it elsewhere.
      saved = false;
    }
  }
  if (!saved) ShowKey(TDialogBox::kError, kKeyFileNotSaved);
  return saved;
}
