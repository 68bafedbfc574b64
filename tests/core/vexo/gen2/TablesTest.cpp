// The generation-2 tables checked against each other and against the
// emulated controller's own layout: the settings-block write and the
// information-area request must carry the memory image's bytes in image
// order, and every single-setting write must land where the emulator puts it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/vexo/gen2/LiveFrame.h"
#include "core/vexo/gen2/MemoryImage.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/ParamTable.h"
#include "emulator/Vexo2Layout.h"

namespace {

using namespace vexo::gen2;

// What one request data byte or image byte carries: a parameter byte, or
// eight bits (number, position) from bit 7 down, (0, 0) for a constant bit.
struct Slot {
  bool is_bits = false;
  // For a byte slot, -1 marks a constant byte and position then holds the constant's value; a bit
  // slot leaves both at 0.
  int number = 0;
  int position = 0;
  // Keeps a counter's bytes from comparing equal to plain bytes with the same number and position.
  bool counter = false;
  std::vector<std::pair<int, int>> bits;  // index 0 = mask 0x80

  // Compares the bits in order as well, so two bit bytes match only when the same parameter bits
  // sit under the same masks.
  bool operator==(const Slot&) const = default;
};

Slot ByteSlot(int number, int position, bool counter = false) {
  Slot slot;
  slot.number = number;
  slot.position = position;
  slot.counter = counter;
  return slot;
}

std::string Describe(const Slot& slot) {
  if (!slot.is_bits) {
    return (slot.counter ? "counter of " : "") + std::to_string(slot.number) + " byte " + std::to_string(slot.position);
  }
  std::string text = "bits";
  for (const auto& [number, position] : slot.bits)
    text.append(" ").append(std::to_string(number)).append(".").append(std::to_string(position));
  return text;
}

// Tells how many slots a kAllBytes item takes. Byte arrays carry their length in args[0], and
// kinds without a case of their own count as one byte. An unknown number fails the test and
// returns 0, so the caller adds no slots for it.
int RawByteCount(int number) {
  for (const ParamRow& row : ParamTable()) {
    if (row.number != number) continue;
    switch (row.kind) {
      case ParamKind::kByteArray:
      case ParamKind::kByteArrayWithOffset:
        return static_cast<int>(row.args[0]);
      case ParamKind::kTimeArea:
      case ParamKind::kWriteLockedTimeArea:
        return 11;
      case ParamKind::kTwoByte:
      case ParamKind::kWeightedBytePair:
        return 2;
      default:
        return 1;
    }
  }
  ADD_FAILURE() << "no parameter " << number;
  return 0;
}

// The data bytes of a request (after the command byte), as slots.
std::vector<Slot> RequestSlots(Packet packet) {
  std::vector<Slot> slots;
  Slot bits;
  bits.is_bits = true;
  const auto items = SpecOf(packet).items;
  // Item 0 is the command byte, so slot 0 is the first data byte.
  for (std::size_t i = 1; i < items.size(); ++i) {
    const Item& item = items[i];
    switch (item.op) {
      case ItemOp::kConstByte:
        slots.push_back(ByteSlot(-1, item.number));
        break;
      case ItemOp::kByte:
        slots.push_back(ByteSlot(item.number, item.position));
        break;
      case ItemOp::kAllBytes:
        for (int p = 0; p < RawByteCount(item.number); ++p) slots.push_back(ByteSlot(item.number, p));
        break;
      // A counter takes four bytes, flagged so that they match only counter placements in the
      // image.
      case ItemOp::kCounter:
        for (int p = 0; p < 4; ++p) slots.push_back(ByteSlot(item.number, p, true));
        break;
      case ItemOp::kConstBit:
        bits.bits.emplace_back(0, 0);
        break;
      case ItemOp::kBit:
        bits.bits.emplace_back(item.number, item.position);
        break;
      // Fills with zero constants until slots holds item.number - 1 entries; a number of 256 would
      // end at 255 slots.
      case ItemOp::kPadUpTo:
        while (slots.size() + 2 <= item.number) slots.push_back(ByteSlot(-1, 0));
        break;
    }
    // Bit items, constant ones included, gather from mask 0x80 down, and the eighth closes the
    // byte. A byte item inside an unfinished group would land ahead of it, so the order is right
    // only when the eight bits of a group stand together.
    if (bits.bits.size() == 8) {
      slots.push_back(bits);
      bits.bits.clear();
    }
  }
  EXPECT_TRUE(bits.bits.empty()) << "an incomplete bit group";
  return slots;
}

// The image bytes as slots, by absolute offset; bits the image table does
// not read stay (0, 0), and the forced-zero bits of 160 count as read.
std::map<int, Slot> ImageSlots() {
  const ImageBlockOffsets offsets = Gen2ImageBlockOffsets();
  std::map<int, Slot> slots;
  for (const Placement& row : MemoryImageTable()) {
    // Placements are relative to their block; adding the block's start makes the map's keys
    // absolute image offsets.
    const int at = offsets.Of(row.block) + row.offset;
    switch (row.op) {
      case PlaceOp::kBytes:
      case PlaceOp::kCounter:
        for (int i = 0; i < row.count; ++i) {
          // Two byte placements on the same offset would silently overwrite each other in the map,
          // so the overlap is reported here. Bit placements share an offset by design and are
          // merged below.
          EXPECT_FALSE(slots.contains(at + i)) << "image offset " << at + i << " placed twice";
          slots[at + i] = ByteSlot(row.number, row.position + i, row.op == PlaceOp::kCounter);
        }
        break;
      case PlaceOp::kBit:
      case PlaceOp::kZeroBit: {
        Slot& slot = slots[at];
        // The first bit placed at an offset turns its slot into a bit byte with eight (0, 0)
        // entries; later bits fill in their own entry.
        if (!slot.is_bits) {
          slot.is_bits = true;
          slot.bits.assign(8, {0, 0});
        }
        if (row.op == PlaceOp::kBit) {
          // Turns the mask into an index from the top: 0x80 gives 0, 0x20 gives 2. The loop ends
          // on an equal mask, so the row's mask must hold exactly one bit.
          int index = 0;
          while ((0x80 >> index) != row.mask) ++index;
          slot.bits[static_cast<std::size_t>(index)] = {row.number, row.position};
        } else {
          // A zero bit is located by its position instead of a mask: position 5 goes to index 7 -
          // 5 = 2, the entry of mask 0x20.
          slot.bits[static_cast<std::size_t>(7 - row.position)] = {row.number, row.position};
        }
        break;
      }
    }
  }
  return slots;
}

// The starts also fix the block lengths, for example 297 - 42 = 255 bytes of information area and
// 339 - 299 = 40 of error list. The last check makes the settings end exactly where the image
// does.
TEST(Vexo2TablesTest, ImageBlocksFollowEachOther) {
  const ImageBlockOffsets offsets = Gen2ImageBlockOffsets();
  EXPECT_EQ(std::make_tuple(offsets.firmware, offsets.bootloader, offsets.serial_number, offsets.information_area,
                            offsets.start_connection_code, offsets.reset_counter, offsets.error_list, offsets.settings),
            std::make_tuple(0, 12, 26, 42, 297, 298, 299, 339));
  EXPECT_EQ(static_cast<std::size_t>(offsets.settings) + kSettingsBytes, kImageBytes);
}

// Data byte i of the request must equal image offset 339 + i as a whole slot. The size is asserted
// first, so a request that is too short or too long stops the test before any comparison.
TEST(Vexo2TablesTest, SettingsBlockCarriesTheImageSettingsInImageOrder) {
  const std::vector<Slot> request = RequestSlots(Packet::kSettingsBlock);
  ASSERT_EQ(request.size(), kSettingsBytes);
  const std::map<int, Slot> image = ImageSlots();
  for (std::size_t i = 0; i < request.size(); ++i) {
    const int offset = static_cast<int>(339 + i);
    ASSERT_TRUE(image.contains(offset)) << "image offset " << offset << " is not read";
    EXPECT_EQ(request[i], image.at(offset))
        << "data byte " << i + 2 << ": request " << Describe(request[i]) << ", image " << Describe(image.at(offset));
  }
}

TEST(Vexo2TablesTest, InformationAreaRequestCarriesTheImageInformationArea) {
  const std::vector<Slot> request = RequestSlots(Packet::kInformationArea);
  ASSERT_EQ(request.size(), 255u);
  const std::map<int, Slot> image = ImageSlots();
  for (std::size_t i = 0; i < request.size(); ++i) {
    const int offset = static_cast<int>(42 + i);
    // The first 143 data bytes carry parameters and the other 112 are padding. The image offsets
    // behind the padding, 42 + 143 = 185 up to 296, must not be read by the image table either.
    if (i >= 143) {
      EXPECT_EQ(request[i].number, -1) << "padding at data byte " << i;
      EXPECT_FALSE(image.contains(offset)) << "image offset " << offset << " is read";
      continue;
    }
    ASSERT_TRUE(image.contains(offset)) << "image offset " << offset;
    EXPECT_EQ(request[i], image.at(offset)) << "data byte " << i << ": " << Describe(request[i]);
  }
}

// Every single-setting write, in the emulator's layout, lands on image bytes
// that hold the same parameter bytes as the request's payload.
TEST(Vexo2TablesTest, EmulatorSettingWritesLandWhereTheImageHoldsTheSameBytes) {
  const std::map<int, Slot> image = ImageSlots();
  // Collects the commands the emulator handles, for the reverse check at the end of the test.
  std::set<std::uint8_t> checked;
  for (const emulator::vexo2::ByteWrite& write : emulator::vexo2::SettingByteWrites()) {
    std::optional<Packet> packet;
    for (const PacketSpec& spec : PacketTable()) {
      // There is no break, so the last row with this command wins; kSpare is left out so that it
      // cannot be the match.
      if (spec.command == write.command && spec.id != Packet::kSpare) packet = spec.id;
    }
    ASSERT_TRUE(packet) << "command " << int{write.command};
    const std::vector<Slot> request = RequestSlots(*packet);
    for (int i = 0; i < write.bytes; ++i) {
      // Payload offsets count from the first data byte after the command, the same origin as the
      // slots.
      const Slot& sent = request.at(static_cast<std::size_t>(write.payload_offset + i));
      const int offset = write.image_offset + i;
      EXPECT_EQ(sent, image.at(offset)) << "command " << int{write.command} << " payload byte "
                                        << write.payload_offset + i << " -> image " << offset;
    }
    checked.insert(write.command);
  }
  for (const emulator::vexo2::BitWrite& write : emulator::vexo2::SettingBitWrites()) {
    std::optional<Packet> packet;
    for (const PacketSpec& spec : PacketTable()) {
      if (spec.command == write.command) packet = spec.id;
    }
    ASSERT_TRUE(packet);
    const Slot sent = RequestSlots(*packet).at(write.payload_byte);
    // The payload and the image may hold the same setting under different masks, so each mask is
    // turned into its own index before the two entries are compared.
    int sent_index = 0;
    while ((0x80 >> sent_index) != write.payload_mask) ++sent_index;
    int image_index = 0;
    while ((0x80 >> image_index) != write.image_mask) ++image_index;
    EXPECT_EQ(sent.bits.at(sent_index), image.at(write.image_offset).bits.at(image_index))
        << "command " << int{write.command};
    checked.insert(write.command);
  }
  // Every packet that writes a setting held in the image is known to the
  // emulator. Command 25 only hands calibration values over; the controller
  // does not store them as settings.
  std::set<int> settings;
  for (const auto& [offset, held] : image) {
    if (offset < 339) continue;
    // Gathers the numbers of the parameters held in the settings part of the image, from offset
    // 339 on.
    if (!held.is_bits) settings.insert(held.number);
    for (const auto& bit : held.bits) settings.insert(bit.first);
  }
  // Number 0 comes from bits the image table does not read and names no parameter.
  settings.erase(0);
  for (const PacketSpec& spec : PacketTable()) {
    if (spec.id == Packet::kSettingsBlock || spec.id == Packet::kCalibrationValues) continue;
    for (const Item& item : spec.items) {
      // For constants the number field holds a value or filler, which could equal a parameter
      // number by chance, so those items are left out.
      const bool names_param = item.op == ItemOp::kByte || item.op == ItemOp::kAllBytes || item.op == ItemOp::kBit;
      if (names_param && settings.contains(item.number)) {
        EXPECT_TRUE(checked.contains(spec.command)) << "command " << int{spec.command} << " writes " << item.number;
      }
    }
  }
}

// The three checks on offsets work together: with each row ending inside the frame, offsets 5 and
// 49 unread and a count of kLiveFrameBytes - 2, no other byte can be missing.
TEST(Vexo2TablesTest, LiveFrameTableReadsTheBytesTheEmulatorFills) {
  std::set<int> read;
  for (const Placement& row : LiveFrameTable()) {
    for (int i = 0; i < row.count; ++i) read.insert(row.offset + i);
    EXPECT_LT(row.offset + row.count - 1, static_cast<int>(kLiveFrameBytes));
  }
  for (int unread : {5, 49}) EXPECT_FALSE(read.contains(unread));
  EXPECT_EQ(read.size(), kLiveFrameBytes - 2);
  EXPECT_TRUE(read.contains(static_cast<int>(emulator::vexo2::kLiveValveOffset)));
  EXPECT_TRUE(read.contains(static_cast<int>(emulator::vexo2::kLiveInjectorActivityOffset)));
}

// Rows numbered 0 are counters and have no number of their own; the rest are counted as
// registered. The disabled list is compared in table order, so moving those rows fails the test
// too.
TEST(Vexo2TablesTest, ParamTableHasItsRegisteredNumbersAndCounters) {
  int registered = 0;
  int counters = 0;
  std::vector<int> disabled;
  for (const ParamRow& row : ParamTable()) {
    if (row.number == 0) {
      ++counters;
      continue;
    }
    ++registered;
    for (const SetupStep& step : row.setup) {
      if (step.op == SetupOp::kDisable) disabled.push_back(row.number);
    }
  }
  EXPECT_EQ(registered, 189);
  EXPECT_EQ(counters, 5);
  EXPECT_EQ(disabled, (std::vector<int>{163, 164, 176}));
}

// Every parameter a request or a placement names exists in the table.
TEST(Vexo2TablesTest, EveryNamedParameterExists) {
  std::set<int> numbers;
  for (const ParamRow& row : ParamTable()) numbers.insert(row.number);
  for (const PacketSpec& spec : PacketTable()) {
    for (const Item& item : spec.items) {
      // Constant and padding items are skipped, as their number field does not name a parameter.
      if (item.op == ItemOp::kByte || item.op == ItemOp::kAllBytes || item.op == ItemOp::kBit ||
          item.op == ItemOp::kCounter) {
        EXPECT_TRUE(numbers.contains(item.number)) << "command " << int{spec.command} << " names " << item.number;
      }
    }
  }
  for (auto table : {MemoryImageTable(), LiveFrameTable()}) {
    for (const Placement& row : table) EXPECT_TRUE(numbers.contains(row.number)) << row.number;
  }
}

}  // namespace
