#include "core/link/VirtualVexoTransmissionQueue.h"

#include "core/foundation/ClosureList.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/link/VirtualVexoTransmissionPacket.h"

namespace {

// Keeps a queue's forwarded failed and done events quiet for a scope: the
// outcomes of a clear-down reach the packets' own subscribers only.
class QuietOutcomes {
 public:
  QuietOutcomes(TVirtualVexoEvent& failed, TVirtualVexoEvent& done) : failed_(failed), done_(done) {
    failed_.Disable();
    done_.Disable();
  }
  ~QuietOutcomes() {
    failed_.Enable();
    done_.Enable();
  }
  QuietOutcomes(const QuietOutcomes&) = delete;
  QuietOutcomes& operator=(const QuietOutcomes&) = delete;

 private:
  TVirtualVexoEvent& failed_;
  TVirtualVexoEvent& done_;
};

}  // namespace

TVirtualVexoTransmissionQueue::TVirtualVexoTransmissionQueue() = default;

TVirtualVexoTransmissionQueue::~TVirtualVexoTransmissionQueue() = default;

void TVirtualVexoTransmissionQueue::SetChannel(TAVirtualVexoCommPortSocket* channel) {
  SetChannels({channel});
}

void TVirtualVexoTransmissionQueue::SetChannels(const std::vector<TAVirtualVexoCommPortSocket*>& channels) {
  AbandonSlots();
  slots_.assign(channels.size(), Slot{});
  for (std::size_t i = 0; i < channels.size(); ++i) slots_[i].channel = channels[i];
}

void TVirtualVexoTransmissionQueue::AbandonSlots() {
  QuietOutcomes quiet(OnFailed, OnDone);
  for (Slot& slot : slots_) {
    if (!slot.busy) continue;
    if (slot.channel != nullptr) slot.channel->Release();
    TVirtualVexoTransmissionPacket* packet = slot.current;
    slot.busy = false;
    slot.current = nullptr;
    packet->Cancel();
  }
}

std::uint8_t TVirtualVexoTransmissionQueue::AddPacket(TVirtualVexoTransmissionPacket* packet, unsigned priority) {
  if (packet == nullptr) return kRefused;
  if (paused_) {
    if (pause_completes_) {
      packet->OnDone.Notify();
      return kAccepted;
    }
    packet->OnFailed.Notify();
    return kRefused;
  }
  if (pending_.size() >= kMaxPending) return kRefused;
  // Only the last entry is compared: the same packet further up is queued
  // again, so a request made after other requests keeps its place behind them.
  if (!packet->AllowDuplicates && !pending_.empty() && pending_.back().packet == packet) {
    if (priority > pending_.back().priority) pending_.back().priority = priority;
    return kAccepted;
  }
  pending_.push_back(Entry{packet, priority});
  return kAccepted;
}

bool TVirtualVexoTransmissionQueue::PreparePacket(TVirtualVexoTransmissionPacket* /*packet*/, unsigned /*priority*/) {
  return true;
}

void TVirtualVexoTransmissionQueue::Clear() {
  QuietOutcomes quiet(OnFailed, OnDone);
  // Packets that the failure handlers queue anew stay queued.
  std::vector<Entry> queued;
  queued.swap(pending_);
  for (const Entry& entry : queued) entry.packet->OnFailed.Fire();
  for (Slot& slot : slots_) {
    if (slot.channel != nullptr) slot.channel->Release();
    if (!slot.busy) continue;
    TVirtualVexoTransmissionPacket* packet = slot.current;
    slot.busy = false;
    slot.current = nullptr;
    packet->Cancel();
  }
}

void TVirtualVexoTransmissionQueue::Pause() {
  paused_ = true;
  pause_completes_ = false;
}

void TVirtualVexoTransmissionQueue::PauseCompleting() {
  paused_ = true;
  pause_completes_ = true;
}

void TVirtualVexoTransmissionQueue::Resume() {
  paused_ = false;
}

TVirtualVexoTransmissionQueue::Entry TVirtualVexoTransmissionQueue::TakeBest() {
  std::size_t best = 0;
  for (std::size_t i = 1; i < pending_.size(); ++i) {
    if (pending_[i].priority > pending_[best].priority) best = i;
  }
  const Entry entry = pending_[best];
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(best));
  return entry;
}

void TVirtualVexoTransmissionQueue::Subscribe(TVirtualVexoTransmissionPacket* packet) {
  packet->OnFailed.AddEvent(this, &TVirtualVexoTransmissionQueue::ForwardFailed);
  packet->OnDone.AddEvent(this, &TVirtualVexoTransmissionQueue::ForwardDone);
  packet->OnRetried.AddEvent(this, &TVirtualVexoTransmissionQueue::ForwardRetried);
}

void TVirtualVexoTransmissionQueue::StartNext(std::size_t index) {
  // A channel that something else keeps busy cannot take a packet now; the
  // packet stays queued for a later pass instead of being taken and lost.
  TAVirtualVexoCommPortSocket* channel = slots_[index].channel;
  if (channel != nullptr && !paused_ && channel->IsBusy()) return;

  const Entry entry = TakeBest();
  TVirtualVexoTransmissionPacket* packet = entry.packet;
  bool prepared = false;
  {
    TFiringScope hook(in_hook_);  // a pump run from inside the hook does nothing
    prepared = PreparePacket(packet, entry.priority);
  }
  // The hook's subscribers may have changed the queue's channels.
  Slot* slot = index < slots_.size() ? &slots_[index] : nullptr;
  const auto finishWithout = [&](TVirtualVexoEvent& outcome) {
    if (slot != nullptr) {
      slot->busy = false;
      slot->current = packet;
    }
    outcome.Notify();
  };

  if (!prepared) return finishWithout(packet->OnFailed);
  // A plain pause holds everything back: nothing reaches the controller, and
  // nothing is reported as written either.
  if (paused_ && !pause_completes_) return finishWithout(packet->OnFailed);
  channel = slot != nullptr ? slot->channel : nullptr;
  if (paused_ || channel == nullptr) return finishWithout(packet->OnDone);
  if (channel->IsBusy()) {
    // The hook's subscribers put the channel to work: the packet waits first
    // in line for the next pass.
    pending_.insert(pending_.begin(), entry);
    return;
  }
  slot->busy = true;
  slot->current = packet;
  Subscribe(packet);
  packet->Start(channel);
}

void TVirtualVexoTransmissionQueue::Process() {
  if (in_hook_) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].busy && !pending_.empty()) StartNext(i);
    if (i >= slots_.size()) return;
    Slot& slot = slots_[i];
    // A transfer that ended at once (a closed port) is completed in this call.
    if (slot.busy && slot.channel != nullptr && !slot.channel->IsInTransfer()) {
      slot.busy = false;
      slot.current->TakeAnswer(slot.channel);
      return;  // one answer handler per tick
    }
  }
}

bool TVirtualVexoTransmissionQueue::IsBusy() const {
  if (!pending_.empty()) return true;
  for (const Slot& slot : slots_) {
    if (slot.busy) return true;
  }
  return false;
}

bool TVirtualVexoTransmissionQueue::IsEmpty() const {
  return pending_.empty();
}

bool TVirtualVexoTransmissionQueue::IsWorking() const {
  if (!pending_.empty()) return true;
  // Without any channel nothing can be in flight.
  if (slots_.empty()) return false;
  for (const Slot& slot : slots_) {
    if (slot.channel == nullptr) return false;
    if (!slot.channel->IsBusy() && !slot.busy) return false;
  }
  return true;
}

TVirtualVexoTransmissionPacket* TVirtualVexoTransmissionQueue::GetCurrentPacket() const {
  return slots_.size() == 1 ? slots_[0].current : nullptr;
}

bool TVirtualVexoTransmissionQueue::ContainsPacket(const TVirtualVexoTransmissionPacket* packet) const {
  for (const Entry& entry : pending_) {
    if (entry.packet == packet) return true;
  }
  return false;
}
