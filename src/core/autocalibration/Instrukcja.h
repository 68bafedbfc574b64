#pragma once

#include <memory>
#include <vector>

#include "core/foundation/VirtualVexoTimeCounter.h"

// An instruction of a program of steps: started once, polled until it
// declares itself done, then stopped. The done flag, once set, stays set.
class TInstrukcja {
 public:
  TInstrukcja() = default;
  virtual ~TInstrukcja() = default;
  TInstrukcja(const TInstrukcja&) = delete;
  TInstrukcja& operator=(const TInstrukcja&) = delete;

  virtual void Start() = 0;
  virtual void Process() = 0;
  virtual void Stop() = 0;

  bool IsDone() const { return done_; }
  void SetDone() { done_ = true; }

 private:
  bool done_ = false;
};

// An ordered program of instructions, advanced by one phase step on every
// pass its owner makes (start, process until done, stop, next). The list owns
// its instructions. A pass that an instruction's operation re-enters (a modal
// box keeps the owner's timer running) returns at once.
class TListaInstrukcji {
 public:
  enum Phase : int { kStartPending = 0, kRunning = 1, kStopPending = 2, kFinished = 3 };

  TListaInstrukcji() = default;
  virtual ~TListaInstrukcji();
  TListaInstrukcji(const TListaInstrukcji&) = delete;
  TListaInstrukcji& operator=(const TListaInstrukcji&) = delete;

  // Appends `instruction` (not null) and takes ownership; allowed while the
  // program runs.
  void Add(TInstrukcja* instruction);
  void Clear();
  // One phase step. An exception of an instruction (or an index outside the
  // list) reaches the caller and leaves the list busy until SetCurrent or
  // Clear.
  void Process();
  // No range check: the instruction at `index` is started on the next pass.
  void SetCurrent(int index);
  // std::out_of_range for an index outside the list.
  TInstrukcja* GetCurrent() const;
  int GetCount() const { return static_cast<int>(instructions_.size()); }
  int GetCurrentIndex() const { return index_; }
  bool IsFinished() const { return phase_ == kFinished; }
  int GetPhase() const { return phase_; }
  // Instruction `index`; std::out_of_range outside the list.
  const TInstrukcja* At(int index) const { return Find(index); }

 protected:
  // Instruction `index` (inside the list).
  TInstrukcja* InstructionAt(int index) const { return instructions_[static_cast<std::size_t>(index)].get(); }

 private:
  TInstrukcja* Find(int index) const;

  std::vector<std::unique_ptr<TInstrukcja>> instructions_;
  int index_ = 0;
  int phase_ = kStartPending;
  bool busy_ = false;
};

// The stopwatch the steps embed, one per timed condition, polled from their
// Process.
class TTimeCounter : public TVirtualVexoTimeCounter {
 public:
  TTimeCounter() = default;
  ~TTimeCounter() override = default;
};
