#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/params/VirtualVexoInternalParam.h"

class TVirtualVexoTransmissionPacket;

// The controller-memory image of one parameter: its raw bytes and raw bits
// (one element per bit, 0 or 1) exactly as the controller holds them, and the
// edit transaction that ties a local change to the packet writing it:
//
//   BeginEdit (backup, once per edit) -> change the image -> RequestWrite
//   (the owner packet is queued) -> the packet's OnDone commits the edit, its
//   OnFailed restores the backup.
//
// While a local edit waits to be written, controller answers are not stored
// into the image. The concrete kinds convert between the image and their
// values (DecodeRaw, EncodeRaw).
//
// The parameter subscribes to its owner packet's OnFailed and OnDone and
// unsubscribes when it is destroyed or given another owner, so the owner
// packet must outlive the parameter (or be detached with SetOwnerPacket).
class TVirtualVexoHardParameter : public TVirtualVexoInternalParam {
 public:
  explicit TVirtualVexoHardParameter(TVirtualVexoTransmissionPacket* ownerPacket);
  ~TVirtualVexoHardParameter() override;

  void RefreshChangedFlag() override {}
  // Stores the model and marks the image for decoding and encoding.
  void SetVirtualVexo(TVirtualVexoBase* model) override;
  std::string GetClassName() const override;
  // Record: bit count N and byte count M (32-bit signed), N bit bytes, M bytes.
  void SaveRaw(TSerializacjaDanych& stream) override;
  // Loads a record whose counts match this parameter; skips a well-formed
  // record of other sizes, leaving the parameter unchanged. A record with a
  // negative count, or counts reaching past the end of the stream, is
  // corrupt: EReadError, the parameter unchanged and the position right after
  // the two counts (it never moves back).
  void LoadRaw(TSerializacjaDanych& stream) override;

  virtual void SetOwnerPacket(TVirtualVexoTransmissionPacket* ownerPacket);
  virtual TVirtualVexoTransmissionPacket* GetOwnerPacket() const { return owner_packet_; }
  // Hands the image to the owner packet (or commits at once without one),
  // then marks the image for decoding so the value shown is what is written.
  virtual void RequestWrite();
  virtual bool IsWriteInProgress() const { return write_in_progress_; }
  virtual void SetAutoSend(bool autoSend) { auto_send_ = autoSend; }
  virtual void ClearSendPending() { send_pending_ = false; }
  // Skips one raw image record; a corrupt one throws as in LoadRaw.
  virtual void SkipRaw(TSerializacjaDanych& stream);
  // Answer byte from the controller; dropped while a local edit is pending.
  virtual void PutReceivedByte(unsigned position, std::uint8_t value);
  // Answer bit (the byte's bit under a one-bit mask); dropped while a local
  // edit is pending.
  virtual void PutReceivedBit(unsigned position, std::uint8_t answerByte, std::uint8_t mask);
  virtual void PutReceivedBitValue(unsigned position, std::uint8_t value);
  virtual std::uint8_t GetByteToSend(unsigned position) const;
  virtual std::uint8_t GetBitToSend(unsigned position) const;
  // Sets or clears the mask bit of a request byte from the raw bit.
  virtual void PutBitToSend(unsigned position, std::uint8_t* requestByte, std::uint8_t mask) const;
  virtual int GetByteCount() const { return static_cast<int>(raw_bytes_.size()); }
  virtual int GetBitCount() const { return static_cast<int>(raw_bits_.size()); }
  virtual std::uint8_t GetFirstByte() const { return raw_bytes_.at(0); }

  // Opens an edit: the first call of an edit keeps a backup of the image.
  void BeginEdit();
  // The owner packet's OnFailed: restores the backup of an open edit.
  void OnPacketFailed();
  // The owner packet's OnDone: the image stays as edited.
  void OnPacketDone();
  // 1 when the byte has the bit of a one-bit mask set; 0 otherwise, and for
  // any other mask.
  static std::uint8_t TestBit(std::uint8_t byte, std::uint8_t mask);

  // Positions outside the image raise std::out_of_range and change nothing.

 protected:
  // The record's two counts, checked against what the stream still holds.
  struct RecordCounts {
    int bits;
    int bytes;
  };
  static RecordCounts ReadRecordCounts(TSerializacjaDanych& stream);

  bool edit_open_ = false;
  std::vector<std::uint8_t> backup_bytes_;
  std::vector<std::uint8_t> backup_bits_;
  TVirtualVexoBase* model_ = nullptr;
  bool auto_send_ = true;
  bool send_pending_ = false;
  bool write_in_progress_ = false;
  std::vector<std::uint8_t> raw_bytes_;
  std::vector<std::uint8_t> raw_bits_;
  bool decode_pending_ = true;
  bool encode_pending_ = true;

 private:
  void Subscribe();
  void Unsubscribe();

  TVirtualVexoTransmissionPacket* owner_packet_;
};
