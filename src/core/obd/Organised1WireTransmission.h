#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/foundation/VirtualVexoTimeCounter.h"

class TVirtualVexoTransmissionPacket;

// The model whose packets frame every adapter sequence: the opening packet
// (sub-command 64, header flag 1), the default probe (the adapter identity
// with 12 attempts) and the closing packet (sub-command 64, header flag 0).
class IAdapterSequenceOwner {
 public:
  virtual ~IAdapterSequenceOwner() = default;
  virtual boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterOpeningPacket() const = 0;
  virtual boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterDefaultProbe() const = 0;
  virtual boost::shared_ptr<TVirtualVexoTransmissionPacket> GetAdapterClosingPacket() const = 0;
};

// A sequencer of OBD-adapter exchanges over the controller's 1-Wire line: it
// runs a list of adapter packets and pauses strictly one after the other and
// reports once, at the end, whether the sequence succeeded. Prepare frames
// every list the same way: the opening packet, the probe twice, the owner's
// entries and, unless switched off, the closing packet. A failure among the
// first three entries (or of any entry with StopOnAnyFailure) aborts the
// sequence and sends the closing packet; a failure of a later entry is passed
// over, its owner reads it from that packet. GUI thread only.
class TOrganised1WireTransmission {
 public:
  static constexpr double kPauseSeconds = 1.0;
  static constexpr int kGuardedEntries = 3;

  explicit TOrganised1WireTransmission(IAdapterSequenceOwner* owner);
  ~TOrganised1WireTransmission();
  TOrganised1WireTransmission(const TOrganised1WireTransmission&) = delete;
  TOrganised1WireTransmission& operator=(const TOrganised1WireTransmission&) = delete;

  // Position -1 and no entries; the rest stays.
  void Clear();
  void AddPacket(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet);
  // One interval of the time counter (1 s).
  void AddPause();
  // Opening packet first, the probe (or the owner's default) at 1 and 2,
  // the closing packet last when ClosingOn.
  void Prepare();
  // Nothing while a sequence runs.
  void Start();
  // The step handler: the entry before the position has ended; the next
  // one starts.
  void Step();
  // Whether the last sequence that ended succeeded; kept while a new one
  // runs.
  bool GetResult() const { return result_; }
  bool IsRunning() const { return running_; }
  int GetPosition() const { return position_; }
  const std::vector<boost::shared_ptr<TVirtualVexoTransmissionPacket>>& GetEntries() const { return entries_; }
  TVirtualVexoTimeCounter& GetTimeCounter() { return counter_; }

  bool StopOnAnyFailure = false;
  bool ClosingOn = true;
  // Empty: the owner's default probe.
  boost::shared_ptr<TVirtualVexoTransmissionPacket> Probe;

  TVirtualVexoEvent OnFinished;
  TVirtualVexoEvent OnSucceeded;
  TVirtualVexoEvent OnFailed;

 private:
  void Listen(TVirtualVexoTransmissionPacket* packet);
  void StopListening();
  void Finish(bool succeeded);
  // Whether a packet that was just sent, and whose end the step handler has
  // not heard, is no longer waiting in its queue: its end was reported
  // inside the send and dropped on the way.
  static bool EndWasReportedUnheard(const TVirtualVexoTransmissionPacket& packet);

  IAdapterSequenceOwner* owner_;
  TVirtualVexoTimeCounter counter_;
  bool result_ = false;
  bool running_ = false;
  int position_ = -1;
  std::vector<boost::shared_ptr<TVirtualVexoTransmissionPacket>> entries_;
  int guarded_count_ = 0;
  // What the step handler listens to: a packet, or the time counter of a
  // pause; nothing between entries. Kept apart from the list, which the
  // owner may rebuild while an entry is in flight.
  TVirtualVexoTransmissionPacket* listened_packet_ = nullptr;
  bool listening_ = false;
  // Steps taken so far: tells a send whether its entry's end was heard
  // inside it.
  unsigned steps_ = 0;
  // Expires with the sequencer, for a send whose handlers destroy it.
  std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};
