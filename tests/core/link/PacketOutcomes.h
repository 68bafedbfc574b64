/*
 * Binds four private handlers to a packet's events for the lifetime of the object, each adding one
 * to a public counter that a test reads directly.
 */
#pragma once

#include "core/link/VirtualVexoTransmissionPacket.h"

namespace testing_support {

// Counts the events a packet announces. Declare it after the packet.
class PacketOutcomes {
 public:
  explicit PacketOutcomes(TVirtualVexoTransmissionPacket& packet) : packet_(packet) {
    packet_.OnDone.AddEvent(this, &PacketOutcomes::Done);
    packet_.OnFailed.AddEvent(this, &PacketOutcomes::Failed);
    packet_.OnSent.AddEvent(this, &PacketOutcomes::Sent);
    packet_.OnRetried.AddEvent(this, &PacketOutcomes::Retried);
  }
  // Runs before the packet's own destructor when declared after it, so packet_ still refers to a
  // live object here.
  ~PacketOutcomes() {
    packet_.OnDone.RemoveEvent(this, &PacketOutcomes::Done);
    packet_.OnFailed.RemoveEvent(this, &PacketOutcomes::Failed);
    packet_.OnSent.RemoveEvent(this, &PacketOutcomes::Sent);
    packet_.OnRetried.RemoveEvent(this, &PacketOutcomes::Retried);
  }
  // The handlers are registered under this object's address, so a copy would count nothing.
  PacketOutcomes(const PacketOutcomes&) = delete;
  PacketOutcomes& operator=(const PacketOutcomes&) = delete;

  // Nothing resets the counters: two completions leave done at 2.
  int done = 0;
  int failed = 0;
  int sent = 0;
  int retried = 0;

 private:
  void Done() { ++done; }
  void Failed() { ++failed; }
  void Sent() { ++sent; }
  void Retried() { ++retried; }

  TVirtualVexoTransmissionPacket& packet_;
};

}  // namespace testing_support
