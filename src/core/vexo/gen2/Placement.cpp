/*
 * Moves bytes and bits of a controller answer into parameter objects by walking a table of rows.
 * Place looks up the objects once per table and keeps them in row order, and PlaceRow then adds
 * the block's start to the row's offset and hands the data over. Later calls reuse the stored
 * pointers, so the objects must outlive this one.
 */
#include "core/vexo/gen2/Placement.h"

#include <stdexcept>

#include "core/params/VirtualVexoHardParameter.h"

namespace vexo::gen2 {

int ImageBlockOffsets::Of(ImageBlock block) const {
  switch (block) {
    case ImageBlock::kFirmware:
      return firmware;
    case ImageBlock::kBootloader:
      return bootloader;
    case ImageBlock::kSerialNumber:
      return serial_number;
    case ImageBlock::kInformationArea:
      return information_area;
    case ImageBlock::kStartConnectionCode:
      return start_connection_code;
    case ImageBlock::kResetCounter:
      return reset_counter;
    case ImageBlock::kErrorList:
      return error_list;
    case ImageBlock::kSettings:
      return settings;
    case ImageBlock::kAbsolute:
      return 0;
  }
  return 0;
}

namespace {

void PlaceRow(const Placement& row, const ImageBlockOffsets& offsets, const std::vector<std::uint8_t>& data,
              TVirtualVexoHardParameter& param) {
  // With the block at 200, offset 5, position 2 and count 3, bytes 205 to 207 go to raw positions
  // 2 to 4.
  const std::size_t at = static_cast<std::size_t>(offsets.Of(row.block)) + row.offset;
  switch (row.op) {
    case PlaceOp::kBytes:
    case PlaceOp::kCounter:
      for (std::uint16_t i = 0; i < row.count; ++i) {
        param.PutReceivedByte(static_cast<unsigned>(row.position + i), data.at(at + i));
      }
      break;
    case PlaceOp::kBit:
      param.PutReceivedBit(row.position, data.at(at), row.mask);
      break;
    case PlaceOp::kZeroBit:
      // The answer is not read here, so this row's offset is not range-checked.
      param.PutReceivedBitValue(row.position, 0);
      break;
  }
}

}  // namespace

void PlacementTargets::Place(std::span<const Placement> table, const ImageBlockOffsets& offsets,
                             const std::vector<std::uint8_t>& data) {
  const auto key = std::make_pair(table.data(), table.size());
  auto found = resolved_.find(key);
  if (found == resolved_.end()) {
    std::vector<TVirtualVexoHardParameter*> targets;
    targets.reserve(table.size());
    // Filled before the emplace, so a throwing lookup leaves no partial entry behind.
    for (const Placement& row : table) targets.push_back(&target_(row.number, row.op == PlaceOp::kCounter));
    found = resolved_.emplace(key, std::move(targets)).first;
  }
  for (std::size_t i = 0; i < table.size(); ++i) PlaceRow(table[i], offsets, data, *found->second[i]);
}

}  // namespace vexo::gen2
