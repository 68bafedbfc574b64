#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"

class TAVirtualVexoCommPortSocket;
class TVirtualVexoTransmissionPacket;

// Serialises the packets of one model onto one or more logical channels of
// a port. Packets are queued with a priority; once per processing tick the
// pump (Process) starts the best queued packet on every idle channel and
// hands one finished transfer back to its packet. Every packet the pump
// takes gets an outcome: started, done, or failed.
//
// Pauses: Pause refuses new packets as failed, and fails the queued ones the
// pump takes; PauseCompleting reports new and queued packets done without
// sending them (settings applied locally while the controller must not be
// disturbed). A queue without a channel (a model without a port, or after a
// disconnect) completes the packets it takes as done: offline editing.
//
// The queue forwards the failed, done and retried events of the packets it
// has started through its own events. It does not own the packets or the
// channels; it must outlive the packets it has started (they keep its
// forwarding subscriptions).
class TVirtualVexoTransmissionQueue {
 public:
  // AddPacket results.
  static constexpr std::uint8_t kAccepted = 0;
  static constexpr std::uint8_t kRefused = 1;
  static constexpr std::size_t kMaxPending = 250;

  TVirtualVexoTransmissionQueue();
  virtual ~TVirtualVexoTransmissionQueue();
  TVirtualVexoTransmissionQueue(const TVirtualVexoTransmissionQueue&) = delete;
  TVirtualVexoTransmissionQueue& operator=(const TVirtualVexoTransmissionQueue&) = delete;

  // Serves exactly this channel; null detaches the queue (one empty entry).
  void SetChannel(TAVirtualVexoCommPortSocket* channel);
  // Serves these channels, in this order. A packet in flight on a channel
  // that is replaced would never be completed: its channel is released and
  // the packet cancelled first.
  void SetChannels(const std::vector<TAVirtualVexoCommPortSocket*>& channels);
  // Queues a packet: kAccepted (queued, merged with the same packet already
  // last in the list, or completed at once by a completing pause) or
  // kRefused (plainly paused: the packet's OnFailed is notified here; 250
  // entries queued: nothing is notified, the caller reports it).
  std::uint8_t AddPacket(TVirtualVexoTransmissionPacket* packet, unsigned priority);

  // Protocol hook, run when the pump has taken a packet for a channel: true
  // lets the packet start, false fails it.
  virtual bool PreparePacket(TVirtualVexoTransmissionPacket* packet, unsigned priority);
  // Fails every queued packet and cancels every packet in flight (releasing
  // its channel); the queue's own failed and done events stay quiet.
  virtual void Clear();
  virtual void Pause();
  virtual void PauseCompleting();
  virtual void Resume();
  // The pump: at most one completed transfer per call.
  virtual void Process();
  // Packets queued, or any channel with a packet in flight.
  virtual bool IsBusy() const;
  virtual bool IsEmpty() const;
  // Packets queued, or every channel occupied (by this queue or otherwise).
  virtual bool IsWorking() const;
  // The packet last taken for the only channel; null with several channels.
  virtual TVirtualVexoTransmissionPacket* GetCurrentPacket() const;
  virtual bool ContainsPacket(const TVirtualVexoTransmissionPacket* packet) const;

  bool IsPaused() const { return paused_; }
  std::size_t GetPendingCount() const { return pending_.size(); }

  // Forward the outcomes of the packets this queue started.
  TVirtualVexoEvent OnFailed;
  TVirtualVexoEvent OnDone;
  TVirtualVexoEvent OnRetried;

 private:
  struct Entry {
    TVirtualVexoTransmissionPacket* packet;
    unsigned priority;
  };
  struct Slot {
    TAVirtualVexoCommPortSocket* channel = nullptr;
    // A packet is in flight on the channel and has not been completed.
    bool busy = false;
    TVirtualVexoTransmissionPacket* current = nullptr;
  };

  // Takes the best queued packet for an idle slot and starts, completes or
  // fails it.
  void StartNext(std::size_t index);
  // Removes and returns the entry of the greatest priority (the earliest
  // queued among equals).
  Entry TakeBest();
  // Releases the slot's channel and cancels its packet in flight, with the
  // queue's own failed and done events quiet.
  void AbandonSlots();
  void Subscribe(TVirtualVexoTransmissionPacket* packet);
  void ForwardFailed() { OnFailed.Notify(); }
  void ForwardDone() { OnDone.Notify(); }
  void ForwardRetried() { OnRetried.Notify(); }

  bool paused_ = false;
  bool pause_completes_ = false;
  std::vector<Entry> pending_;
  std::vector<Slot> slots_;
  bool in_hook_ = false;
};
