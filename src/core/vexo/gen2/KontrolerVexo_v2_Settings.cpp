// Settings files: writing the current format, reading it and the older
// format, deciding whether a file fits the connected controller, and sending
// the loaded settings to it.
#include "core/vexo/gen2/KontrolerVexo_v2.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "core/params/CustomByteParam.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen2/SettingsFile.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

using namespace vexo::settings;

namespace {

// The family a model without a version initializer (tests, tools) accepts
// at most: the newest generation the program knows.
constexpr int kNewestFamily = 9;
// Generation 3 adds no settings of its own: its files are family 2, which
// every generation-2 program reads whole.
constexpr int kGeneration3 = 3;
constexpr int kGeneration2 = 2;
// The gas-level sensor record: int32 2 (its bit count), the two bits, int32 0.
constexpr int kGasLevelRecordBits = 2;
// Type codes of the two VEXO-725 plus variants, which share their settings.
constexpr std::uint8_t kTypePlusEarly = 2;
constexpr std::uint8_t kTypePlus = 3;
// What the older format says of the controller it was written for.
constexpr std::int32_t kOlderModel = 1;
constexpr std::int32_t kOlderType = 0;
constexpr std::int32_t kOlderBoard = 11;

// Skips a record whose counts were checked before.
void SkipRecord(TSerializacjaDanych& stream) {
  const int bits = stream.ReadInt();
  const int bytes = stream.ReadInt();
  stream.Skip(bits);
  stream.Skip(bytes);
}

// The value of a record read through a scratch parameter with the kind and
// settings of `like`; the parameters of the model stay as they are.
std::int32_t DecodeThroughCopy(TSerializacjaDanych& stream, TVirtualVexoInternalParam* like) {
  auto take = [&stream](TVirtualVexoInternalParam& scratch) {
    scratch.LoadRaw(stream);
    scratch.DecodeRaw();
    return static_cast<std::int32_t>(dynamic_cast<TAVirtualVexoScalarParam&>(scratch).GetFirstValue());
  };
  if (auto* table = dynamic_cast<TVXPar_template1ByteCustomParam*>(like)) {
    TVXPar_template1ByteCustomParam scratch(nullptr);
    scratch.CopySettingsFrom(table);
    return take(scratch);
  }
  if (auto* word = dynamic_cast<TVXPar_template2ByteParam*>(like)) {
    TVXPar_template2ByteParam scratch(nullptr, 0, 65535, 1);
    scratch.CopyLimitsFrom(word);
    return take(scratch);
  }
  if (auto* byte = dynamic_cast<TVXPar_template1ByteParam*>(like)) {
    TVXPar_template1ByteParam scratch(nullptr, 0, 255, 1);
    scratch.CopyLimitsFrom(byte);
    return take(scratch);
  }
  SkipRecord(stream);
  return 0;
}

// Single raw bits or bytes, one file byte each. A parameter the model lacks
// is written as zeros, keeping the file in step. The bytes are those the
// controller holds: a local edit is in them already, and encoding the value
// again would pull one the controller holds beyond the range offered for
// its type (a threshold its type does not use, say) to that range's edge.
void WriteSingles(TSerializacjaDanych& stream, const BodyEntry& entry, TVirtualVexoHardParameter* param) {
  for (unsigned i = entry.first; i < static_cast<unsigned>(entry.first + entry.count); ++i) {
    std::uint8_t byte = 0;
    if (param && entry.kind == RecordKind::kBits && static_cast<int>(i) < param->GetBitCount()) {
      byte = param->GetBitToSend(i);
    } else if (param && entry.kind == RecordKind::kBytes && static_cast<int>(i) < param->GetByteCount()) {
      byte = param->GetByteToSend(i);
    }
    stream.WriteChar(static_cast<char>(byte));
  }
}

// Reads the file bytes of a kBits or kBytes entry and puts them into the
// parameter as received; without a parameter they are read and dropped.
void ReadSingles(TSerializacjaDanych& stream, const BodyEntry& entry, TVirtualVexoHardParameter* param) {
  for (unsigned i = entry.first; i < static_cast<unsigned>(entry.first + entry.count); ++i) {
    const auto byte = static_cast<std::uint8_t>(stream.ReadChar());
    if (!param) continue;
    if (entry.kind == RecordKind::kBits && static_cast<int>(i) < param->GetBitCount()) {
      param->PutReceivedBitValue(i, byte);
    } else if (entry.kind == RecordKind::kBytes && static_cast<int>(i) < param->GetByteCount()) {
      param->PutReceivedByte(i, byte);
    }
  }
}

}  // namespace

// ---- Writing ---------------------------------------------------------------------

bool TKontrolerVexo_v2::SaveSettings(TSerializacjaDanych& stream) {
  if (!model_) return false;
  // A file of settings the controller may no longer hold is worse than none.
  if (IsConnected() && !model_->ReadMemoryImage()) return false;

  stream.WriteShortString(kCurrentHeader, kHeaderWidth);
  stream.WriteShortString(kClassTag, kClassTagWidth);
  TAVirtualVexoScalarParam* version = Scalar(vexo::logic2::kParModelVersion);
  int family = version ? static_cast<int>(version->GetFirstValue()) : kGeneration2;
  if (family == kGeneration3) family = kGeneration2;
  stream.WriteByte(static_cast<unsigned char>(family));
  stream.WriteByte(kReservedByte);
  for (const IdentityEntry& record : kIdentityRecords) {
    if (TVirtualVexoInternalParam* param = FindParam(record.written)) {
      param->SaveRaw(stream);
    } else {
      stream.WriteInt(0);
      stream.WriteInt(0);
    }
  }
  WriteSettingsBody(stream);
  return true;
}

void TKontrolerVexo_v2::WriteSettingsBody(TSerializacjaDanych& stream) {
  for (const BodyBlock& block : SettingsBlocks()) {
    for (const BodyEntry& entry : block.entries) {
      TVirtualVexoInternalParam* param = FindParam(entry.number);
      if (entry.kind == RecordKind::kGasLevelSensor) {
        auto* sensor = dynamic_cast<TVirtualVexoHardParameter*>(param);
        stream.WriteInt(kGasLevelRecordBits);
        for (unsigned bit = 0; bit < static_cast<unsigned>(kGasLevelRecordBits); ++bit) {
          const bool present = sensor && static_cast<int>(bit) < sensor->GetBitCount();
          stream.WriteByte(present ? sensor->GetBitToSend(bit) : 0);
        }
        stream.WriteInt(0);
      } else if (entry.kind == RecordKind::kBits || entry.kind == RecordKind::kBytes) {
        WriteSingles(stream, entry, dynamic_cast<TVirtualVexoHardParameter*>(param));
      } else if (entry.kind == RecordKind::kPadding) {
        WriteSingles(stream, entry, nullptr);
      } else if (param) {
        param->SaveRaw(stream);
      } else {
        // An empty record keeps the file in step; readers skip it.
        stream.WriteInt(0);
        stream.WriteInt(0);
      }
    }
  }
}

void TKontrolerVexo_v2::AddSettingsBlocks(std::vector<BodyBlock>& blocks) {
  // Generation 2's block is read from files of every family.
  blocks.push_back(BodyBlock{0, BodyGen2()});
}

std::vector<BodyBlock> TKontrolerVexo_v2::SettingsBlocks() {
  std::vector<BodyBlock> blocks;
  AddSettingsBlocks(blocks);
  return blocks;
}

// ---- Reading ---------------------------------------------------------------------

int TKontrolerVexo_v2::LoadSettings(TSerializacjaDanych& stream, IdentityRecord& identity) {
  const bool watched = std::exchange(watch_next_settings_write_, false);
  if (IsConnected()) WaitForMainQueue();
  loaded_family_ = 0;
  identity[kIdModel] = 0;
  identity[kIdType] = 0;
  identity[kIdBoard] = 0;
  if (!model_) return kSettingsNotAFile;
  try {
    const std::string header = stream.ReadShortString(kHeaderWidth);
    if (header == kOlderHeader) return LoadOlderSettings(stream, identity, watched);
    if (header == kCurrentHeader) return LoadCurrentSettings(stream, identity, watched);
  } catch (const std::exception&) {
    // Whatever was read before the error stays; a file that is not whole is
    // refused before anything changes.
  }
  return kSettingsNotAFile;
}

int TKontrolerVexo_v2::LoadOlderSettings(TSerializacjaDanych& stream, IdentityRecord& identity, bool watched) {
  if (stream.GetSize() != kOlderFileBytes) return kSettingsNotAFile;
  stream.SetPosition(kOlderFirstSettingOffset - 1);
  if (stream.ReadByte() != kOlderFormatVersion) return kSettingsNotAFile;
  identity[kIdModel] = kOlderModel;
  identity[kIdType] = kOlderType;
  identity[kIdBoard] = kOlderBoard;
  // Only the controllers with extended features ever wrote this format.
  if (!IsTypeWithExtendedFeatures()) {
    if (!type_mismatch_allowed_) return kSettingsOtherType;
    type_mismatch_allowed_ = false;
  }

  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kOlderFileBytes), 0);
  stream.ReadBuffer(bytes.data() + kOlderFirstSettingOffset,
                    static_cast<int>(kOlderFileBytes - kOlderFirstSettingOffset));

  if (IsConnected()) {
    OpenSettingsWrite(watched);
    model_->RestoreFactorySettings();
  } else {
    SetDefaults();
  }
  // The bytes go in as if the controller had sent them, which a parameter
  // waiting to send its own value would refuse.
  ClearSendPendingAll();
  for (const OlderField& field : OlderFormat()) {
    auto* param = dynamic_cast<TVirtualVexoHardParameter*>(FindParam(field.number));
    if (!param) continue;
    const std::uint8_t byte = bytes[static_cast<std::size_t>(field.offset)];
    switch (field.op) {
      case OlderOp::kByte:
        param->PutReceivedByte(field.arg, byte);
        break;
      case OlderOp::kBit:
        param->PutReceivedBit(0, byte, field.arg);
        break;
      case OlderOp::kGasLevel:
        param->PutReceivedBit(0, byte, 0x01);
        param->PutReceivedBit(1, byte, 0x02);
        for (int bit = kGasLevelRecordBits; bit < param->GetBitCount(); ++bit)
          param->PutReceivedBitValue(static_cast<unsigned>(bit), 0);
        break;
    }
  }
  if (IsConnected()) SendSettings();
  settings_write_queued_ = true;
  ClearErrors();
  EventSettingsWritten.Fire();
  return kSettingsLoaded;
}

int TKontrolerVexo_v2::LoadCurrentSettings(TSerializacjaDanych& stream, IdentityRecord& identity, bool watched) {
  if (stream.ReadShortString(kClassTagWidth) != kClassTag) return kSettingsNotAFile;
  const int family = stream.ReadByte();
  const bool supported = owner_ ? owner_->IsVersionSupported(static_cast<unsigned>(family)) : family <= kNewestFamily;
  if (!supported) return kSettingsFamilyTooNew;
  stream.ReadByte();  // reserved

  // The load resets the controller before it reads the body: a file that is
  // cut short or corrupt must be refused before that, or it would leave the
  // car with factory settings.
  if (!IsWellFormedBody(stream, family, SettingsBlocks())) return kSettingsNotAFile;

  ReadIdentity(stream, identity);
  if (!IsConnected()) ApplyIdentity(identity.data());
  if (!FitsThisController(identity)) return kSettingsOtherType;
  type_mismatch_allowed_ = false;
  SkipRecord(stream);  // the Windows version the controller asks for

  if (IsConnected()) {
    OpenSettingsWrite(watched);
    model_->RestoreFactorySettings();
    WaitForMainQueue();
  } else {
    SetDefaults();
  }
  if (!IsConnected()) ApplyIdentity(identity.data());
  ClearSendPendingAll();
  ReadSettingsBody(stream, family, identity);
  if (IsConnected()) {
    settings_send_pending_ = true;
    SendSettings();
  }
  settings_write_queued_ = true;
  ClearErrors();
  model_->InitializeParams();
  return kSettingsLoaded;
}

void TKontrolerVexo_v2::ReadIdentity(TSerializacjaDanych& stream, IdentityRecord& identity) {
  for (const IdentityEntry& record : kIdentityRecords) {
    if (record.field < 0) break;  // the last record is skipped by the caller
    identity[static_cast<std::size_t>(record.field)] = DecodeThroughCopy(stream, FindParam(record.decoded_as));
  }
}

bool TKontrolerVexo_v2::FitsThisController(const IdentityRecord& identity) {
  using namespace vexo::logic2;
  const bool sameController = identity[kIdModel] == DecodedValue(kParBootloaderModel) &&
                              identity[kIdType] == DecodedValue(kParBootloaderType) &&
                              identity[kIdBoard] == DecodedValue(kParBootloaderBoard) &&
                              identity[kIdCylinderVariant] == DecodedValue(kParCylinderVariant);
  if (sameController) return true;
  const std::uint8_t fileType = TypeFromIdentity(identity.data());
  const std::uint8_t ownType = GetTypSterownika();
  if (fileType == ownType) return true;
  if ((ownType == kTypePlus && fileType == kTypePlusEarly) || (ownType == kTypePlusEarly && fileType == kTypePlus))
    return true;
  return type_mismatch_allowed_;
}

void TKontrolerVexo_v2::ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity) {
  loaded_family_ = family;
  cut_short_blocks_.clear();
  for (const BodyBlock& block : SettingsBlocks()) {
    // A file of an older family ends before this block; the settings stay
    // at the values the reset gave them.
    if (family < block.family) break;
    for (std::size_t i = 0; i < block.entries.size(); ++i) {
      // A file written when the block was shorter ends between two of its
      // groups (the check before the load refuses any other end): the
      // groups read stay, the others keep their values. Only this block
      // ends; the next one is read from here.
      const BlockEnd end = EndBefore(block.entries, i, stream.GetRemaining());
      if (end == BlockEnd::kGroupStart) {
        cut_short_blocks_.push_back(block.family);
        if (DialogBox) DialogBox->Show(TDialogBox::kInformation, TranslateKey("90_V2"), vexo::message_box::kOk);
      }
      if (end != BlockEnd::kNever) break;
      const BodyEntry& entry = block.entries[i];
      TVirtualVexoInternalParam* param = FindParam(entry.number);
      if (entry.kind == RecordKind::kGasLevelSensor) {
        stream.ReadInt();
        const std::uint8_t bit0 = stream.ReadByte();
        const std::uint8_t bit1 = stream.ReadByte();
        stream.ReadInt();
        auto* sensor = dynamic_cast<TVirtualVexoHardParameter*>(param);
        if (!sensor) continue;
        sensor->PutReceivedBitValue(0, bit0);
        sensor->PutReceivedBitValue(1, bit1);
        for (int bit = kGasLevelRecordBits; bit < sensor->GetBitCount(); ++bit)
          sensor->PutReceivedBitValue(static_cast<unsigned>(bit), 0);
        continue;
      }
      if (entry.kind == RecordKind::kPadding) {
        ReadSingles(stream, entry, nullptr);
        continue;
      }
      const bool wanted = entry.when == LoadWhen::kAlways || IsSettingsEntryLoaded(entry.when, identity);
      if (entry.kind == RecordKind::kBits || entry.kind == RecordKind::kBytes) {
        ReadSingles(stream, entry, wanted ? dynamic_cast<TVirtualVexoHardParameter*>(param) : nullptr);
      } else if (param && wanted) {
        param->LoadRaw(stream);
      } else {
        SkipRecord(stream);
      }
    }
  }
}

bool TKontrolerVexo_v2::IsSettingsEntryLoaded(LoadWhen when, const IdentityRecord& identity) {
  const bool sameType = TypeFromIdentity(identity.data()) == GetTypSterownika();
  switch (when) {
    case LoadWhen::kAlways:
      return true;
    case LoadWhen::kRpmCorrection:
      return HasKorekcjaOdObrotow() || sameType;
    case LoadWhen::kTemperatureCorrection:
      return HasKorekcjaOdTemperatury() || sameType;
    case LoadWhen::kAdaptation3D:
      // Only the generation-7 logic knows the brand's 3-D adaptation.
      return false;
    case LoadWhen::kPressureCorrection:
      // Only the generation-8 logic knows the brand's pressure correction.
      return false;
  }
  return false;
}

int TKontrolerVexo_v2::GetLoadedSettingsFamily() {
  return loaded_family_;
}

bool TKontrolerVexo_v2::IsSettingsBlockCutShort(int generation) const {
  return std::find(cut_short_blocks_.begin(), cut_short_blocks_.end(), generation) != cut_short_blocks_.end();
}

void TKontrolerVexo_v2::AllowTypeMismatchOnce() {
  type_mismatch_allowed_ = true;
}

bool TKontrolerVexo_v2::IsTypeMismatchAllowed() {
  return type_mismatch_allowed_;
}

void TKontrolerVexo_v2::WatchNextSettingsWrite() {
  watch_next_settings_write_ = true;
}

bool TKontrolerVexo_v2::IsSettingsWriteOpen() const {
  return settings_write_open_;
}

void TKontrolerVexo_v2::OpenSettingsWrite(bool watched) {
  settings_write_open_ = true;
  settings_write_queued_ = false;
  settings_write_watched_ = watched;
}

void TKontrolerVexo_v2::CheckSettingsWrite() {
  if (!settings_write_open_) return;
  if (!IsConnected()) {
    // The reset may have gone through and the file's settings not: the
    // controller may be left with its factory settings.
    settings_write_open_ = false;
    if (std::exchange(settings_write_watched_, false)) EventSettingsWriteCut.Fire();
    return;
  }
  // Every request of the write has been carried out: one that failed would
  // have ended the connection.
  if (settings_write_queued_ && main_queue_ && !main_queue_->IsWorking()) {
    settings_write_open_ = false;
    settings_write_watched_ = false;
  }
}

bool TKontrolerVexo_v2::WaitForMainQueue() {
  if (!model_ || !main_queue_ || !IsConnected() || !model_->GetChannel()) return false;
  // The image request is the longest exchange of the protocol: a bound for
  // whatever is queued.
  return model_->WaitWhileWorking(*main_queue_, *model_->GetPacket(vexo::gen2::Packet::kMemoryImage), false);
}
