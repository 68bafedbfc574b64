// The instruction-list engine: one phase step a pass, jumps, re-entrancy and
// failures.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/autocalibration/Instrukcja.h"

namespace {

using Log = std::vector<std::string>;

// An instruction that writes its calls into a shared log and runs an action
// the test gives for each of its operations.
class Recorder : public TInstrukcja {
 public:
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void Start() override {
    // Logged before the action runs, so a call whose action throws or jumps away still shows in
    // the log.
    log_.push_back(name_ + ".Start");
    if (on_start) on_start();
  }
  void Process() override {
    log_.push_back(name_ + ".Process");
    if (on_process) on_process();
  }
  void Stop() override {
    log_.push_back(name_ + ".Stop");
    if (on_stop) on_stop();
  }
  std::function<void()> on_start, on_process, on_stop;

 private:
  std::string name_;
  Log& log_;
};

// The log is declared before the list so that it is destroyed after it: the recorders in the list
// keep a reference to it.
class ListTest : public ::testing::Test {
 protected:
  Recorder* Add(const std::string& name) {
    auto* r = new Recorder(name, log);
    list.Add(r);
    return r;
  }
  void Passes(int n) {
    for (int i = 0; i < n; ++i) list.Process();
  }
  Log log;
  TListaInstrukcji list;
};

TEST_F(ListTest, EmptyListDoesNothingAndHasNoCurrent) {
  list.Process();
  EXPECT_FALSE(list.IsFinished());
  EXPECT_THROW(list.GetCurrent(), std::out_of_range);
}

// Each pass runs one phase, so three passes give Start, Process and Stop. The finished list keeps
// pointing at its last instruction, index 0 here, and a fourth pass adds nothing to the log.
TEST_F(ListTest, OneInstructionTakesThreePassesThenNothing) {
  Recorder* a = Add("a");
  a->on_process = [a] { a->SetDone(); };
  Passes(3);
  EXPECT_EQ(log, (Log{"a.Start", "a.Process", "a.Stop"}));
  EXPECT_TRUE(list.IsFinished());
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  EXPECT_EQ(list.GetCurrent(), a);
  Passes(1);
  EXPECT_EQ(log.size(), 3u);
}

// SetDone in Start does not shorten the sequence: the flag is acted on only after a Process, so
// each of the two instructions still takes three of the six passes.
TEST_F(ListTest, DoneInStartStillGetsOneProcess) {
  Recorder* a = Add("a");
  Add("b")->on_process = [this] { list.GetCurrent()->SetDone(); };
  a->on_start = [a] { a->SetDone(); };
  Passes(6);
  EXPECT_EQ(log, (Log{"a.Start", "a.Process", "a.Stop", "b.Start", "b.Process", "b.Stop"}));
  EXPECT_TRUE(list.IsFinished());
  EXPECT_EQ(list.GetCurrentIndex(), 1);
}

// The step on to the Process phase happens after Start returns and applies to whichever
// instruction is current by then. That is why b, jumped to from a's Start, begins with Process.
TEST_F(ListTest, JumpDuringStartSkipsTheStartOfTheTarget) {
  Recorder* a = Add("a");
  Recorder* b = Add("b");
  a->on_start = [this] { list.SetCurrent(1); };
  b->on_process = [b] { b->SetDone(); };
  Passes(3);
  EXPECT_EQ(log, (Log{"a.Start", "b.Process", "b.Stop"}));
  EXPECT_TRUE(list.IsFinished());
}

// After a Stop the list looks at the current index to see whether it is at the end. The jump has
// already made that the last index, 1, so the list finishes and b's calls never appear, even with
// two passes to spare.
TEST_F(ListTest, JumpToTheLastDuringStopFinishesWithoutRunningIt) {
  Recorder* a = Add("a");
  Add("b");
  a->on_process = [a] { a->SetDone(); };
  a->on_stop = [this] { list.SetCurrent(1); };
  Passes(5);
  EXPECT_EQ(log, (Log{"a.Start", "a.Process", "a.Stop"}));
  EXPECT_TRUE(list.IsFinished());
  EXPECT_EQ(list.GetCurrentIndex(), 1);
}

// The jump comes before a's SetDone, so after the Process it is the new, unfinished instruction
// that is current. It therefore begins with its own Start on the next pass: two passes for a and
// three for abort make the five.
TEST_F(ListTest, JumpDuringProcessToAnAddedInstructionLeavesTheFirstWithoutStop) {
  Recorder* a = Add("a");
  a->on_process = [this, a] {
    Recorder* abort = Add("abort");
    abort->on_process = [abort] { abort->SetDone(); };
    list.SetCurrent(list.GetCount() - 1);
    a->SetDone();
  };
  Passes(5);
  EXPECT_EQ(log, (Log{"a.Start", "a.Process", "abort.Start", "abort.Process", "abort.Stop"}));
  EXPECT_TRUE(list.IsFinished());
}

// Without the busy check the inner pass would call the same Process again and recurse without end;
// the log shows a single a.Process.
TEST_F(ListTest, NestedPassFromInsideAnInstructionReturnsAtOnce) {
  Recorder* a = Add("a");
  a->on_process = [this, a] {
    list.Process();  // a modal box's message loop
    a->SetDone();
  };
  Passes(3);
  EXPECT_EQ(log, (Log{"a.Start", "a.Process", "a.Stop"}));
}

// Adding alone does not wake a finished list. SetCurrent, here to index 2 - 1 = 1, clears the
// finished state and sets the phase back to Start.
TEST_F(ListTest, AddAfterFinishAndJumpRunsTheNewInstruction) {
  Add("a")->on_process = [this] { list.GetCurrent()->SetDone(); };
  Passes(3);
  ASSERT_TRUE(list.IsFinished());
  Recorder* b = Add("b");
  b->on_process = [b] { b->SetDone(); };
  list.SetCurrent(list.GetCount() - 1);
  EXPECT_FALSE(list.IsFinished());
  Passes(3);
  EXPECT_EQ(log, (Log{"a.Start", "a.Process", "a.Stop", "b.Start", "b.Process", "b.Stop"}));
  EXPECT_TRUE(list.IsFinished());
}

// The busy mark set on entering a pass is not cleared when an instruction throws, so later passes
// return silently. SetCurrent clears it and goes back to Start, which is why a.Start appears a
// second time.
TEST_F(ListTest, ExceptionLeavesTheListBusyUntilAJump) {
  Recorder* a = Add("a");
  a->on_process = [] { throw std::runtime_error("broken step"); };
  list.Process();
  EXPECT_THROW(list.Process(), std::runtime_error);
  list.Process();  // busy: nothing
  EXPECT_EQ(log, (Log{"a.Start", "a.Process"}));
  a->on_process = [a] { a->SetDone(); };
  list.SetCurrent(0);
  Passes(3);
  EXPECT_EQ(log, (Log{"a.Start", "a.Process", "a.Start", "a.Process", "a.Stop"}));
}

// SetCurrent accepts index 5 in a list of one without complaint; the range is checked when the
// next pass fetches the instruction. That exception leaves the list busy too, so the pass after it
// does nothing and does not throw.
TEST_F(ListTest, JumpBeyondTheListFailsOnTheNextPass) {
  Add("a");
  list.SetCurrent(5);
  EXPECT_THROW(list.Process(), std::out_of_range);
  list.Process();  // still busy
  EXPECT_TRUE(log.empty());
}

TEST_F(ListTest, ClearDeletesAndResets) {
  Add("a")->on_process = [this] { list.GetCurrent()->SetDone(); };
  Passes(2);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  EXPECT_FALSE(list.IsFinished());
}

}  // namespace
