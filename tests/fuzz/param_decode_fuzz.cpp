// Controller answers reach the parameter kinds byte by byte: the error area,
// the 3-D map's memory image and live chunks, the multi-point runs, the time
// areas and the packed bit arrays. Whatever the bytes, decoding must stay
// inside the images and lists and give values inside the documented ranges.
// Input: two shape bytes (3-D map columns and rows), then the bytes that the
// kinds receive, which double as the script of live-frame operations.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/ArrayParams.h"
#include "core/params/DateTimeParams.h"
#include "core/params/ErrorListParams.h"
#include "core/params/MultiPointMap.h"
#include "core/params/Par3DMap.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
  void Rewind() { pos_ = 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void FuzzErrorList(Input& in) {
  const int bytes = in.Next() % 64;
  TVXPar_templateListaBledow list(bytes);
  for (int i = 0; i < bytes; ++i) list.PutReceivedByte(static_cast<unsigned>(i), in.Next());
  list.DecodeRaw();
  const double count = list.GetFirstValue();
  // At most nine entries per byte of the area, all of them known codes.
  Check(count >= 0 && count <= 9.0 * bytes + 1);
  for (unsigned i = 1; i <= static_cast<unsigned>(count); ++i) {
    const double code = list.GetValue(i);
    Check((code >= 0 && code <= 12) || (code >= 100 && code <= 108));
  }
  Check(list.GetValue(static_cast<unsigned>(count) + 1) == 0.0);
}

void Fuzz3DMap(Input& in, std::uint8_t columnsByte, std::uint8_t rowsByte) {
  const int columns = 1 + columnsByte % TVXPar_template3DMap::kMaxCells;
  const int rows = 1 + rowsByte % (TVXPar_template3DMap::kMaxCells / columns);
  TVXPar_template3DMap map(4, columns, rows);
  map.SetFactor(0.1);
  map.SetMinMax(0.0, 20.0);
  map.SetStepX(5.0);
  map.SetOriginX(10.0);
  map.SetStepY(500.0);
  map.SetOriginY(500.0);
  const int image = map.GetByteCount();
  for (int i = 0; i < image && !in.Empty(); ++i) map.PutReceivedByte(static_cast<unsigned>(i), in.Next());
  map.SetEnabledFromStatus(1, 1);
  map.DecodeRaw();
  while (!in.Empty()) {
    const std::uint8_t op = in.Next();
    const std::uint8_t arg = in.Next();
    try {
      switch (op % 9) {
        case 0:
          map.SetLiveChunk(arg);
          break;
        case 1:
          map.PutLiveByte(arg % 5, in.Next());  // 4 is outside the chunk
          break;
        case 2:
          map.SetFlagBitFromStatus(arg % 5, in.Next(), in.Next());
          break;
        case 3:
          map.SetEnabledFromStatus(arg, in.Next());
          break;
        case 4:
          map.SetSecondFlagFromStatus(arg, in.Next());
          break;
        case 5:
          map.RefreshChangedFlag();
          map.DecodeRaw();
          break;
        case 6:
          map.PutReceivedByte(arg, in.Next());
          break;
        case 7:
          map.IsNearFilled(arg);
          map.IsCellSetAt(arg % 32, in.Next());
          break;
        case 8:
          map.ClearCells();
          break;
      }
    } catch (const std::out_of_range&) {
      // An index outside the map is refused, never followed.
    }
  }
  map.DecodeRaw();
  for (int n = 0; n < map.GetCellCount(); ++n) {
    const auto cell = static_cast<unsigned>(n);
    Check(map.GetCellValue(cell) >= 0.0 && map.GetCellValue(cell) <= 20.0);
    Check(map.GetFittedValue(cell) >= 0.0 && map.GetFittedValue(cell) <= 20.0);
    Check(std::isfinite(map.GetGapValue(cell)));
  }
  // The image as a settings file would store it loads back whole.
  TSerializacjaDanych stream;
  map.SaveRaw(stream);
  stream.SetPosition(0);
  TVXPar_template3DMap copy(4, columns, rows);
  copy.LoadRaw(stream);
  for (int i = 0; i < image; ++i) {
    Check(copy.GetByteToSend(static_cast<unsigned>(i)) == map.GetByteToSend(static_cast<unsigned>(i)));
  }
}

void FuzzSmallKinds(Input& in) {
  TVXPar_templateMultiPointOffsetMapa run(nullptr, 5, 1.0, 0.1);
  TVXPar_ObszarCzasDataZBlokadaZapisu area(nullptr);
  TVXPar_templateMultiBitWithOffsetParam bits(nullptr, 338, 0.0, 1.0, 0.0, 1.0);
  for (unsigned i = 0; i < 6; ++i) run.PutReceivedByte(i, in.Next());
  for (unsigned i = 0; i < 11; ++i) area.PutReceivedByte(i, in.Next());
  while (!in.Empty()) {
    const std::uint8_t position = in.Next();
    try {
      bits.PutReceivedByte(position % 48, in.Next());  // 43 bytes: some positions are outside
    } catch (const std::out_of_range&) {
    }
  }
  run.DecodeRaw();
  area.DecodeRaw();
  bits.DecodeRaw();
  for (unsigned i = 0; i < 5; ++i) Check(run.GetY(i) >= 0.0 && run.GetY(i) <= 25.6);
  Check(area.GetYear() >= 0 && area.GetYear() <= 65535);
  for (unsigned i = 0; i < bits.GetValueCount(); ++i) Check(bits.GetValue(i) == 0.0 || bits.GetValue(i) == 1.0);
  Check((bits.GetByteToSend(42) & 0xFC) == 0);  // bits past value 337 are sent as 0
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Input in(data + 2, size - 2);
  FuzzErrorList(in);
  in.Rewind();
  Fuzz3DMap(in, data[0], data[1]);
  in.Rewind();
  FuzzSmallKinds(in);
  return 0;
}
