#pragma once

#include "core/link/VirtualVexoCommPort.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "platform/clock/Clock.h"

namespace testing_support {

// Simulated time for a model on a real port (with its worker thread) whose
// far end, an emulator on a pseudo-terminal, answers in real time. The test's
// manual clock is the process-wide clock, so the port's pauses and deadlines
// are simulated; the bytes still cross the pseudo-terminal, and the worker
// still acts, in real time. The clock may therefore move on only while
// nothing is under way that real time has to finish first:
//  - a request the port may write now (the worker writes it on its pass);
//  - an expected answer (its bytes are crossing the pseudo-terminal);
//  - a request left unanswered at its deadline: the worker fails it on its
//    next pass. Run on past that deadline, a fast build would let simulated
//    seconds pass before the failure is seen (the queue's own limits and the
//    link's silence rule would then fire instead).
// `channel` is the model's channel; `fastQueueBusy` says a packet of the
// model's fast queue is about to start it; `answerExpected` is false while
// the far end is silent.
inline bool MaySimulatedTimePass(const TVirtualVexoCommPort& port, const TVirtualVexoCommPortSocket& channel,
                                 bool fastQueueBusy, bool answerExpected) {
  const platform::Tick now = platform::GetTickCount();
  const bool awaitingAnswer = port.GetWaitingCount() > 0;
  const bool writePending = channel.IsWritePending() || (fastQueueBusy && !awaitingAnswer);
  // The port writes in the first tick after its pause.
  const bool mayWrite = platform::HasDeadlinePassed(now, port.GetNextSendTime() + 1);
  // An answer that has begun has until its end deadline.
  const bool deadlineReached =
      awaitingAnswer && channel.IsBusy() && !channel.IsWritePending() &&
      platform::HasDeadlinePassed(
          now, channel.GetAnswer().empty() ? channel.GetAnswerStartDeadline() : channel.GetAnswerEndDeadline());
  return !((answerExpected && awaitingAnswer) || (writePending && mayWrite) || deadlineReached);
}

}  // namespace testing_support
