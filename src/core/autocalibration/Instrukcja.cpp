/*
 * Moves a program of instructions along by one phase per call: start, process until done, stop,
 * then the next index. The index and the phase together decide what the next pass does, and the
 * busy flag turns away a pass made while an instruction is still inside its own call.
 */
#include "core/autocalibration/Instrukcja.h"

#include <stdexcept>
#include <string>

TListaInstrukcji::~TListaInstrukcji() {
  Clear();
}

void TListaInstrukcji::Add(TInstrukcja* instruction) {
  instructions_.emplace_back(instruction);
}

void TListaInstrukcji::Clear() {
  instructions_.clear();
  index_ = 0;
  phase_ = kStartPending;
  busy_ = false;
}

TInstrukcja* TListaInstrukcji::Find(int index) const {
  if (index < 0 || index >= GetCount()) {
    throw std::out_of_range("instruction " + std::to_string(index) + " outside a list of " +
                            std::to_string(GetCount()));
  }
  return instructions_[static_cast<std::size_t>(index)].get();
}

void TListaInstrukcji::Process() {
  if (instructions_.empty() || busy_) return;
  busy_ = true;
  switch (phase_) {
    case kStartPending:
      Find(index_)->Start();
      // Also when Start jumped elsewhere: the instruction jumped to is then
      // never started.
      phase_ = kRunning;
      break;
    case kRunning:
      Find(index_)->Process();
      // Process may have jumped: look at whatever is current now.
      if (Find(index_)->IsDone()) phase_ = kStopPending;
      break;
    case kStopPending:
      Find(index_)->Stop();
      phase_ = kStartPending;
      ++index_;
      // After the last stop the index is pulled back, so GetCurrent still finds an instruction:
      // with 3 of them it goes from 2 to 3 and back to 2.
      if (index_ >= GetCount()) {
        phase_ = kFinished;
        index_ = GetCount() - 1;
      }
      break;
    default:
      break;
  }
  busy_ = false;
}

void TListaInstrukcji::SetCurrent(int index) {
  index_ = index;
  phase_ = kStartPending;
  busy_ = false;
}

TInstrukcja* TListaInstrukcji::GetCurrent() const {
  return Find(index_);
}
