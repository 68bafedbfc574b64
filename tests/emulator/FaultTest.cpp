/*
 * Checks what faults do to the answers of an emulated controller, and whether the request was
 * still carried out. A test sets a fault, sends requests through Exchange and compares the outcome
 * with GoodLiveAnswer, built from the same controller. What a fault holds back comes out through
 * Idle, for delays once the clock has been advanced. The later tests narrow a fault with
 * ForCommand, After and Times and check which requests it hits and which it spares.
 */
#include "emulator/Fault.h"

#include <gtest/gtest.h>

#include "EmulatorTestSupport.h"
#include "emulator/Vexo2Controller.h"
#include "support/ManualClock.h"

namespace {

using emulator::Bytes;
using emulator::Fault;
using emulator::FaultKind;
using emulator::Vexo2Controller;
using emulator::protocol2::BuildAnswer;
using emulator::protocol2::IsWellFormedAnswer;
using emulator_test::AnswerData;
using emulator_test::Request;

// Faults are driven through the controller's own steps: Exchange for what a
// request brings at once, OnIdle for what follows, the manual clock for time.
class FaultTest : public ::testing::Test {
 protected:
  Bytes Idle() {
    Bytes out;
    controller_.OnIdle(out);
    return out;
  }
  Bytes LiveFrameRequest() const { return Request(0x01, {0x01}); }
  // 68 data bytes plus 4 of header and the sum make 73. It is built from the live frame as it is
  // at the call, so a comparison holds as long as that frame does not change after the request.
  Bytes GoodLiveAnswer() const { return BuildAnswer(0xF0, 0x01, controller_.GetLiveFrame()); }

  // 256 ms before the wrap: the 800 ms delay below ends at tick 0x220, a smaller number than the
  // one it began with.
  testing_support::ScopedManualClock clock_{0xFFFFFF00};  // close to the wrap of the tick count
  Vexo2Controller controller_;
};

TEST_F(FaultTest, SilenceTakesNothingInNeitherAnswerNorEffect) {
  controller_.SetFault(Fault::Silence());
  EXPECT_TRUE(controller_.Exchange(Request(0x1B, {1})).empty());
  EXPECT_TRUE(Idle().empty());
  EXPECT_NE(controller_.GetImageByte(340), 1);     // the write did not happen
  EXPECT_EQ(controller_.CountRequests(0x1B), 1u);  // but the request was on the line
  // This fault has no count, so it would go on swallowing requests until cleared.
  controller_.ClearFault();
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), GoodLiveAnswer());
}

TEST_F(FaultTest, LateAnswerLeavesWhenItsDelayHasPassedOnTheClock) {
  controller_.SetFault(Fault::Late(800));
  EXPECT_TRUE(controller_.Exchange(LiveFrameRequest()).empty());
  EXPECT_EQ(controller_.HeldBackBytes(), 73u);
  // One millisecond short of the delay; the next step shows that exactly 800 is enough.
  clock_.Advance(799);
  EXPECT_TRUE(Idle().empty());
  clock_.Advance(1);
  EXPECT_EQ(Idle(), GoodLiveAnswer());
  EXPECT_EQ(controller_.HeldBackBytes(), 0u);
}

TEST_F(FaultTest, AnswersKeepTheirOrderBehindALateOne) {
  controller_.SetFault(Fault::Late(100).Times(1));
  controller_.Exchange(LiveFrameRequest());
  // The next answer is not faulty but must not overtake the late one.
  EXPECT_TRUE(controller_.Exchange(Request(0x1B, {2})).empty());
  clock_.Advance(100);
  Bytes expected = GoodLiveAnswer();
  // An answer without data is 5 bytes, so one pass lets go of 73 + 5 = 78 once the late answer is
  // due.
  const Bytes ack = BuildAnswer(0xF0, 0x1B, {});
  expected.insert(expected.end(), ack.begin(), ack.end());
  EXPECT_EQ(Idle(), expected);
}

TEST_F(FaultTest, WrongChecksumSpoilsOnlyTheLastByte) {
  controller_.SetFault(Fault::WrongChecksum());
  Bytes answer = controller_.Exchange(LiveFrameRequest());
  EXPECT_FALSE(IsWellFormedAnswer(answer));
  Bytes good = GoodLiveAnswer();
  ASSERT_EQ(answer.size(), good.size());
  // The cast brings the sum back to one byte: 0xFF + 1 would otherwise compare as 256 and not as
  // 0x00.
  EXPECT_EQ(answer.back(), static_cast<std::uint8_t>(good.back() + 1));
  // With the last byte put right, equality proves the other 72 were untouched.
  answer.back() = good.back();
  EXPECT_EQ(answer, good);
}

TEST_F(FaultTest, WrongLengthSendsAConsistentFrameOfAnotherSize) {
  // -68 takes away all the live data and leaves 5 bytes, header and sum. Length field and sum are
  // made to fit, so IsWellFormedAnswer still accepts the frame.
  for (int delta : {1, -1, -68}) {
    controller_.SetFault(Fault::WrongLength(delta));
    const Bytes answer = controller_.Exchange(LiveFrameRequest());
    EXPECT_TRUE(IsWellFormedAnswer(answer)) << delta;
    EXPECT_EQ(answer.size(), static_cast<std::size_t>(73 + delta)) << delta;
    EXPECT_EQ(answer[3], 0x01);
  }
}

TEST_F(FaultTest, LeadingGarbageGoesRightBeforeTheAnswer) {
  controller_.SetFault(Fault::LeadingGarbage({0x13, 0x37}));
  Bytes expected = {0x13, 0x37};
  const Bytes good = GoodLiveAnswer();
  expected.insert(expected.end(), good.begin(), good.end());
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), expected);
}

TEST_F(FaultTest, SplitAnswerLeavesOnePiecePerIdlePass) {
  controller_.SetFault(Fault::Split(30));
  const Bytes good = GoodLiveAnswer();  // 73 bytes: 30 + 30 + 13
  Bytes got = controller_.Exchange(LiveFrameRequest());
  EXPECT_EQ(got.size(), 30u);
  Bytes piece = Idle();
  EXPECT_EQ(piece.size(), 30u);
  got.insert(got.end(), piece.begin(), piece.end());
  piece = Idle();
  EXPECT_EQ(piece.size(), 13u);
  got.insert(got.end(), piece.begin(), piece.end());
  EXPECT_TRUE(Idle().empty());
  EXPECT_EQ(got, good);
}

TEST_F(FaultTest, SplitAnswerWithAGapWaitsForTheClock) {
  controller_.SetFault(Fault::Split(40, 20));
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()).size(), 40u);
  EXPECT_TRUE(Idle().empty());
  clock_.Advance(20);
  EXPECT_EQ(Idle().size(), 33u);
}

TEST_F(FaultTest, DropMidFrameSendsTheStartAndNothingMore) {
  controller_.SetFault(Fault::DropMidFrame());
  const Bytes good = GoodLiveAnswer();
  // 36 is half of 73, rounded down, when no length is given.
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), Bytes(good.begin(), good.begin() + 36));
  EXPECT_TRUE(Idle().empty());
  controller_.SetFault(Fault::DropMidFrame(5));
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), Bytes(good.begin(), good.begin() + 5));
}

TEST_F(FaultTest, CommandFilterSparesOtherAnswers) {
  controller_.SetFault(Fault::WrongChecksum().ForCommand(0x1B));
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), GoodLiveAnswer());
  EXPECT_FALSE(IsWellFormedAnswer(controller_.Exchange(Request(0x1B, {3}))));
  // The write itself was carried out: only the answer was spoiled.
  EXPECT_EQ(controller_.GetImageByte(340), 3);
}

TEST_F(FaultTest, CountedFaultClearsItselfAfterItsAnswers) {
  controller_.SetFault(Fault::WrongChecksum().ForCommand(0x1B).Times(4));
  for (int attempt = 0; attempt < 4; ++attempt) {
    EXPECT_FALSE(IsWellFormedAnswer(controller_.Exchange(Request(0x1B, {3})))) << attempt;
    // If these counted, the four would be used up after two rounds and the third write would get a
    // good answer.
    controller_.Exchange(LiveFrameRequest());  // other answers do not use it up
  }
  EXPECT_EQ(controller_.GetFault().kind, FaultKind::kNone);
  EXPECT_TRUE(IsWellFormedAnswer(controller_.Exchange(Request(0x1B, {3}))));
}

// A fault that starts in the middle of a sequence lets the first requests
// it would hit pass; requests it does not hit are not counted.
TEST_F(FaultTest, AFaultAfterSomeRequestsSparesThoseFirst) {
  // The writes of 3 and 4 pass and do not count the live request between them; those of 5 and 6
  // are silenced, as there is no Times to end the fault.
  controller_.SetFault(Fault::Silence().ForCommand(0x1B).After(2));
  EXPECT_TRUE(IsWellFormedAnswer(controller_.Exchange(Request(0x1B, {3}))));
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), GoodLiveAnswer());
  EXPECT_TRUE(IsWellFormedAnswer(controller_.Exchange(Request(0x1B, {4}))));
  EXPECT_TRUE(controller_.Exchange(Request(0x1B, {5})).empty());
  EXPECT_EQ(controller_.GetImageByte(340), 4) << "the silenced write had no effect";
  EXPECT_TRUE(controller_.Exchange(Request(0x1B, {6})).empty());

  controller_.SetFault(Fault::WrongChecksum().After(1).Times(1));
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), GoodLiveAnswer());
  EXPECT_FALSE(IsWellFormedAnswer(controller_.Exchange(LiveFrameRequest())));
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), GoodLiveAnswer());
}

TEST_F(FaultTest, CountedSilenceIgnoresOnlyThatManyRequests) {
  // For silence the count goes down by requests ignored, as there is no answer to count.
  controller_.SetFault(Fault::Silence().Times(2));
  EXPECT_TRUE(controller_.Exchange(LiveFrameRequest()).empty());
  EXPECT_TRUE(controller_.Exchange(LiveFrameRequest()).empty());
  EXPECT_EQ(controller_.Exchange(LiveFrameRequest()), GoodLiveAnswer());
}

}  // namespace
