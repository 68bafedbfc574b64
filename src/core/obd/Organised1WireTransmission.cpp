#include "core/obd/Organised1WireTransmission.h"

#include "core/link/TransmissionCombinedPacket.h"
#include "core/link/VirtualVexoTransmissionPacket.h"
#include "core/link/VirtualVexoTransmissionQueue.h"

TOrganised1WireTransmission::TOrganised1WireTransmission(IAdapterSequenceOwner* owner) : owner_(owner) {
  counter_.SetInterval(kPauseSeconds);
}

TOrganised1WireTransmission::~TOrganised1WireTransmission() {
  // A packet in flight outlives the sequencer; it must not call back.
  StopListening();
  Probe.reset();
  entries_.clear();
}

void TOrganised1WireTransmission::Clear() {
  position_ = -1;
  entries_.clear();
}

void TOrganised1WireTransmission::AddPacket(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet) {
  entries_.push_back(std::move(packet));
}

void TOrganised1WireTransmission::AddPause() {
  entries_.emplace_back();
}

void TOrganised1WireTransmission::Prepare() {
  position_ = 0;
  guarded_count_ = kGuardedEntries;
  const boost::shared_ptr<TVirtualVexoTransmissionPacket> probe = Probe ? Probe : owner_->GetAdapterDefaultProbe();
  entries_.insert(entries_.begin(), {owner_->GetAdapterOpeningPacket(), probe, probe});
  if (ClosingOn) entries_.push_back(owner_->GetAdapterClosingPacket());
}

void TOrganised1WireTransmission::Start() {
  if (running_) return;
  running_ = true;
  position_ = 0;
  Step();
}

void TOrganised1WireTransmission::Step() {
  ++steps_;
  const int k = position_;
  const int count = static_cast<int>(entries_.size());
  StopListening();
  if (k > 0 && k - 1 < count) {
    const auto ended = static_cast<std::size_t>(k - 1);
    const TVirtualVexoTransmissionPacket* entry = entries_[ended].get();
    const bool failed = entry != nullptr && !entry->WasSuccessful();
    const bool guarded = StopOnAnyFailure || k - 1 < guarded_count_;
    const bool last = k - 1 == count - 1;
    if (failed && guarded && !last) {
      if (auto closing = owner_->GetAdapterClosingPacket()) closing->Send();
      Finish(false);
      return;
    }
    if (last) {
      // A guarded failure of the last entry ends the sequence failed; the
      // system's own lists never meet it.
      Finish(!(failed && guarded));
      return;
    }
  }
  if (k < 0 || k >= count) return;
  // The position moves before the packet is sent: a queue that refuses the
  // packet reports its end inside Send, and that report must find this
  // entry ended and start the next one.
  position_ = k + 1;
  TVirtualVexoTransmissionPacket* packet = entries_[static_cast<std::size_t>(k)].get();
  Listen(packet);
  if (packet == nullptr) {
    counter_.Restart();
    return;
  }
  const unsigned steps = steps_;
  const std::weak_ptr<const char> alive = alive_;
  packet->Send();
  // A handler run inside the send may have destroyed the sequencer.
  if (alive.expired()) return;
  // A packet sent while one of its own events runs (the probe, listed twice
  // in a row, goes out again from inside its own done event) and completed
  // or refused by its queue inside Send reports into that running event,
  // which drops the nested report. Unheard, the entry would never end and
  // the sequencer would stay running for good: the report counts as the
  // entry's end here, and the packet is not sent again for it.
  if (steps_ == steps && EndWasReportedUnheard(*packet)) Step();
}

bool TOrganised1WireTransmission::EndWasReportedUnheard(const TVirtualVexoTransmissionPacket& packet) {
  // A sent packet either waits in its queue or has reported its end inside
  // the send. Without a known queue the report is awaited as usual.
  const auto* combined = dynamic_cast<const TVXTransmissionCombinedPacket*>(&packet);
  if (combined == nullptr) return false;
  const TVirtualVexoTransmissionQueue* queue = combined->GetQueue();
  return queue == nullptr || !queue->ContainsPacket(&packet);
}

void TOrganised1WireTransmission::Listen(TVirtualVexoTransmissionPacket* packet) {
  StopListening();
  listening_ = true;
  listened_packet_ = packet;
  if (packet != nullptr) {
    packet->OnDone.AddEvent(this, &TOrganised1WireTransmission::Step);
    packet->OnFailed.AddEvent(this, &TOrganised1WireTransmission::Step);
  } else {
    counter_.OnTimeOut.AddEvent(this, &TOrganised1WireTransmission::Step);
  }
}

void TOrganised1WireTransmission::StopListening() {
  if (!listening_) return;
  if (listened_packet_ != nullptr) {
    listened_packet_->OnDone.RemoveEvent(this, &TOrganised1WireTransmission::Step);
    listened_packet_->OnFailed.RemoveEvent(this, &TOrganised1WireTransmission::Step);
  } else {
    counter_.OnTimeOut.RemoveEvent(this, &TOrganised1WireTransmission::Step);
  }
  listening_ = false;
  listened_packet_ = nullptr;
}

void TOrganised1WireTransmission::Finish(bool succeeded) {
  result_ = succeeded;
  running_ = false;
  OnFinished.Fire();
  if (succeeded) {
    OnSucceeded.Fire();
  } else {
    OnFailed.Fire();
  }
}
