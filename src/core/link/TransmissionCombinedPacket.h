#pragma once

#include <cstdint>
#include <vector>

#include "core/link/VirtualVexoTransmissionPacket.h"

class TVirtualVexoHardParameter;
class TVirtualVexoTransmissionQueue;

// A packet that carries the raw bytes and bits of several parameters, and
// constant bytes and bits, as one request. A generation composes it once,
// when its model is built, from items in request order (frame head and
// command included, as constant bytes), closes it with AssignEnd and sends
// it whenever it is needed; the parameters' current images go into the
// request every time it is built. Answers are given back to the parameters
// by the model's answer handlers, never by the packet.
//
// Request bytes from items: a constant or parameter byte is one byte; eight
// consecutive bit items make one byte, the first in the most significant
// bit. A byte item replaces bits accumulated before it; a group of bits left
// incomplete keeps its byte zero. Generations pad bit groups to eight with
// constant bits.
//
// The packet subscribes its own outcome handlers first, so WasSuccessful is
// up to date before any parameter or model handler runs.
class TVXTransmissionCombinedPacket : public TVirtualVexoTransmissionPacket {
 public:
  enum class ItemKind : int {
    kConstByte = 1,
    kConstBit = 2,
    kParamByte = 3,
    kParamBit = 4,
    kEnd = 5,
  };

  TVXTransmissionCombinedPacket(TVirtualVexoTransmissionQueue* queue, unsigned priority);
  ~TVXTransmissionCombinedPacket() override;

  // Queues the packet at its priority. A refusal is reported through
  // OnFailed exactly once (a paused queue reports it itself).
  void Send() override;
  // The protocol of a generation starts and completes the transfer.
  void Start(TAVirtualVexoCommPortSocket* channel) override;
  void TakeAnswer(TAVirtualVexoCommPortSocket* channel) override;
  // True after OnDone, false after OnFailed (and before any outcome).
  bool WasSuccessful() const override { return success_; }

  // Composition. A position outside the parameter's image throws
  // "Error! TVXTransmissionCombinedPacket@<operation>()" with the item
  // appended but not counted. A null parameter adds nothing.
  virtual void AssignAllBytes(TVirtualVexoHardParameter* param);
  virtual void AssignByte(TVirtualVexoHardParameter* param, int position);
  virtual void AssignConstByte(std::uint8_t value);
  virtual void AssignBit(TVirtualVexoHardParameter* param, int position);
  // A constant bit: 1 for the value 1, 0 for any other value.
  virtual void AssignConstBit(std::uint8_t value);
  virtual void AssignEnd();
  // Reopens a complete item list for more items (drops its last item).
  virtual void RemoveEnd();
  virtual void ClearItems();
  // The parameters the items name, each once, in order of first appearance.
  virtual std::vector<TVirtualVexoHardParameter*> GetParams() const;
  // Request bytes the items occupy (a started bit byte counts).
  virtual int GetDataOffset() const;
  // Encodes the carried parameters, then appends GetDataOffset bytes made
  // from the items to the request.
  virtual void BuildRequestData(std::vector<std::uint8_t>& request);
  virtual void SetQueue(TVirtualVexoTransmissionQueue* queue) { queue_ = queue; }

  TVirtualVexoTransmissionQueue* GetQueue() const { return queue_; }
  unsigned GetPriority() const { return priority_; }
  bool IsComplete() const { return complete_; }
  int GetItemCount() const { return static_cast<int>(item_kinds_.size()); }

 protected:
  // Adds the packet to its queue at a priority; the queue's result
  // (accepted or refused). No queue refuses.
  std::uint8_t AddToQueue(unsigned priority);
  // How many failures the packet has announced so far: a caller compares
  // it before and after a step to learn whether the step already reported
  // its failure (one failure, one report).
  unsigned FailureReports() const { return failure_reports_; }

  unsigned priority_;
  TVirtualVexoTransmissionQueue* queue_;

 private:
  void AppendItem(ItemKind kind, std::uint8_t value, TVirtualVexoHardParameter* param, int position);
  void AdvancePosition(bool byteItem);
  void AddCarried(TVirtualVexoHardParameter* param);
  void OnDoneHandler();
  void OnFailedHandler();

  std::vector<ItemKind> item_kinds_;
  std::vector<std::uint8_t> item_values_;
  std::vector<TVirtualVexoHardParameter*> item_params_;
  std::vector<int> item_positions_;
  std::vector<TVirtualVexoHardParameter*> carried_params_;
  bool complete_ = false;
  int item_bytes_ = 0;
  int item_bits_ = 0;
  bool success_ = false;
  unsigned failure_reports_ = 0;
};
