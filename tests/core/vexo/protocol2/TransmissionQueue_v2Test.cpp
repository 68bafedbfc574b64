/*
 * Exercises the rules the generation-2 queue applies just before a packet goes out. A settings
 * write raises OnSettingsWrite and, unless writes are then allowed, fails without touching the
 * channel and rolls the edit back. Consent plays the subscriber that allows, ignores or refuses,
 * while the fixture supplies a write tied to one parameter and a plain read. Other tests cover
 * switched-off parameters, the one-time event and the live frame during a firmware upload.
 */
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Protocol2TestSupport.h"
#include "core/params/NumericParams.h"
#include "core/link/PacketOutcomes.h"
#include "core/link/RawParam.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

using protocol2_test::AnswerFor;
using protocol2_test::Bytes;
using protocol2_test::ComposeConst;
using protocol2_test::FakeModel;
using testing_support::PacketOutcomes;
using testing_support::RawParam;
using testing_support::ScriptedChannel;

// The controller logic's side of the consent: it counts the events and may
// allow the write, or refuse it and hold the whole queue.
class Consent {
 public:
  enum class Answer { kNone, kAllow, kClearAndPause };

  explicit Consent(TVirtualVexoTransmissionQueue_v2& queue) : queue_(queue) {
    queue_.OnSettingsWrite.AddEvent(this, &Consent::OnSettingsWrite);
  }
  // The subscription holds a pointer to this object, so it must end here, while the queue still
  // exists. The fixture therefore declares the queue first.
  ~Consent() { queue_.OnSettingsWrite.RemoveEvent(this, &Consent::OnSettingsWrite); }

  Answer answer = Answer::kNone;
  int asked = 0;

 private:
  void OnSettingsWrite() {
    ++asked;
    if (answer == Answer::kAllow) queue_.AllowWrites();
    if (answer == Answer::kClearAndPause) {
      // This runs inside the queue's own Process, while the write that raised the event is being
      // handled.
      queue_.Clear();
      queue_.Pause();
    }
  }
  TVirtualVexoTransmissionQueue_v2& queue_;
};

// A settings write (command 0x0F with one one-byte parameter) and a read
// (command 0x0C) on the generation-2 queue.
class SettingsWriteTest : public ::testing::Test {
 protected:
  SettingsWriteTest() {
    queue_.SetChannel(&channel_);
    write_.AssignConstByte(0xF0);
    write_.AssignConstByte(0x0F);
    write_.AssignByte(&setting_, 0);
    write_.AssignEnd();
    setting_.SetActive(true);  // registered in the model's table
    ComposeConst(read_, {0xF0, 0x0C, 0x00}, 4);
  }
  void WriteSetting(double value) {
    // Setting the value queues the write packet by itself; the pump then starts or refuses it.
    setting_.SetFirstValue(value);
    queue_.Process();
  }
  double ShownSetting() {
    // Decoding the raw bytes again shows what the parameter really holds, so a rolled-back edit
    // reads as the old value.
    setting_.DecodeRaw();
    return setting_.GetFirstValue();
  }

  ScriptedChannel channel_;
  FakeModel model_;
  TVirtualVexoTransmissionQueue_v2 queue_{&model_};
  Consent consent_{queue_};
  TVXTransmissionCombinedPacket_v2 write_{&queue_, 10, true};
  TVXTransmissionCombinedPacket_v2 read_{&queue_, 10, false};
  TVXPar_template1ByteParam setting_{&write_, 0, 255, 1};
  PacketOutcomes writeOutcomes_{write_};
};

TEST_F(SettingsWriteTest, WriteFailsUnsentWhileWritesAreHeld) {
  WriteSetting(42);
  EXPECT_EQ(consent_.asked, 1);
  EXPECT_EQ(writeOutcomes_.failed, 1);
  EXPECT_TRUE(channel_.started.empty());
  EXPECT_EQ(ShownSetting(), 0);  // the edit rolled back
  EXPECT_FALSE(queue_.AreWritesAllowed());
}

TEST_F(SettingsWriteTest, SubscriberMayAllowTheWriteThatRaisedTheEvent) {
  consent_.answer = Consent::Answer::kAllow;
  // Consent given during the event counts for the same write, which goes out in that pump. Its sum
  // is 0xF0 + 0x0F + 0x2A = 0x129, sent as 0x29.
  WriteSetting(42);
  EXPECT_EQ(consent_.asked, 1);
  ASSERT_EQ(channel_.started.size(), 1u);
  EXPECT_EQ(channel_.started[0], (Bytes{0xF0, 0x0F, 42, 0x29}));
  channel_.Answer(AnswerFor(channel_));
  queue_.Process();
  EXPECT_EQ(writeOutcomes_.done, 1);
  EXPECT_EQ(ShownSetting(), 42);

  // Writes stay allowed, and the subscribers hear of every later write.
  consent_.answer = Consent::Answer::kNone;
  WriteSetting(43);
  EXPECT_EQ(consent_.asked, 2);
  EXPECT_EQ(channel_.started.size(), 2u);
}

TEST_F(SettingsWriteTest, WriteOfSwitchedOffParametersNeedsNoConsent) {
  // An inactive parameter raises no event, and the write goes out although nobody has allowed
  // writes.
  setting_.SetActive(false);
  WriteSetting(42);
  EXPECT_EQ(consent_.asked, 0);
  EXPECT_EQ(channel_.started.size(), 1u);
}

TEST_F(SettingsWriteTest, WriteCarryingAnActiveParameterAmongSwitchedOffOnesAsks) {
  TVXTransmissionCombinedPacket_v2 block(&queue_, 10, true);
  RawParam off(&block, 1, 0);
  RawParam on(&block, 1, 0);
  // One active parameter is enough to ask, even when it comes after an inactive one.
  on.SetActive(true);
  block.AssignConstByte(0xF0);
  block.AssignConstByte(0x1A);
  block.AssignByte(&off, 0);
  block.AssignByte(&on, 0);
  block.AssignEnd();
  block.Send();
  queue_.Process();
  EXPECT_EQ(consent_.asked, 1);
  EXPECT_TRUE(channel_.started.empty());
}

TEST_F(SettingsWriteTest, WriteWithoutParametersAsks) {
  TVXTransmissionCombinedPacket_v2 restore(&queue_, 10, true);
  // Having no parameters must not be taken for having just switched-off ones: this write still
  // asks, and fails without consent.
  ComposeConst(restore, {0xF0, 0x26}, 1021);
  PacketOutcomes outcomes(restore);
  restore.Send();
  queue_.Process();
  EXPECT_EQ(consent_.asked, 1);
  EXPECT_EQ(outcomes.failed, 1);
}

TEST_F(SettingsWriteTest, ReadsGoOutWithoutConsentUnlessTheEventIsRaisedOnce) {
  read_.Send();
  PacketOutcomes outcomes(read_);
  queue_.Process();
  EXPECT_EQ(consent_.asked, 0);
  EXPECT_EQ(channel_.started.size(), 1u);
  channel_.Answer(AnswerFor(channel_));
  queue_.Process();

  // The next packet raises the event even if it is a read, and fails because writes are not
  // allowed. The request is then used up, so the following read goes out unasked.
  queue_.RaiseWriteEventOnce();
  read_.Send();
  queue_.Process();
  EXPECT_EQ(consent_.asked, 1);
  EXPECT_EQ(outcomes.failed, 1);

  read_.Send();
  queue_.Process();
  EXPECT_EQ(consent_.asked, 1);
  EXPECT_EQ(channel_.started.size(), 2u);
}

TEST_F(SettingsWriteTest, NoLiveFrameDuringAFirmwareUpload) {
  // The model's live_frame pointer stays null here, so the refusal cannot depend on it.
  TVXTransmissionCombinedPacket_v2 live(&queue_, 10, false);
  ComposeConst(live, {0xF0, 0x01, 0x01}, 68);
  PacketOutcomes outcomes(live);
  model_.upload_running = true;
  live.Send();
  queue_.Process();
  EXPECT_EQ(outcomes.failed, 1);
  read_.Send();
  queue_.Process();
  EXPECT_EQ(channel_.started.size(), 1u);  // other requests still go

  model_.upload_running = false;
  // The read still occupies the channel; its answer must be handed over before the live frame can
  // start.
  channel_.Answer(AnswerFor(channel_));
  queue_.Process();
  live.Send();
  queue_.Process();
  EXPECT_EQ(channel_.started.size(), 2u);
}

// The controller logic refuses consent by emptying and holding the queue:
// every packet gets exactly one failure, and nothing reaches the controller.
TEST_F(SettingsWriteTest, RefusalThatClearsAndPausesTheQueueFailsEveryPacketOnce) {
  consent_.answer = Consent::Answer::kClearAndPause;
  PacketOutcomes readOutcomes(read_);
  // Both packets have priority 10, so the write, queued first, is handled first. Its event clears
  // the waiting read, and neither the clearing nor the refusal may report a packet twice.
  setting_.SetFirstValue(42);
  read_.Send();
  queue_.Process();
  EXPECT_EQ(writeOutcomes_.failed, 1);
  EXPECT_EQ(readOutcomes.failed, 1);
  EXPECT_TRUE(channel_.started.empty());
  EXPECT_TRUE(queue_.IsPaused());

  // On the paused queue both sends are refused on the spot: the second failures arrive without a
  // pump, and the edit to 43 is rolled back too.
  read_.Send();
  setting_.SetFirstValue(43);
  EXPECT_EQ(readOutcomes.failed, 2);
  EXPECT_EQ(writeOutcomes_.failed, 2);
  EXPECT_EQ(ShownSetting(), 0);
  EXPECT_FALSE(queue_.IsBusy());
}

}  // namespace
