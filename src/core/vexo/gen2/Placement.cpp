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

void Place(std::span<const Placement> table, const ImageBlockOffsets& offsets, const std::vector<std::uint8_t>& data,
           const PlacementTarget& target) {
  for (const Placement& row : table) {
    const std::size_t at = static_cast<std::size_t>(offsets.Of(row.block)) + row.offset;
    switch (row.op) {
      case PlaceOp::kBytes:
      case PlaceOp::kCounter: {
        TVirtualVexoHardParameter& param = target(row.number, row.op == PlaceOp::kCounter);
        for (std::uint16_t i = 0; i < row.count; ++i) {
          param.PutReceivedByte(static_cast<unsigned>(row.position + i), data.at(at + i));
        }
        break;
      }
      case PlaceOp::kBit:
        target(row.number, false).PutReceivedBit(row.position, data.at(at), row.mask);
        break;
      case PlaceOp::kZeroBit:
        target(row.number, false).PutReceivedBitValue(row.position, 0);
        break;
    }
  }
}

}  // namespace vexo::gen2
