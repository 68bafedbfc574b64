/*
 * Exercises a parameter model from the outside, first without a port and then on a fake one. Edits
 * to a parameter queue its owning packet, Process moves that queue on, and the packet's outcome
 * decides whether the new bytes stay or the old ones return. The save and load tests compare
 * streams byte for byte with records built by hand, so the stream layout is fixed here. On the
 * fake port nothing runs by itself: a test alternates the model's Process with the port's
 * ProcessChannels and moves a manual clock to produce a time-out. Fixture members depend on each
 * other by declaration order, model before packets and packets before parameters.
 */
#include "core/link/VirtualVexoBase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Exceptions.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/link/ChannelPacket.h"
#include "core/link/PacketOutcomes.h"
#include "core/link/RawParam.h"
#include "core/params/StringParams.h"
#include "core/link/TransmissionCombinedPacket.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/link/VirtualVexoTransmissionQueue.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/TestPaths.h"

namespace {

using testing_support::ChannelPacket;
using testing_support::FakeCommPort;
using testing_support::PacketOutcomes;
using testing_support::RawParam;
using Bytes = std::vector<std::uint8_t>;

// A command: found by number, but no parameter handle.
class Command : public TVirtualVexoInternalParam, public TAVirtualVexoCommandHandler {
 public:
  // The overrides do nothing, because the lookup test needs only the types of this object: it is a
  // command handler but neither a scalar nor a parameter handle.
  void RefreshChangedFlag() override {}
  void SetVirtualVexo(TVirtualVexoBase*) override {}
  void DecodeRaw() override {}
  void EncodeRaw() override {}
  std::string GetClassName() const override { return "Command"; }
  void SaveRaw(TSerializacjaDanych&) override {}
  void LoadRaw(TSerializacjaDanych&) override {}
  void Execute() override {}
  bool IsExecuting() const override { return false; }
};

// A parameter handle with a raw image (what the scalar kinds are).
class Handle : public RawParam, public TAVirtualVexoParamHandler {
 public:
  // Sizes are given bytes first and bits second, the reverse of the order in which a saved record
  // stores the two images.
  Handle(TVirtualVexoTransmissionPacket* owner, int bytes, int bits) : RawParam(owner, bytes, bits) {}
  bool IsChanged() const override { return false; }
  bool IsValueSet() const override { return false; }
  bool CopyValuesFrom(TAVirtualVexoParamHandler*) override { return false; }
};

// A kind whose LoadRaw reads less than its record.
class ShortReader : public RawParam {
 public:
  ShortReader() : RawParam(nullptr, 2, 0) {}
  // Takes a single integer although the record's image holds two counts and two bytes, so the
  // loader itself has to move to the record's end.
  void LoadRaw(TSerializacjaDanych& stream) override { stream.ReadInt(); }
};

// One record of the parameter save stream.
Bytes Int(int value) {
  // Going through the unsigned type keeps the shifts well defined for negative numbers; -1 becomes
  // FF FF FF FF. The low byte comes first.
  const auto v = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The length field counts what follows it: 8 bytes for the two counts plus both images, with one
// byte spent on each bit. Record(5, {1, 0}, {0x55}) therefore carries length 8 + 2 + 1 = 11 and
// takes 19 bytes with its number and length.
Bytes Record(int number, const Bytes& bits, const Bytes& bytes) {
  return Cat({Int(number), Int(8 + static_cast<int>(bits.size() + bytes.size())), Int(static_cast<int>(bits.size())),
              Int(static_cast<int>(bytes.size())), bits, bytes});
}
Bytes ContentOf(TSerializacjaDanych& stream) {
  // Writing leaves the position at the end, so the stream is rewound before its whole size is
  // read.
  stream.SetPosition(0);
  Bytes bytes(static_cast<std::size_t>(stream.GetSize()));
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}
void Fill(TSerializacjaDanych& stream, const Bytes& bytes) {
  // Old content goes first and the position returns to the start, because LoadParams reads from
  // wherever the stream stands.
  stream.Clear();
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
  stream.SetPosition(0);
}

// A model without a port and parameters 1, 5 (a byte and two bits) and 300.
class ModelTest : public ::testing::Test {
 protected:
  // The members below are already built when this body runs, so registering their addresses is
  // valid. The images set here are the values that the load and save tests expect for parameters
  // no record has touched.
  ModelTest() {
    bucket().RegisterParam(&p1_, 1, "Par_Test_Jeden");
    bucket().RegisterParam(&p5_, 5, "Par_Test_Piec");
    bucket().RegisterParam(&p300_, 300, "Par_Test_Trzysta");
    p1_.SetBytes({0x11});
    p5_.SetBytes({0x55});
    p5_.SetBits({1, 0});
    p300_.SetBytes({0x03, 0x00});
  }
  TVirtVexoParamBucket& bucket() { return model_.GetBucket(); }

  // Declaration order matters: packet_ takes the queue of model_, and p1_ and p5_ take packet_ as
  // owner. Destruction runs the other way, so the parameters go before the packet and the packet
  // before the model.
  TVirtualVexoBase model_{{}, ""};
  ChannelPacket packet_{model_.GetQueue()};
  Handle p1_{&packet_, 1, 0};
  RawParam p5_{&packet_, 1, 2};
  // Has no owning packet, unlike p1_ and p5_; it takes part in the save and load tests only.
  RawParam p300_{nullptr, 2, 0};
};

TEST_F(ModelTest, WithoutAPortTheModelWorksLocally) {
  // The result does not mean "connected": it is true here, where IsConnected stays false, and
  // false on the working port in ConnectedModelTest.
  EXPECT_TRUE(model_.Connect());
  EXPECT_FALSE(model_.IsConnected());
  EXPECT_TRUE(model_.IsPortStateConsistent());
  EXPECT_TRUE(model_.Disconnect());  // never marked connected
  EXPECT_EQ(model_.GetChannel(), nullptr);

  PacketOutcomes outcomes(packet_);
  // Edit alone puts the owning packet in the queue, which is why the model counts as transmitting
  // before Process has run.
  p1_.Edit({0x12});
  EXPECT_TRUE(model_.IsTransmitting());
  model_.Process();  // no channel: completed as done without sending
  EXPECT_EQ(outcomes.done, 1);
  EXPECT_EQ(outcomes.sent, 0);
  EXPECT_EQ(p1_.bytes(), Bytes{0x12});
  EXPECT_FALSE(p1_.send_pending());
  EXPECT_FALSE(model_.IsTransmitting());
  EXPECT_EQ(p1_.decodes, 1);  // Process decoded the edited image

  // Compared with a count taken now, because the Process call above may already have decoded p5_,
  // which shares its packet with p1_.
  const int decodes = p5_.decodes;
  model_.InitializeParams();
  EXPECT_EQ(p5_.decodes, decodes + 1);  // handing over the model marks it for decoding
}

TEST_F(ModelTest, SaveParamsWritesActiveParametersInAscendingNumberOrder) {
  TSerializacjaDanych stream;
  model_.SaveParams(stream);
  EXPECT_EQ(ContentOf(stream), Cat({Record(1, {}, {0x11}), Record(5, {1, 0}, {0x55}), Record(300, {}, {0x03, 0x00})}));

  // A disabled parameter stays registered but drops out of SaveParams, and its neighbours' records
  // are written unchanged.
  bucket().DisableParam(&p5_);
  TSerializacjaDanych withoutFive;
  model_.SaveParams(withoutFive);
  EXPECT_EQ(ContentOf(withoutFive), Cat({Record(1, {}, {0x11}), Record(300, {}, {0x03, 0x00})}));
}

TEST_F(ModelTest, SaveByNumberKeepsTheGivenOrderAndSaveListTakesInactiveParameters) {
  bucket().DisableParam(&p1_);
  TSerializacjaDanych byNumber;
  // Of the five numbers only 300 and 5 give records: 7000 and -3 belong to no parameter and 1 is
  // disabled. They are passed over without an error and leave no gap in the stream.
  model_.SaveParamsByNumber(byNumber, {300, 7000, 1, 5, -3});
  EXPECT_EQ(ContentOf(byNumber), Cat({Record(300, {}, {0x03, 0x00}), Record(5, {1, 0}, {0x55})}));

  TSerializacjaDanych list;
  // This call gets the parameters themselves instead of numbers, so the disabled p1_ is written
  // too, in the order of the list.
  model_.SaveParamList(list, {&p5_, &p1_});
  EXPECT_EQ(ContentOf(list), Cat({Record(5, {1, 0}, {0x55}), Record(1, {}, {0x11})}));
}

TEST_F(ModelTest, SavedParametersLoadIntoAnotherModel) {
  TSerializacjaDanych stream;
  model_.SaveParams(stream);
  // SaveParams leaves the position behind the last record; without the rewind the load would find
  // nothing to read.
  stream.SetPosition(0);

  TVirtualVexoBase other({}, "");
  RawParam q1(nullptr, 1, 0);
  RawParam q5(nullptr, 1, 2);
  RawParam q300(nullptr, 2, 0);
  // The names differ from those in the first model on purpose of the check: records carry only
  // numbers, so number and sizes decide where an image goes.
  other.GetBucket().RegisterParam(&q1, 1, "a");
  other.GetBucket().RegisterParam(&q5, 5, "b");
  other.GetBucket().RegisterParam(&q300, 300, "c");
  other.LoadParams(stream);
  EXPECT_EQ(q1.bytes(), Bytes{0x11});
  EXPECT_EQ(q5.bits(), (Bytes{1, 0}));
  EXPECT_EQ(q5.bytes(), Bytes{0x55});
  EXPECT_EQ(q300.bytes(), (Bytes{0x03, 0x00}));
  // Loading replaces the raw image and leaves a decode pending, so decoded values are not current
  // straight after LoadParams.
  EXPECT_TRUE(q5.decode_pending());
}

struct LoadCase {
  std::string name;
  Bytes stream;
  Bytes p1;  // parameter 1's byte afterwards
  Bytes p5;  // parameter 5's byte afterwards
};

// ModelTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoadParamsTest : public ModelTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadParamsTest, LoadsWellFormedStreamsAsWritten) {
  // Makes 300 the inactive parameter that one of the cases addresses; its image must survive all
  // of them.
  bucket().DisableParam(&p300_);
  TSerializacjaDanych stream;
  Fill(stream, GetParam().stream);
  model_.LoadParams(stream);
  // Skipped records have to be consumed as well, otherwise the next record would be read from the
  // wrong place.
  EXPECT_EQ(stream.GetRemaining(), 0u);
  EXPECT_EQ(p1_.bytes(), GetParam().p1);
  EXPECT_EQ(p5_.bytes(), GetParam().p5);
  EXPECT_EQ(p300_.bytes(), (Bytes{0x03, 0x00}));
}

// Where no record applies, the expected bytes are the fixture's 0x11 and 0x55. In the case of
// other sizes the record has one bit and two bytes while p5_ has two bits and one byte. Both
// lengths are 8 + 3 = 11, so the counts must be compared one by one; the total alone would let the
// record through.
INSTANTIATE_TEST_SUITE_P(
    Streams, LoadParamsTest,
    ::testing::Values(
        LoadCase{"Empty", {}, {0x11}, {0x55}},
        LoadCase{"UnknownNumberSkippedByItsLength",
                 Cat({Record(7000, {}, {0xEE}), Record(5, {0, 1}, {0x66})}),
                 {0x11},
                 {0x66}},
        LoadCase{"NegativeNumberSkipped", Cat({Record(-1, {}, {0xEE}), Record(1, {}, {0x22})}), {0x22}, {0x55}},
        LoadCase{
            "InactiveParameterSkipped", Cat({Record(300, {}, {0x09, 0x09}), Record(1, {}, {0x22})}), {0x22}, {0x55}},
        // Sizes from another program version: skipped whole.
        LoadCase{
            "RecordOfOtherSizesSkipped", Cat({Record(5, {1}, {0x77, 0x78}), Record(1, {}, {0x23})}), {0x23}, {0x55}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

struct CorruptCase {
  std::string name;
  Bytes record;
};

class CorruptStreamTest : public ModelTest, public ::testing::WithParamInterface<CorruptCase> {};

// The records before the corrupt one stay loaded; nothing after it is read.
TEST_P(CorruptStreamTest, StopsWithAReadError) {
  TSerializacjaDanych stream;
  // The corrupt record stands between two good ones: parameter 1 must take its new byte, and
  // parameter 5 must keep 0x55 because reading stops before its record.
  Fill(stream, Cat({Record(1, {}, {0x22}), GetParam().record, Record(5, {0, 0}, {0x66})}));
  EXPECT_THROW(model_.LoadParams(stream), EReadError);
  EXPECT_EQ(p1_.bytes(), Bytes{0x22});
  EXPECT_EQ(p5_.bytes(), Bytes{0x55});
}

// A length must be at least 8, fit in the stream and equal 8 plus both counts. Length 10 with
// counts 0 and 1 is one too long, and length 9 with counts 2 and 1 is two short. Counts -1 and 2
// do add up to length 9, so a negative count has to be refused by its sign.
INSTANTIATE_TEST_SUITE_P(
    Records, CorruptStreamTest,
    ::testing::Values(CorruptCase{"LengthBelowTheImageHead", Cat({Int(7000), Int(7), Int(0), Int(0)})},
                      CorruptCase{"NegativeLength", Cat({Int(7000), Int(-16), Int(0), Int(0)})},
                      CorruptCase{"LengthBeyondTheStream", Cat({Int(7000), Int(5000), Int(0), Int(1), {0xEE}})},
                      CorruptCase{"LengthLongerThanItsCounts", Cat({Int(7000), Int(10), Int(0), Int(1), {0xEE, 0xEF}})},
                      CorruptCase{"LengthShorterThanItsCounts",
                                  Cat({Int(5), Int(9), Int(2), Int(1), {0x01, 0x01, 0x99}})},
                      CorruptCase{"NegativeCountBalancedByTheOther", Cat({Int(5), Int(9), Int(-1), Int(2), {0x99}})},
                      CorruptCase{"StreamEndsInsideTheRecordHead", {0x05, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

// Whatever a kind's LoadRaw reads, the next record begins right after this one.
TEST_F(ModelTest, LoadContinuesAfterTheRecordWhateverTheParameterRead) {
  ShortReader reader;
  bucket().RegisterParam(&reader, 40, "Par_Test_Krotki");
  TSerializacjaDanych stream;
  // The record for 40 comes first, so parameter 1 gets 0x24 only if the loader steps over the
  // bytes that ShortReader left behind.
  Fill(stream, Cat({Record(40, {}, {0x01, 0x02}), Record(1, {}, {0x24})}));
  model_.LoadParams(stream);
  EXPECT_EQ(p1_.bytes(), Bytes{0x24});
}

TEST_F(ModelTest, TypedLookupsConvertTheFoundParameterAndMarkItsNumberTaken) {
  Command command;
  bucket().RegisterParam(&command, 185, "Par_Komenda");

  // Any non-null start value will do; it shows that a failed lookup clears the caller's pointer.
  // The pointer is never dereferenced.
  TAVirtualVexoScalarParam* scalar = reinterpret_cast<TAVirtualVexoScalarParam*>(&command);
  EXPECT_FALSE(model_.GetScalarParam(185, scalar));
  EXPECT_EQ(scalar, nullptr);
  TAVirtualVexoParamHandler* handler = nullptr;
  char state = 0;
  std::string name;
  bool taken = false;
  EXPECT_FALSE(model_.GetParamInfo(185, handler, state, name, taken));  // not a handle
  EXPECT_TRUE(taken);                                                   // the failed conversion still marked it
  EXPECT_EQ(name, "Par_Komenda");
  EXPECT_EQ(state, 1);

  // The same number that failed as a scalar and as a handle succeeds here, since the conversion
  // depends on the type asked for.
  TAVirtualVexoCommandHandler* commandHandler = nullptr;
  EXPECT_TRUE(model_.GetCommandHandler(185, commandHandler));
  EXPECT_EQ(commandHandler, &command);
  EXPECT_TRUE(model_.GetParamHandler(1, handler));
  EXPECT_EQ(handler, &p1_);
  EXPECT_FALSE(model_.GetParamHandler(5, handler));  // not a handle
  EXPECT_EQ(handler, nullptr);

  bucket().DisableParam(&p1_);
  EXPECT_FALSE(model_.ParamExists(1));
  EXPECT_TRUE(model_.GetParamInfo(1, handler, state, name, taken));  // the listing sees it all the same
  EXPECT_EQ(handler, &p1_);
  EXPECT_FALSE(model_.ParamExists(-1));
  // No parameter is registered under 10000, and the state comes back as 0, against 1 for the
  // active command above.
  EXPECT_FALSE(model_.GetParamInfo(10000, handler, state, name, taken));
  EXPECT_EQ(state, 0);
}

class LanguageTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(dir_.File(name), std::ios::binary) << text;
    return dir_.File(name);
  }
  struct Counter {
    void Hit() { ++count; }
    int count = 0;
  };

  testing_support::TempDir dir_;
  Counter changes_;
};

TEST_F(LanguageTest, SwitchTranslatesEveryStringParameterAgainAndAnnouncesItOnce) {
  const std::string polish = Write("Polski.lng", "Par101_V1=Jeden\nPar101_V2=Dwa\nPar102_V1=Tak\n");
  const std::string english = Write("English.lng", "Par101_V1=One\nPar101_V2=Two\nPar102_V1=Yes\n");
  TVirtualVexoBase model({}, polish);
  // Both parameters use the model's own translator, so a language change made through the model
  // reaches their texts.
  TVXPar_template1ByteCustomStringParam first(nullptr, model.GetTranslator());
  TVXPar_template1BitStringParam second(nullptr, false, model.GetTranslator());
  model.GetBucket().RegisterParam(&first, 101, "Par_Test_Wybor");
  model.GetBucket().RegisterParam(&second, 102, "Par_Test_Bit");
  model.GetBucket().DisableParam(&second);  // inactive parameters are translated too
  first.AddValueText("Par101_V1", 1);
  first.AddValueText("Par101_V2", 2);
  second.AddValueText("Par102_V1", 1);
  // A literal is shown as it stands; it must read "CT-02" after the switch to English too.
  second.AddValueLiteral("CT-02", 0);
  // Subscribed before Initialize so that the first load of the language file is counted as well.
  model.OnLanguageChanged.AddEvent(&changes_, &Counter::Hit);

  model.Initialize(nullptr);
  EXPECT_EQ(changes_.count, 1);
  EXPECT_EQ(first.GetTextOfValue(2), "Dwa");

  // Two parameters are translated again, yet the count rises by one: the announcement belongs to
  // the switch, not to each parameter.
  model.SetLanguageFile(english);
  EXPECT_EQ(changes_.count, 2);
  EXPECT_EQ(model.GetLanguageFile(), english);
  std::vector<double> values;
  std::vector<std::string> texts;
  first.GetValueTexts(values, texts);
  EXPECT_THAT(texts, ::testing::ElementsAre("One", "Two"));
  EXPECT_EQ(second.GetTextOfValue(1), "Yes");
  EXPECT_EQ(second.GetTextOfValue(0), "CT-02");
  EXPECT_EQ(model.Translate("Par102_V1"), "Yes");
  // An unknown key does not throw; it comes back with an error suffix, so the gap shows up in the
  // text.
  EXPECT_EQ(model.Translate("nic"), "nic -Err in transl.");
}

// A model on a port whose device the test scripts.
class ConnectedModelTest : public ::testing::Test {
 protected:
  // The port and the model share ownership of the port object. The driven worker leaves all port
  // activity to explicit ProcessChannels calls.
  ConnectedModelTest() : port_(new FakeCommPort(FakeCommPort::Worker::kDriven)), model_(port_, "") {
    port_->SetBaudRate(9600);
    port_->Open();
    model_.GetBucket().RegisterParam(&first_, 1, "Par_Test_Jeden");
    model_.GetBucket().RegisterParam(&second_, 2, "Par_Test_Dwa");
    first_.SetBytes({0x01});
    second_.SetBytes({0x02});
    // Each packet carries its parameter's single byte, and AssignEnd closes the item list. That is
    // why the port's written bytes can be compared directly with the edited value.
    firstPacket_.AssignAllBytes(&first_);
    firstPacket_.AssignEnd();
    secondPacket_.AssignAllBytes(&second_);
    secondPacket_.AssignEnd();
  }

  // Stands first so that the port and the model are built under the manual clock and are destroyed
  // before it goes.
  testing_support::ScopedManualClock clock_{1000};
  boost::shared_ptr<FakeCommPort> port_;
  TVirtualVexoBase model_;
  ChannelPacket firstPacket_{model_.GetQueue()};
  ChannelPacket secondPacket_{model_.GetQueue()};
  RawParam first_{&firstPacket_, 1, 0};
  RawParam second_{&secondPacket_, 1, 0};
};

TEST_F(ConnectedModelTest, ConnectionFollowsThePort) {
  // False is the result on a port that works; IsConnected gives the actual state.
  EXPECT_FALSE(model_.Connect());
  EXPECT_TRUE(model_.IsConnected());
  EXPECT_TRUE(model_.IsPortStateConsistent());
  ASSERT_NE(model_.GetChannel(), nullptr);

  port_->SetDevicePresent(false);  // unplugged
  EXPECT_FALSE(model_.IsConnected());
  EXPECT_FALSE(model_.IsPortStateConsistent());
}

TEST_F(ConnectedModelTest, WriteIsSentOnTheModelsChannelAndCommittedByTheAnswer) {
  model_.Connect();
  PacketOutcomes outcomes(firstPacket_);
  first_.Edit({0x10});
  // One exchange takes four steps: Process hands the packet to the channel, ProcessChannels writes
  // it, a second ProcessChannels picks up the fed answer, and a second Process reports the outcome
  // to the packet.
  model_.Process();
  port_->ProcessChannels();
  EXPECT_EQ(port_->Written(), Bytes{0x10});
  port_->Feed({0xAA, 0x00});
  port_->ProcessChannels();
  model_.Process();
  EXPECT_EQ(outcomes.done, 1);
  EXPECT_EQ(first_.bytes(), Bytes{0x10});
}

// After a failed transfer on the model's channel the port waits 500 ms.
TEST_F(ConnectedModelTest, FailedTransferHoldsThePortBackHalfASecond) {
  model_.Connect();
  PacketOutcomes outcomes(firstPacket_);
  first_.Edit({0x10});
  model_.Process();
  port_->ProcessChannels();  // written; no answer comes
  // Moves the clock past the wait for an answer; the following ProcessChannels notices it and
  // Process then fails the packet.
  clock_.Advance(1000);
  port_->ProcessChannels();
  model_.Process();
  EXPECT_EQ(outcomes.failed, 1);
  // The pause counts from the moment the failure is handled, not from the write, since the clock
  // was advanced in between.
  EXPECT_EQ(port_->GetNextSendTime(), clock_.NowMs() + TVirtualVexoBase::kChannelFailurePauseMs);
}

// Every packet gets an outcome: the one in flight is cancelled and its
// channel released, the queued one fails, and both edits roll back.
TEST_F(ConnectedModelTest, DisconnectEndsEveryPacketAndRollsTheirEditsBack) {
  model_.Connect();
  PacketOutcomes inFlight(firstPacket_);
  PacketOutcomes queued(secondPacket_);
  first_.Edit({0x10});
  model_.Process();
  port_->ProcessChannels();
  // Edited only after the first packet has been written, so this one is still waiting in the queue
  // when the model disconnects.
  second_.Edit({0x20});
  ASSERT_TRUE(model_.GetChannel()->IsBusy());

  EXPECT_FALSE(model_.Disconnect());
  EXPECT_EQ(inFlight.failed, 1);
  EXPECT_EQ(queued.failed, 1);
  // Back to the images set in the fixture, because neither edit was confirmed by an answer.
  EXPECT_EQ(first_.bytes(), Bytes{0x01});
  EXPECT_EQ(second_.bytes(), Bytes{0x02});
  EXPECT_FALSE(first_.send_pending());
  EXPECT_FALSE(second_.send_pending());
  EXPECT_FALSE(model_.GetChannel()->IsBusy());
  EXPECT_FALSE(model_.IsTransmitting());
  EXPECT_FALSE(port_->IsOpen());

  // The queue stays detached: later edits are kept locally.
  EXPECT_TRUE(model_.Disconnect());
  first_.Edit({0x30});
  model_.Process();
  // Without a channel the packet completes as done, so the edit is kept; the port still shows only
  // the byte from before the disconnect.
  EXPECT_EQ(inFlight.done, 1);
  EXPECT_EQ(first_.bytes(), Bytes{0x30});
  EXPECT_EQ(port_->Written(), Bytes{0x10});
}

// A generation's own queue takes the model's channel.
TEST_F(ConnectedModelTest, ReplacedQueueServesTheModelsChannel) {
  class Generation : public TVirtualVexoBase {
   public:
    explicit Generation(boost::shared_ptr<TAVirtualVexoCommPort> port) : TVirtualVexoBase(std::move(port), "") {
      // Ownership of the new queue passes to the model. Packets must be built from GetQueue after
      // this point, as the test does.
      ReplaceQueue(std::make_unique<TVirtualVexoTransmissionQueue>());
    }
  };
  Generation generation(port_);
  ChannelPacket packet(generation.GetQueue());
  packet.Send();
  // Connect is not called here; the fixture has already opened port_, and the replaced queue can
  // start a transfer on the model's channel.
  generation.Process();
  EXPECT_TRUE(generation.GetChannel()->IsBusy());
  EXPECT_TRUE(generation.IsTransmitting());
}

}  // namespace
