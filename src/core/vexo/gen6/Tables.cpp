/*
 * Holds the tables that describe generation 6 and hands them out as read-only spans: parameter
 * rows, extra injector types, two request layouts, the settings block and the positions read back
 * from an image or a live frame. The model builds its parameter objects and packets from these
 * rows, then places received bytes through the position tables. The settings layout is the one
 * table put together at run time, because it edits the generation-4 list. Layout and position
 * tables describe the same bytes from two sides, so a change to one needs the matching change in
 * the other.
 */
#include "core/vexo/gen6/Tables.h"

#include <vector>

#include "core/vexo/gen4/Tables.h"

namespace vexo::gen6 {

namespace {

using gen2::Item;
using gen2::ItemOp;
using gen2::Placement;
using namespace gen2::item_builders;

// Target corrections: the trim scale (0.7812 per step, raw 128 is 0 %)
// limited to -25 ... 25 %; accepted ranges: whole per cent, raw 128 is 0.
constexpr std::array<double, 4> kTarget = {-25.0, 25.0, 0.7812, -99.9936};
// Wide enough for what the logic stores here: a target of 25 with the threshold at its limit of 3
// gives 22 and 28.
constexpr std::array<double, 4> kAccepted = {-30.0, 30.0, 1.0, -128.0};

// The meaning of the four numbers depends on the kind; the two bit kinds take none, hence the
// empty braces. Rows without an owner packet are filled from the live frame (687) or by the logic
// (914 to 917).
constexpr ParamRow kParams[] = {
    {kParNoLoopInformation, "Par_OBD_BrakInfoOPetli", Kind::kBit, {}, Packet::kNone},
    {kParEmulationOn, "Par_Sonda_EmulacjaLambdaWlaczona", Kind::kSwitch, {}, Packet::kEmulation},
    {kParEmulationThreshold,
     "Par_Sonda_ProgEmulacjiSondyLambda",
     Kind::kLambdaThreshold,
     {0.0, 1.25, 1.25 / 256.0, 0.0},
     Packet::kEmulation},
    {kParTargetCorrectionBank1, "Par_OBD_ZadanaKorekcjaWypadkowa_Bank1", Kind::kByteWithOffset, kTarget,
     Packet::kTargetCorrection},
    {kParTargetCorrectionBank2, "Par_OBD_ZadanaKorekcjaWypadkowa_Bank2", Kind::kByteWithOffset, kTarget,
     Packet::kTargetCorrection},
    {kParAcceptedMinBank1, "Par_OBD_AkceptowalnyZakres_Min_Bank1", Kind::kByteWithOffset, kAccepted, Packet::kNone},
    {kParAcceptedMaxBank1, "Par_OBD_AkceptowalnyZakres_Max_Bank1", Kind::kByteWithOffset, kAccepted, Packet::kNone},
    {kParAcceptedMinBank2, "Par_OBD_AkceptowalnyZakres_Min_Bank2", Kind::kByteWithOffset, kAccepted, Packet::kNone},
    {kParAcceptedMaxBank2, "Par_OBD_AkceptowalnyZakres_Max_Bank2", Kind::kByteWithOffset, kAccepted, Packet::kNone},
};

// Code and value are equal in each row, and the injector presets of the logic look for these same
// numbers.
constexpr gen5::ListEntry kListEntries[] = {
    {112, 17, 17.0, "VALTEK TYPE 30 BFC (2 Ohm)"},
    {112, 18, 18.0, "VALTEK TYPE 30 BFC (3 Ohm)"},
    {112, 19, 19.0, "QZ-K27"},
    {112, 20, 20.0, "QZ-K27 BFC"},
};

// The switch in bit 7 (mask 0x80), seven constant 0 bits after it.
constexpr Item kEmulation[] = {C(88), All(kParEmulationThreshold), Bit(kParEmulationOn), O, O, O, O, O, O, O};
// Bank 1 goes before bank 2, the same order in which the answer to command 2 is read.
constexpr Item kTargetCorrection[] = {C(89), All(kParTargetCorrectionBank1), All(kParTargetCorrectionBank2)};
// This order fixes settings bytes 1008, 1009 and 1010, which the image table reads back.
constexpr Item kSettingsTail[] = {All(kParEmulationThreshold), All(kParTargetCorrectionBank1),
                                  All(kParTargetCorrectionBank2)};

// Generation 4's block with generation 5's byte; the only constant bit of
// the block leads settings byte 291, where generation 6 keeps the switch.
std::vector<Item> BuildSettings() {
  std::vector<Item> items;
  bool switchPlaced = false;
  for (const Item& item : gen4::SettingsBlockItems()) {
    // Only the first constant bit is exchanged, one bit for one bit, so everything after it keeps
    // its position.
    const bool leadingBit = !switchPlaced && item.op == ItemOp::kConstBit;
    items.push_back(leadingBit ? Bit(kParEmulationOn) : item);
    switchPlaced = switchPlaced || leadingBit;
  }
  for (const Item& item : gen5::SettingsBlockTail()) items.push_back(item);
  for (const Item& item : kSettingsTail) items.push_back(item);
  return items;
}

// The settings block starts here within the image: 339 + 1011 bytes gives the full 1350, and 339 +
// 1008 = 1347 is the first byte past a generation-5 image.
constexpr std::uint16_t kSettingsOffset = 339;
constexpr Placement kImage[] = {
    {gen2::ImageBlock::kAbsolute, kSettingsOffset + 291, kParEmulationOn, gen2::PlaceOp::kBit, 0, 1, 0x80},
    {gen2::ImageBlock::kAbsolute, kSettingsOffset + 1008, kParEmulationThreshold, gen2::PlaceOp::kBytes, 0, 1, 0},
    {gen2::ImageBlock::kAbsolute, kSettingsOffset + 1009, kParTargetCorrectionBank1, gen2::PlaceOp::kBytes, 0, 1, 0},
    {gen2::ImageBlock::kAbsolute, kSettingsOffset + 1010, kParTargetCorrectionBank2, gen2::PlaceOp::kBytes, 0, 1, 0},
};
constexpr Placement kFrame[] = {
    {gen2::ImageBlock::kAbsolute, 69, kParNoLoopInformation, gen2::PlaceOp::kBit, 0, 1, 0x80},
};

}  // namespace

std::span<const ParamRow> ParamTable() {
  return kParams;
}

std::span<const gen5::ListEntry> ListEntries() {
  return kListEntries;
}

std::span<const gen2::Item> EmulationItems() {
  return kEmulation;
}

std::span<const gen2::Item> TargetCorrectionItems() {
  return kTargetCorrection;
}

std::span<const gen2::Item> SettingsBlockItems() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  static const std::vector<Item> items = BuildSettings();
  return items;
}

std::span<const gen2::Placement> ImageTable() {
  return kImage;
}

std::span<const gen2::Placement> LiveFrameTable() {
  return kFrame;
}

}  // namespace vexo::gen6
