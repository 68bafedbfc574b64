/*
 * Builds one request out of constant and parameter bytes and bits. The Assign methods append to
 * four parallel item lists and count the space as they go, AssignEnd marks the list complete, and
 * BuildRequestData walks it to produce the bytes. Send queues the packet, and its outcome comes
 * back through OnDone and OnFailed, which set the success flag. The items keep plain pointers to
 * their parameters, so each parameter must outlive its use in the list.
 */
#include "core/link/TransmissionCombinedPacket.h"

#include <algorithm>
#include <stdexcept>

#include "core/params/VirtualVexoHardParameter.h"
#include "core/link/VirtualVexoTransmissionQueue.h"

namespace {

// A request byte holds eight bit items.
constexpr int kBitsPerByte = 8;

}  // namespace

TVXTransmissionCombinedPacket::TVXTransmissionCombinedPacket(TVirtualVexoTransmissionQueue* queue, unsigned priority)
    : priority_(priority), queue_(queue) {
  OnFailed.AddEvent(this, &TVXTransmissionCombinedPacket::OnFailedHandler);
  OnDone.AddEvent(this, &TVXTransmissionCombinedPacket::OnDoneHandler);
}

TVXTransmissionCombinedPacket::~TVXTransmissionCombinedPacket() = default;

std::uint8_t TVXTransmissionCombinedPacket::AddToQueue(unsigned priority) {
  if (queue_ == nullptr) return TVirtualVexoTransmissionQueue::kRefused;
  return queue_->AddPacket(this, priority);
}

void TVXTransmissionCombinedPacket::Send() {
  // If the queue announces the refusal itself, OnFailedHandler raises the count during AddToQueue,
  // say from 3 to 4, and the comparison below then prevents a second report.
  const unsigned reported = failure_reports_;
  // A paused queue announces its refusal inside AddPacket; a full one
  // leaves it to the packet.
  if (AddToQueue(priority_) != TVirtualVexoTransmissionQueue::kAccepted && failure_reports_ == reported) {
    OnFailed.Notify();
  }
}

void TVXTransmissionCombinedPacket::Start(TAVirtualVexoCommPortSocket* /*channel*/) {}

void TVXTransmissionCombinedPacket::TakeAnswer(TAVirtualVexoCommPortSocket* /*channel*/) {}

void TVXTransmissionCombinedPacket::OnDoneHandler() {
  success_ = true;
}

void TVXTransmissionCombinedPacket::OnFailedHandler() {
  success_ = false;
  // Only a change in this count matters to Send, so its absolute value carries no meaning.
  ++failure_reports_;
}

// The four lists share one index per item and must grow and shrink together. Constants and the end
// item store a null parameter and position 0.
void TVXTransmissionCombinedPacket::AppendItem(ItemKind kind, std::uint8_t value, TVirtualVexoHardParameter* param,
                                               int position) {
  item_kinds_.push_back(kind);
  item_values_.push_back(value);
  item_params_.push_back(param);
  item_positions_.push_back(position);
}

// Keeps the running size: item_bytes_ counts full bytes and item_bits_ the bits of a started one,
// from 0 to 7. Eight bit items followed by a byte item bring item_bytes_ to 1 and then 2, with
// item_bits_ back at 0.
void TVXTransmissionCombinedPacket::AdvancePosition(bool byteItem) {
  if (byteItem) {
    if (item_bits_ > 0) {  // a byte item closes the started bit byte
      ++item_bytes_;
      item_bits_ = 0;
    }
    ++item_bytes_;
    return;
  }
  ++item_bits_;
  if (item_bits_ == kBitsPerByte) {
    ++item_bytes_;
    item_bits_ = 0;
  }
}

void TVXTransmissionCombinedPacket::AddCarried(TVirtualVexoHardParameter* param) {
  // A linear search keeps the order of first appearance, which a sorted set would lose.
  if (std::find(carried_params_.begin(), carried_params_.end(), param) == carried_params_.end()) {
    carried_params_.push_back(param);
  }
}

void TVXTransmissionCombinedPacket::AssignConstByte(std::uint8_t value) {
  AppendItem(ItemKind::kConstByte, value, nullptr, 0);
  AdvancePosition(true);
}

void TVXTransmissionCombinedPacket::AssignConstBit(std::uint8_t value) {
  AppendItem(ItemKind::kConstBit, value == 1 ? 1 : 0, nullptr, 0);
  AdvancePosition(false);
}

void TVXTransmissionCombinedPacket::AssignByte(TVirtualVexoHardParameter* param, int position) {
  if (param == nullptr) return;
  AppendItem(ItemKind::kParamByte, 0, param, position);
  try {
    param->GetByteToSend(static_cast<unsigned>(position));  // probe: the position must lie in the image
  } catch (const std::out_of_range&) {
    throw std::runtime_error("Error! TVXTransmissionCombinedPacket@AssignByte()");
  }
  AdvancePosition(true);
  AddCarried(param);
}

void TVXTransmissionCombinedPacket::AssignBit(TVirtualVexoHardParameter* param, int position) {
  if (param == nullptr) return;
  AppendItem(ItemKind::kParamBit, 0, param, position);
  try {
    // The bit is read only to check the position; its value is fetched again for each request.
    param->GetBitToSend(static_cast<unsigned>(position));
  } catch (const std::out_of_range&) {
    throw std::runtime_error("Error! TVXTransmissionCombinedPacket@AssignBit()");
  }
  AdvancePosition(false);
  AddCarried(param);
}

void TVXTransmissionCombinedPacket::AssignAllBytes(TVirtualVexoHardParameter* param) {
  if (param == nullptr) return;
  // The byte count is taken now, so a parameter whose image grows later still sends only the bytes
  // listed here.
  for (int i = 0; i < param->GetByteCount(); ++i) {
    AppendItem(ItemKind::kParamByte, 0, param, i);
    try {
      param->GetByteToSend(static_cast<unsigned>(i));
    } catch (const std::out_of_range&) {
      throw std::runtime_error("Error! TVXTransmissionCombinedPacket@AssignAllBytes()");
    }
    AdvancePosition(true);
  }
  AddCarried(param);  // a parameter without bytes is carried too
}

void TVXTransmissionCombinedPacket::AssignEnd() {
  // The end item takes no space, so AdvancePosition is not called for it.
  AppendItem(ItemKind::kEnd, 0, nullptr, 0);
  complete_ = true;
}

// Expects the end item to be last. The size counters and carried parameters stay as they are,
// which fits an end item because it added to neither.
void TVXTransmissionCombinedPacket::RemoveEnd() {
  if (item_kinds_.empty()) return;
  item_kinds_.pop_back();
  item_values_.pop_back();
  item_params_.pop_back();
  item_positions_.pop_back();
  complete_ = false;
}

// Empties the composition only; the queue, the priority, the last outcome and the failure count
// remain.
void TVXTransmissionCombinedPacket::ClearItems() {
  item_kinds_.clear();
  item_values_.clear();
  item_params_.clear();
  item_positions_.clear();
  carried_params_.clear();
  item_bytes_ = 0;
  item_bits_ = 0;
  complete_ = false;
}

std::vector<TVirtualVexoHardParameter*> TVXTransmissionCombinedPacket::GetParams() const {
  return carried_params_;
}

int TVXTransmissionCombinedPacket::GetDataOffset() const {
  // Two full bytes and three started bits give 3.
  return item_bytes_ + (item_bits_ > 0 ? 1 : 0);
}

void TVXTransmissionCombinedPacket::BuildRequestData(std::vector<std::uint8_t>& request) {
  // Writing starts behind whatever the request already holds, and the new bytes start as zero, so
  // a bit group that never fills up leaves its byte zero.
  std::size_t write = request.size();
  request.resize(write + static_cast<std::size_t>(GetDataOffset()), 0);

  // Values first: a parameter named by several items is encoded by the first
  // call; the later ones find nothing pending.
  for (std::size_t i = 0; i < item_kinds_.size(); ++i) {
    if (item_kinds_[i] == ItemKind::kParamByte || item_kinds_[i] == ItemKind::kParamBit) item_params_[i]->EncodeRaw();
  }

  // Bits enter from the right and push earlier ones left, so the items 1, 0, 1 followed by five
  // zeros give 0xA0.
  std::uint8_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < item_kinds_.size(); ++i) {
    const auto position = static_cast<unsigned>(item_positions_[i]);
    switch (item_kinds_[i]) {
      case ItemKind::kConstByte:
        accumulator = item_values_[i];
        // Marks the accumulator as full, so byte items and completed bit groups leave through the
        // same write below.
        bits = kBitsPerByte;
        break;
      case ItemKind::kConstBit:
        accumulator = static_cast<std::uint8_t>((accumulator << 1) | (item_values_[i] != 0 ? 1 : 0));
        ++bits;
        break;
      case ItemKind::kParamByte:
        // Read after the encoding pass above, so the byte reflects the parameter's current value.
        accumulator = item_params_[i]->GetByteToSend(position);
        bits = kBitsPerByte;
        break;
      case ItemKind::kParamBit:
        accumulator =
            static_cast<std::uint8_t>((accumulator << 1) | (item_params_[i]->GetBitToSend(position) != 0 ? 1 : 0));
        ++bits;
        break;
      case ItemKind::kEnd:
        break;
    }
    if (bits == kBitsPerByte) {
      // GetDataOffset counted the space; the guard keeps an item list that
      // breaks the composition rule inside the request.
      if (write < request.size()) request[write++] = accumulator;
      accumulator = 0;
      bits = 0;
    }
  }
}
