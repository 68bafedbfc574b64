#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

// A request to the OBD adapter that the controller relays over its 1-Wire
// line: a protocol-2 packet with the command letter R whose request starts
// with a 10-byte adapter header and whose answer must echo the adapter
// sub-command.
//
// Request: F0, 'R', length (16 bits, low byte first: the bytes after it up
// to the checksum), command, 1, the adapter's time-out in ms (80 % of the
// packet's, low byte first), header flag (0 or 1), sub-command, the item
// bytes, the 8-bit sum.
//
// Answer of A bytes: F0, A (16 bits, high byte first), 'R', one byte nobody
// reads, sub-command | 0x80 (checked when A > 6), A - 7 data bytes, the sum.
// An adapter data length d expects an answer of d + 7 bytes; an 8-byte
// answer whose data byte is 0x81 or 0x83 reports that the adapter refused
// the request, although the exchange itself succeeded.
class TVXAdapterOBDPacket : public TVXTransmissionCombinedPacket_v2 {
 public:
  static constexpr std::uint8_t kAddress = 0xF0;
  static constexpr std::uint8_t kRelayCommand = 0x52;  // 'R'
  static constexpr int kHeaderBytes = 10;
  static constexpr int kDefaultTimeoutMs = 1000;
  // The adapter answers with the sub-command with this bit set.
  static constexpr std::uint8_t kAnswerBit = 0x80;

  TVXAdapterOBDPacket(TVirtualVexoTransmissionQueue* queue, unsigned priority, bool modifiesSettings);
  // Without a queue: it cannot be sent, it only builds headers.
  TVXAdapterOBDPacket();
  ~TVXAdapterOBDPacket() override;

  // The packet before, this one, then the packet after, each queued by its
  // own Send.
  void Send() override;
  // False for an 8-byte answer carrying 0x81 or 0x83; otherwise the
  // outcome of the last exchange.
  bool WasSuccessful() const override;
  // The request's length without its checksum: the item bytes and the
  // header.
  int GetDataOffset() const override;
  // The header, then the item bytes.
  void BuildRequestData(std::vector<std::uint8_t>& request) override;
  // The protocol-2 checks, then the sub-command echo for answers longer
  // than 6 bytes.
  bool CheckAnswer(const std::vector<std::uint8_t>& answer) override;
  // Adapter data bytes; bytes 4 and 5 of the answer count as protocol-2
  // data too.
  void SetDataLength(int length) override;
  int GetDataLength() const override;
  // Answer bytes 6 up to the checksum; empty for an answer of 7 bytes or
  // fewer.
  std::vector<std::uint8_t> GetAnswerData() const override;

  // Written as 1 when it is 1, as 0 otherwise.
  virtual void SetHeaderFlag(std::uint8_t flag) { header_flag_ = flag; }
  virtual void SetPacketBefore(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet);
  virtual void SetPacketAfter(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet);
  // `header` becomes exactly the 10 header bytes, the time-out taken from
  // the packet's current one.
  virtual void BuildHeader(std::vector<std::uint8_t>& header);

  std::uint8_t GetHeaderFlag() const { return header_flag_; }

  // Header byte 4 and the adapter request code (header byte 9); the owner
  // writes them before closing the item list.
  std::uint8_t Command = 0;
  std::uint8_t SubCommand = 0;

 protected:
  // The address byte, data length 0, command 0, time-out 1000 ms, header
  // byte 5 = 1, sub-command 0, header flag 0.
  void Init();

 private:
  std::uint8_t address_ = kAddress;
  std::uint8_t header_flag_ = 0;
  boost::shared_ptr<TVirtualVexoTransmissionPacket> before_;
  boost::shared_ptr<TVirtualVexoTransmissionPacket> after_;
  std::uint8_t header_byte5_ = 1;
};
