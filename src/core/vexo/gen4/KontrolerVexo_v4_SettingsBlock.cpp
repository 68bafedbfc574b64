// The generation-4 block of the settings file.
#include <cstdint>

#include "core/foundation/SerializacjaDanych.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"

namespace {

constexpr std::uint8_t kFirstFamilyWithTheBlock = 4;
constexpr int kParInjectionTimeTable = 705;
constexpr int kParRpmTable = 706;
constexpr int kRpmTableBytes = 61;
// Bits 0 and 1 of the gas-level sensor kind are in the generation-2 body.
constexpr unsigned kFirstSensorBit = 2;
constexpr unsigned kLastSensorBit = 7;

// One field of the block, in file order.
enum class Field : std::uint8_t {
  kRawImage,       // the parameter's raw image record
  kTableRawImage,  // a raw image record taken only under the axis condition
  kSensorBits,     // raw bits 2 to 7 of 160, one byte each
  kTableBytes,     // the 61 raw bytes of 706, under the axis condition
  kBit,            // raw bit 0, one byte
  kByte,           // raw byte `position`, one byte
};

struct BlockField {
  Field field;
  int number;
  unsigned position;
};

constexpr BlockField kBlock[] = {
    {Field::kRawImage, 700, 0},
    {Field::kRawImage, 701, 0},
    {Field::kTableRawImage, kParInjectionTimeTable, 0},
    {Field::kRawImage, 710, 0},
    {Field::kRawImage, 702, 0},
    {Field::kSensorBits, vexo::logic2::kParGasLevelSensorKind, 0},
    {Field::kTableBytes, kParRpmTable, 0},
    {Field::kBit, 715, 0},
    {Field::kByte, 723, 0},
    {Field::kBit, 725, 0},
    {Field::kBit, 720, 0},
    {Field::kBit, 2011, 0},
    {Field::kBit, 2012, 0},
    {Field::kBit, 2013, 0},
    {Field::kBit, 2014, 0},
    {Field::kBit, 2015, 0},
    {Field::kBit, 2016, 0},
    {Field::kBit, 2017, 0},
    {Field::kBit, 2018, 0},
    {Field::kByte, 721, 0},
    {Field::kByte, 721, 1},
};

}  // namespace

void TKontrolerVexo_v4::WriteGeneration4Block(TSerializacjaDanych& stream) {
  for (const BlockField& entry : kBlock) {
    auto* param = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(entry.number));
    if (!param) continue;
    param->EncodeRaw();
    switch (entry.field) {
      case Field::kRawImage:
      case Field::kTableRawImage:
        param->SaveRaw(stream);
        break;
      case Field::kSensorBits:
        for (unsigned bit = kFirstSensorBit; bit <= kLastSensorBit; ++bit) {
          stream.WriteChar(static_cast<char>(param->GetBitToSend(bit)));
        }
        break;
      case Field::kTableBytes:
        for (int i = 0; i < kRpmTableBytes; ++i) {
          stream.WriteChar(static_cast<char>(param->GetByteToSend(static_cast<unsigned>(i))));
        }
        break;
      case Field::kBit:
        stream.WriteChar(static_cast<char>(param->GetBitToSend(0)));
        break;
      case Field::kByte:
        stream.WriteChar(static_cast<char>(param->GetByteToSend(entry.position)));
        break;
    }
  }
}

void TKontrolerVexo_v4::ReadGeneration4Block(TSerializacjaDanych& stream, std::uint8_t family,
                                             const std::int32_t* identity) {
  if (family < kFirstFamilyWithTheBlock) return;
  // The address tables belong to the controller type they were saved from.
  const bool tables = HasKorekcjaOdObrotow() || TypeFromIdentity(identity) == GetTypSterownika();
  for (const BlockField& entry : kBlock) {
    auto* param = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(entry.number));
    switch (entry.field) {
      case Field::kRawImage:
      case Field::kTableRawImage:
        if (param && (entry.field == Field::kRawImage || tables)) {
          param->LoadRaw(stream);
        } else if (param) {
          param->SkipRaw(stream);
        }
        break;
      case Field::kSensorBits:
        for (unsigned bit = kFirstSensorBit; bit <= kLastSensorBit; ++bit) {
          const auto value = static_cast<std::uint8_t>(stream.ReadChar());
          if (param) param->PutReceivedBitValue(bit, value);
        }
        break;
      case Field::kTableBytes:
        for (int i = 0; i < kRpmTableBytes; ++i) {
          const auto value = static_cast<std::uint8_t>(stream.ReadChar());
          if (param && tables) param->PutReceivedByte(static_cast<unsigned>(i), value);
        }
        break;
      case Field::kBit: {
        const auto value = static_cast<std::uint8_t>(stream.ReadChar());
        if (param) param->PutReceivedBitValue(0, value);
        break;
      }
      case Field::kByte: {
        const auto value = static_cast<std::uint8_t>(stream.ReadChar());
        if (param) param->PutReceivedByte(entry.position, value);
        break;
      }
    }
  }
}
