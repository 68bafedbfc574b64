#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

class TVirtualVexoHardParameter;

// Where the bytes and bits of a controller answer go: one table row names an
// answer offset and the parameter (raw byte or raw bit position) that takes
// it. The memory image and the live frame are both placed by walking such a
// table; the decoders themselves scale nothing, each parameter's kind makes
// the value. Every placement goes through the parameter's PutReceivedByte or
// PutReceivedBit, so a parameter with an unsent local edit keeps it, and the
// kinds that follow what the controller reports (remote-set bits, the
// write-locked time area, the injector activity) see every report.
namespace vexo::gen2 {

// The block of the memory image an offset counts from (kAbsolute: from the
// first byte of the answer data).
enum class ImageBlock : std::uint8_t {
  kFirmware,
  kBootloader,
  kSerialNumber,
  kInformationArea,
  kStartConnectionCode,
  kResetCounter,
  kErrorList,
  kSettings,
  kAbsolute,
};

enum class PlaceOp : std::uint8_t {
  kBytes,    // `count` bytes to raw positions `position` on
  kBit,      // the bit under `mask` to raw bit `position`
  kZeroBit,  // raw bit `position` := 0, whatever the answer holds
  kCounter,  // `count` bytes to the working-time counter shown by parameter `number`
};

struct Placement {
  ImageBlock block;
  std::uint16_t offset;
  std::uint16_t number;
  PlaceOp op;
  std::uint16_t position;
  std::uint16_t count;
  std::uint8_t mask;
};

// The offsets of the image blocks, each derived from the one before it by
// the block's length. Later generations keep the blocks and read the
// settings offset after the generation-2 decoding has run.
struct ImageBlockOffsets {
  int firmware = 0;
  int bootloader = 0;
  int serial_number = 0;
  int information_area = 0;
  int start_connection_code = 0;
  int reset_counter = 0;
  int error_list = 0;
  int settings = 0;

  int Of(ImageBlock block) const;
};

// The parameter object that takes what a placement row names: a registered
// (or disabled) parameter by number, or, with `counter`, the working-time
// counter behind HHMMSS parameter `number`.
using PlacementTarget = std::function<TVirtualVexoHardParameter&(std::uint16_t number, bool counter)>;

// Walks answer tables over answer data into the parameters, each table's
// targets looked up once. A model's parameter objects live as long as the
// model, while finding a row's object again (a map search and a checked cast
// through a deep class tree) costs more than placing its bytes: the live
// frame is placed ten times a second, and a search through an hour's
// recording places every one of its records.
class PlacementTargets {
 public:
  explicit PlacementTargets(PlacementTarget target) : target_(std::move(target)) {}

  // Walks `table` over `data`; every row must lie inside `data` (the callers
  // check the length first): throws std::out_of_range for a row beyond it.
  // `table` must be static data: it is known by where it lies.
  // The targets of `table` are resolved on its first use, all at once (a row
  // without an object throws then, before anything is placed).
  void Place(std::span<const Placement> table, const ImageBlockOffsets& offsets, const std::vector<std::uint8_t>& data);

 private:
  PlacementTarget target_;
  // By the table's first row and length: the tables are static data.
  std::map<std::pair<const Placement*, std::size_t>, std::vector<TVirtualVexoHardParameter*>> resolved_;
};

}  // namespace vexo::gen2
