#pragma once

#include "core/foundation/VirtualVexoEvent.h"

class TAVirtualVexoCommPortSocket;

// A request the program sends to the controller again and again: queued in a
// transmission queue, started on a logical channel by the queue's pump and
// completed by it. The outcome is announced through the four events; the
// parameters a packet writes commit their edits on OnDone and roll them back
// on OnFailed.
class TVirtualVexoTransmissionPacket {
 public:
  TVirtualVexoTransmissionPacket() = default;
  virtual ~TVirtualVexoTransmissionPacket() = default;
  TVirtualVexoTransmissionPacket(const TVirtualVexoTransmissionPacket&) = delete;
  TVirtualVexoTransmissionPacket& operator=(const TVirtualVexoTransmissionPacket&) = delete;

  // The queue appends the packet even when it already is its last entry.
  bool AllowDuplicates = false;
  // Failed, refused by the queue, or cancelled.
  TVirtualVexoEvent OnFailed;
  // Completed successfully, or completed without sending by a paused queue.
  TVirtualVexoEvent OnDone;
  // The request was put on the channel.
  TVirtualVexoEvent OnSent;
  // The packet queued itself again after a bad answer.
  TVirtualVexoEvent OnRetried;

  // Queues the packet; a refusal ends in OnFailed.
  virtual void Send() = 0;
  // Builds the request, programs the channel and starts the transfer.
  virtual void Start(TAVirtualVexoCommPortSocket* channel) = 0;
  // Abandons the transfer in flight; ends in OnFailed.
  virtual void Cancel() = 0;
  // Called once the channel's transfer has ended: notifies OnDone or
  // OnFailed, or queues the packet again and notifies OnRetried.
  virtual void TakeAnswer(TAVirtualVexoCommPortSocket* channel) = 0;
  virtual bool WasSuccessful() const = 0;
};
