/*
 * Holds the generation-5 additions as constant tables and hands them out as spans, so the model
 * can register parameters, extend choice lists, compose requests and decode answers by walking
 * rows.
 */
#include "core/vexo/gen5/Tables.h"

namespace vexo::gen5 {

namespace {

using gen2::Item;
using gen2::ItemOp;
using gen4::Kind;

// The threshold in per cent, 0.7812 per raw step; the substitute holds
// nothing.
constexpr ParamRow kParams[] = {
    {kParAdaptationThreshold,
     "Par_Sterownik_ProgWlaczeniaAdaptacji",
     Kind::kByteWithOffset,
     {0.0, 15.0, 0.7812, 0.0},
     true},
    {kParAdaptationThresholdSubstitute,
     "Par_Sterownik_ProgWlaczeniaAdaptacji_Disabled",
     Kind::kByteWithOffset,
     {0.0, 0.0, 0.0, 0.0},
     true},
    {kParObdOpenLoop, "Par_OBD_PetlaOtwarta", Kind::kBit, {}, false},
};

// Entries of one list must stay adjacent, because the model handles each run of equal numbers as
// one group. Code and value may differ: in list 160, code 67 stands for 11.0.
constexpr ListEntry kListEntries[] = {
    {112, 15, 15.0, "VALTEK TYPE 34"},    {112, 16, 16.0, "AEB INJR4 I-PLUS"}, {161, 8, 8.0, "QZ TYP M44"},
    {160, 59, 10.0, "TAA MSG352370 CNG"}, {160, 67, 11.0, "AEB 806 CNG"},
};

constexpr Item kSettingsTail[] = {{ItemOp::kAllBytes, kParAdaptationThreshold, 0}};
constexpr Item kThreshold[] = {{ItemOp::kConstByte, kThresholdCommand, 0},
                               {ItemOp::kAllBytes, kParAdaptationThreshold, 0}};
// Mask 0x40 is bit 6 of the same status byte whose bit 0 tells generation 4 that the adapter link
// is active.
constexpr gen2::Placement kFrame[] = {
    {gen2::ImageBlock::kAbsolute, 69, kParObdOpenLoop, gen2::PlaceOp::kBit, 0, 1, 0x40},
};

}  // namespace

std::span<const ParamRow> ParamTable() {
  return kParams;
}

std::span<const ListEntry> ListEntries() {
  return kListEntries;
}

std::span<const gen2::Item> SettingsBlockTail() {
  return kSettingsTail;
}

std::span<const gen2::Item> ThresholdItems() {
  return kThreshold;
}

std::span<const gen2::Placement> LiveFrameTable() {
  return kFrame;
}

}  // namespace vexo::gen5
