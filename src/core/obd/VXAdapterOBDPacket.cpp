/*
 * Wraps an item-based request in the adapter's 10-byte header and reads the adapter's answer back
 * out of the controller's reply. Building puts the header, computed from the current fields and
 * time-out, in front of the item bytes. Checking runs the protocol-2 tests first and then compares
 * the echoed sub-command. Success is judged from the stored answer, so a refusal by the adapter
 * counts as failure even when the exchange itself went through.
 */
#include "core/obd/VXAdapterOBDPacket.h"

#include <cmath>

namespace {

constexpr unsigned kStandAlonePriority = 10;
// The adapter gets this share of the packet's time-out, so its answer
// arrives before the PC gives up.
constexpr double kAdapterTimeoutShare = 0.8;
// Bytes of the request before the length field and the field itself.
constexpr int kLengthFieldEnd = 4;
// Failure codes of an 8-byte answer's single data byte.
constexpr std::size_t kFailureAnswerBytes = 8;
constexpr std::size_t kDataStart = 6;
constexpr std::uint8_t kAdapterFailure1 = 0x81;
constexpr std::uint8_t kAdapterFailure3 = 0x83;
// Adapter data length to protocol-2 data length.
constexpr int kProtocolDataExtra = 2;

}  // namespace

TVXAdapterOBDPacket::TVXAdapterOBDPacket(TVirtualVexoTransmissionQueue* queue, unsigned priority, bool modifiesSettings)
    : TVXTransmissionCombinedPacket_v2(queue, priority, modifiesSettings) {
  // Virtual calls made during construction reach this class's versions, so the length 0 set in
  // Init is stored as 2 in the base.
  Init();
}

TVXAdapterOBDPacket::TVXAdapterOBDPacket() : TVXAdapterOBDPacket(nullptr, kStandAlonePriority, false) {}

TVXAdapterOBDPacket::~TVXAdapterOBDPacket() {
  before_.reset();
  after_.reset();
}

void TVXAdapterOBDPacket::Init() {
  address_ = kAddress;
  SetDataLength(0);
  Command = 0;
  SetTimeout(kDefaultTimeoutMs);
  header_byte5_ = 1;
  SubCommand = 0;
  header_flag_ = 0;
}

void TVXAdapterOBDPacket::Send() {
  // Either neighbour may be empty and is then skipped; its outcome does not enter this packet's
  // WasSuccessful.
  if (before_) before_->Send();
  TVXTransmissionCombinedPacket_v2::Send();
  if (after_) after_->Send();
}

bool TVXAdapterOBDPacket::WasSuccessful() const {
  if (answer_.size() == kFailureAnswerBytes &&
      (answer_[kDataStart] == kAdapterFailure1 || answer_[kDataStart] == kAdapterFailure3)) {
    return false;
  }
  return TVXTransmissionCombinedPacket_v2::WasSuccessful();
}

int TVXAdapterOBDPacket::GetDataOffset() const {
  return TVXTransmissionCombinedPacket::GetDataOffset() + kHeaderBytes;
}

void TVXAdapterOBDPacket::BuildRequestData(std::vector<std::uint8_t>& request) {
  std::vector<std::uint8_t> header;
  BuildHeader(header);
  request.insert(request.begin(), header.begin(), header.end());
  // The item layer sizes its output by the (overridden) data offset; only
  // the bytes its items occupy are taken.
  std::vector<std::uint8_t> items;
  // The qualified call goes straight to the item layer, past the protocol-2 class. With 3 item
  // bytes the output is sized for 13 and cut back to 3.
  TVXTransmissionCombinedPacket::BuildRequestData(items);
  items.resize(static_cast<std::size_t>(TVXTransmissionCombinedPacket::GetDataOffset()));
  request.insert(request.end(), items.begin(), items.end());
}

void TVXAdapterOBDPacket::BuildHeader(std::vector<std::uint8_t>& header) {
  header.assign(kHeaderBytes, 0);
  // Counts header bytes 4 to 9 plus the items: 3 item bytes give an offset of 13 and a length of
  // 9.
  const int length = GetDataOffset() - kLengthFieldEnd;
  // The default 1000 ms becomes 800, sent as 0x20, 0x03.
  const auto adapterTimeout = static_cast<unsigned>(std::trunc(GetTimeout() * kAdapterTimeoutShare));
  header[0] = address_;
  header[1] = kRelayCommand;
  header[2] = static_cast<std::uint8_t>(length & 0xFF);
  header[3] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
  header[4] = Command;
  header[5] = header_byte5_;
  header[6] = static_cast<std::uint8_t>(adapterTimeout & 0xFF);
  header[7] = static_cast<std::uint8_t>((adapterTimeout >> 8) & 0xFF);
  header[8] = header_flag_ == 1 ? 1 : 0;
  header[9] = SubCommand;
}

bool TVXAdapterOBDPacket::CheckAnswer(const std::vector<std::uint8_t>& answer) {
  if (!TVXTransmissionCombinedPacket_v2::CheckAnswer(answer)) return false;
  // In a 6-byte answer byte 5 is already the checksum, so the echo is compared from 7 bytes on.
  // Sub-command 0x40 must come back as 0xC0.
  return answer.size() <= kDataStart || answer[5] == (SubCommand | kAnswerBit);
}

void TVXAdapterOBDPacket::SetDataLength(int length) {
  // One adapter byte is stored as 3, which expects an 8-byte answer; GetDataLength takes the 2 off
  // again.
  TVXTransmissionCombinedPacket_v2::SetDataLength(length + kProtocolDataExtra);
}

int TVXAdapterOBDPacket::GetDataLength() const {
  return TVXTransmissionCombinedPacket_v2::GetDataLength() - kProtocolDataExtra;
}

std::vector<std::uint8_t> TVXAdapterOBDPacket::GetAnswerData() const {
  // Keeps the start of the range from passing its end on short answers. A 10-byte answer yields
  // bytes 6 to 8.
  if (answer_.size() <= kDataStart + 1) return {};
  return std::vector<std::uint8_t>(answer_.begin() + kDataStart, answer_.end() - 1);
}

void TVXAdapterOBDPacket::SetPacketBefore(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet) {
  before_ = std::move(packet);
}

void TVXAdapterOBDPacket::SetPacketAfter(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet) {
  after_ = std::move(packet);
}
