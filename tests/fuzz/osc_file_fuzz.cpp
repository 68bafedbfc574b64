// Oscilloscope recordings (.osc) come from other PCs and other versions of the
// program. Whatever their bytes, the reader's dispatch must end with a result
// or the stream's read error, never a crash, a hang or a read beyond the
// file; a loaded recording holds one sample per whole record in every
// channel; and a recording of the second family writes its first record and
// its curve tables back as the very bytes it was read from.
// Input: the file's content.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_v1.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The header's length and the sample count of a loaded structure.
struct Shape {
  std::size_t headerBytes;
  std::size_t recordBytes;
  std::size_t samples;
};

Shape ShapeOf(TStrukturaPlikuOscyloskopu& loaded) {
  if (auto* second = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2*>(&loaded)) {
    const bool byteTables = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v4*>(&loaded) != nullptr;
    return {byteTables ? 527u : 4111u, static_cast<std::size_t>(second->GetRecordBytes()), second->onGas.size()};
  }
  auto& first = dynamic_cast<TStrukturaPlikuOscyloskopu_v1_10&>(loaded);
  std::size_t header = 13;
  if (dynamic_cast<TStrukturaPlikuOscyloskopu_v1_13*>(&loaded)) {
    header = 4111;
  } else if (dynamic_cast<TStrukturaPlikuOscyloskopu_v1_11*>(&loaded)) {
    header = 15;
  }
  return {header, static_cast<std::size_t>(first.GetRecordBytes()), first.onGas.size()};
}

std::vector<std::uint8_t> Content(TSerializacjaDanych& stream) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.GetSize()));
  stream.SetPosition(0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

// The curve tables as a header written from the loaded curves holds them:
// the byte tables unchanged, a table of doubles without its absent entries
// (0.01 or less, or not a number), which are written as 0.0. Entry 0 of a
// table of doubles is the point at X = 0.0, which counts as absent too.
void CheckCurvesWriteBack(TStrukturaPlikuOscyloskopu_VexoOscV2_v2& loaded, const std::uint8_t* data,
                          std::size_t headerBytes) {
  TSerializacjaDanych header;
  loaded.WriteHeader(header);
  const std::vector<std::uint8_t> written = Content(header);
  Check(written.size() == headerBytes);
  if (headerBytes == 527) {
    Check(std::memcmp(written.data() + 15, data + 15, 512) == 0);
    return;
  }
  for (std::size_t k = 0; k < 512; ++k) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data + 15 + 8 * k, 8);
    const double y = std::bit_cast<double>(bits);
    const std::uint64_t expected = k % 256 != 0 && y > 0.01 ? bits : 0;
    std::uint64_t got = 0;
    std::memcpy(&got, written.data() + 15 + 8 * k, 8);
    Check(got == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSerializacjaDanych stream;
  if (size > 0) stream.WriteBuffer(data, static_cast<int>(size));
  stream.SetPosition(0);
  TCzytnikPlikuOscyloskopu reader;
  bool loaded = false;
  try {
    loaded = reader.LoadFromBuffer(stream);
  } catch (const std::exception&) {
    // A file that ends inside its header: the read error the reader reports.
    return 0;
  }
  if (!loaded) {
    // A fresh reader held nothing, and a refusal leaves nothing held.
    Check(reader.GetStruktura() == nullptr);
    return 0;
  }
  TStrukturaPlikuOscyloskopu& structure = *reader.GetStruktura();
  const Shape shape = ShapeOf(structure);
  Check(size >= shape.headerBytes);
  Check(shape.samples == (size - shape.headerBytes) / shape.recordBytes);

  auto* second = dynamic_cast<TStrukturaPlikuOscyloskopu_VexoOscV2_v2*>(&structure);
  if (!second) return 0;
  Check(second->petrolMapX.size() == 256 && second->gasMapY.size() == 256);
  CheckCurvesWriteBack(*second, data, shape.headerBytes);
  if (shape.samples > 0) {
    TSerializacjaDanych record;
    Check(second->WriteRecord(record, 0));
    const std::vector<std::uint8_t> written = Content(record);
    Check(written.size() == shape.recordBytes);
    Check(std::memcmp(written.data(), data + shape.headerBytes, shape.recordBytes) == 0);
  }
  return 0;
}
